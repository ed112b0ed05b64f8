/*
 * Reads content files whole into memory and parses them as XML. LoadXmlFile takes the bytes from
 * ReadContentFile and passes them to LoadXmlBytes, which gives the parser its own copy. Failures
 * before parsing are reported with pugixml's status values, so callers check one result whatever
 * went wrong.
 */
#include "framework/util/XmlFile.h"

#include "engine/files/KResource.h"
#include "engine/system/KLog.h"
#include "framework/util/StringUtils.h"

#include <cstring>
#include <new>

namespace Vela {

int ReadContentFile(const char* path, std::vector<uint8_t>& bytes, size_t maxBytes)
{
    KResource file;
    if (file.open(path, K_RES_READ) != K_RES_OK)
        return pugi::status_file_not_found;
    int32_t size = -1;
    // The size is the position at the end of the file; the seek back to the start is needed for
    // the read below to get the contents.
    if (file.seek(K_RES_SEEK_END, 0) != K_RES_OK || file.tell(size) != K_RES_OK || size < 0 ||
        file.seek(K_RES_SEEK_SET, 0) != K_RES_OK)
        return pugi::status_io_error;
    // Checked before the resize, so an oversized file never costs its memory.
    if (static_cast<size_t>(size) > maxBytes) {
        logMessage("Vela::ReadContentFile :Error: \"%s\" is larger than %zu bytes, not read.", path, maxBytes);
        return pugi::status_io_error;
    }
    try {
        bytes.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        return pugi::status_out_of_memory;
    }
    if (size > 0 && file.read(bytes.data(), static_cast<uint32_t>(size)) != K_RES_OK)
        return pugi::status_io_error;
    return pugi::status_ok;
}

pugi::xml_parse_result LoadXmlFile(pugi::xml_document& document, const char* path, unsigned options,
                                   pugi::xml_encoding encoding)
{
    // Emptied before the read, so a failed load leaves no earlier content behind.
    document.reset();
    pugi::xml_parse_result result;
    std::vector<uint8_t> bytes;
    int status = ReadContentFile(path, bytes);
    if (status != pugi::status_ok) {
        result.status = static_cast<pugi::xml_parse_status>(status);
        return result;
    }
    return LoadXmlBytes(document, bytes, options, encoding);
}

pugi::xml_parse_result LoadXmlBytes(pugi::xml_document& document, const std::vector<uint8_t>& bytes,
                                    unsigned options, pugi::xml_encoding encoding)
{
    document.reset();
    pugi::xml_parse_result result;
    // The parser owns and edits its buffer in place.
    void* contents = pugi::get_memory_allocation_function()(bytes.empty() ? 1 : bytes.size());
    // Comes from pugixml's own allocator because the document later frees it with the matching
    // function. An empty file still asks for one byte.
    if (!contents) {
        result.status = pugi::status_out_of_memory;
        return result;
    }
    if (!bytes.empty())
        std::memcpy(contents, bytes.data(), bytes.size());
    // The document owns the buffer from here on, even when parsing fails, so it must not be freed
    // here.
    return document.load_buffer_inplace_own(contents, bytes.size(), options, encoding);
}

float GetAttributeFloat(const pugi::xml_attribute& attribute)
{
    double value = 0.0;
    // The whole text has to be a number: "12.5px" gives 0, not 12.5.
    if (!attribute || !StringToDouble(std::string_view(attribute.value()), value))
        return 0.0f;
    return static_cast<float>(value);
}

} // namespace Vela
