#pragma once

#include <string>

namespace Vela {

// What an edit field reports and asks; each call carries the field's
// widget name. The Allow calls return false to refuse.
class EditListener {
public:
    virtual ~EditListener() = default;

    // Enter was pressed.
    virtual void TextEntered(std::string, std::wstring) {}
    virtual bool AllowKey(std::string, int) { return true; }
    virtual bool AllowChar(std::string, wchar_t) { return true; }
    // Refusing puts back the text, cursor and selection from before the key.
    virtual bool AllowText(std::string, std::wstring) { return true; }
};

} // namespace Vela
