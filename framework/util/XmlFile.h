#pragma once

#include <cstddef>
#include <cstdint>
#include <pugixml.hpp>
#include <vector>

namespace Vela {

// Content files larger than this are not read.
constexpr size_t kMaxContentFileBytes = 16u * 1024u * 1024u;

// Reads a whole content file through the engine's resource files (mounted
// archives, then the content folders). Returns 0, or 1 when no container has
// the file, 2 when it cannot be read or is larger than maxBytes, 3 without
// memory (pugixml's status numbers).
int ReadContentFile(const char* path, std::vector<uint8_t>& bytes, size_t maxBytes = kMaxContentFileBytes);

// Loads a content file into the document, which is emptied first. The
// result's status is that of ReadContentFile, else the parser's own.
pugi::xml_parse_result LoadXmlFile(pugi::xml_document& document, const char* path,
                                   unsigned options = pugi::parse_default,
                                   pugi::xml_encoding encoding = pugi::encoding_auto);
// The same for a content file's bytes already read (the parser works on a
// copy of them).
pugi::xml_parse_result LoadXmlBytes(pugi::xml_document& document, const std::vector<uint8_t>& bytes,
                                    unsigned options = pugi::parse_default,
                                    pugi::xml_encoding encoding = pugi::encoding_auto);

// The attribute's text as a decimal number (no exponent, '.' whatever the
// locale); 0 when it is absent, empty or not a number.
float GetAttributeFloat(const pugi::xml_attribute& attribute);

} // namespace Vela
