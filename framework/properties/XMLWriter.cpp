/*
 * Builds an indented UTF-8 XML document in memory and writes it to its path on closing. Text is
 * encoded into a small staging array that spills into the output buffer. A stack of element names
 * supplies nesting depth and end tags, and a flag tells whether the last start tag can still take
 * attributes. After a failure the element calls do nothing and CloseFile leaves the file alone.
 */
#include "framework/properties/XMLWriter.h"

#include "framework/properties/BufferFile.h"
#include "framework/properties/XMLEscape.h"

namespace Vela {

XMLWriter::XMLWriter()
{
    // The UTF-8 byte order mark; staging starts with it, so it precedes all text.
    staging[0] = 0xEF;
    staging[1] = 0xBB;
    staging[2] = 0xBF;
    stagedCount = 3;
}

XMLWriter::~XMLWriter()
{
    // A writer dropped without CloseFile still writes its file; after an explicit close this call
    // does nothing more.
    CloseFile();
}

bool XMLWriter::IsValidName(const std::wstring& name)
{
    for (wchar_t c : name) {
        bool ok = (c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || c == L'_';
        if (!ok)
            return false;
    }
    return true;
}

bool XMLWriter::Fail(const std::wstring& text)
{
    failed = true;
    errorText = text;
    return false;
}

void XMLWriter::FlushBuffer()
{
    output.WriteBytes(staging, static_cast<size_t>(stagedCount));
    stagedCount = 0;
}

void XMLWriter::Write(const std::wstring& text)
{
    for (wchar_t c : text) {
        // Checked before each character, this leaves room for the longest single addition: five
        // bytes for the carriage return reference, or four for a UTF-8 character.
        if (stagedCount + 8 >= static_cast<int32_t>(sizeof staging))
            FlushBuffer();
        if (c == L'\r') {
            // Every XML reader turns a raw carriage return into a line feed;
            // as a reference it survives (the property reader decodes it).
            for (char r : { '&', '#', '1', '3', ';' })
                staging[stagedCount++] = static_cast<uint8_t>(r);
            continue;
        }
        stagedCount += EncodeUtf8(static_cast<uint32_t>(c), staging + stagedCount);
    }
}

void XMLWriter::WriteTabs(size_t count)
{
    Write(std::wstring(count, L'\t'));
}

void XMLWriter::WritePendingWarnings()
{
    // The most recent warning first.
    while (!warnings.empty()) {
        Write(L"<!--  " + warnings.back() + L" -->\n");
        warnings.pop_back();
    }
}

bool XMLWriter::OpenFile(const std::wstring& target)
{
    // Nothing on disk is touched until CloseFile.
    path = target;
    failed = false;
    return true;
}

bool XMLWriter::StartElement(const std::wstring& name)
{
    if (failed)
        return false;
    // The parent's start tag has to end before warnings are written, as a comment cannot stand
    // inside a tag. An invalid name only causes such a warning; the element is still written.
    if (tagOpen)
        Write(L">\n");
    if (!IsValidName(name))
        AddWarning(name + L" is an Invalid Node Name.");
    WritePendingWarnings();
    // Pushed before indenting, so the root has depth 1 and gets no tab, its child one.
    elements.push_back(name);
    WriteTabs(elements.size() - 1);
    Write(L"<" + name);
    tagOpen = true;
    return true;
}

bool XMLWriter::AddAttribute(const std::wstring& name, const std::wstring& value)
{
    if (failed)
        return false;
    if (!tagOpen) {
        if (!elements.empty())
            return Fail(L"Attributes Section already closed for " + elements.back());
        return Fail(L"No Element Nodes Open for Writing Attributes.");
    }
    if (!IsValidName(name))
        AddWarning(name + L" is an invalid Attribute Name.");
    // Values are escaped here, so callers pass them raw, unlike the text given to
    // WriteElementText.
    Write(L" " + name + L"=\"" + XMLEscapeString(value) + L"\"");
    return true;
}

// Writes the text and ends the element in one call, all on one line so that no indentation gets
// into the value. The caller escapes the text.
bool XMLWriter::WriteElementText(const std::wstring& text)
{
    if (failed)
        return false;
    if (elements.empty())
        return Fail(L"Stop Element Calls do not match StartElement Calls.");
    if (tagOpen) {
        Write(L">");
        tagOpen = false;
    }
    std::wstring name = elements.back();
    elements.pop_back();
    Write(text);
    Write(L"</" + name + L">\n");
    return true;
}

bool XMLWriter::StopElement()
{
    if (failed)
        return false;
    if (elements.empty())
        return Fail(L"Stop Element Calls do not match StartElement Calls.");
    std::wstring name = elements.back();
    elements.pop_back();
    // A start tag still open means the element has no content, so it ends as "/>". Otherwise the
    // end tag is indented by the depth left after the pop, which matches its start tag.
    if (tagOpen) {
        Write(L"/>\n");
    } else {
        WriteTabs(elements.size());
        Write(L"</" + name + L">\n");
    }
    tagOpen = false;
    WritePendingWarnings();
    return true;
}

void XMLWriter::AddWarning(const std::wstring& text)
{
    warnings.push_back(L"WARNING: " + text);
}

bool XMLWriter::CloseFile()
{
    // Later calls, the destructor's included, return the first outcome without writing again.
    if (closed)
        return written;
    closed = true;
    // Ends the elements still open; StopElement returns false after a failure, which stops the
    // loop although names remain on the stack.
    while (!elements.empty() && StopElement()) {
    }
    // The last bytes are still in staging and would be missing from the file without this.
    FlushBuffer();
    if (path.empty())
        return Fail(L"File not Open");
    // A failed writer holds a broken document: the file keeps what it had.
    if (failed)
        return false;
    written = WriteBufferToFile(path, output);
    return written;
}

} // namespace Vela
