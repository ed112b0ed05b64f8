#pragma once

#include <string>

namespace Vela {
class NDialog;
class NEdit;
}

// A name dialog's field ("idEdit") under the player-name rules: at most
// nine characters, kept in capitals, only letters, digits, '!' and the
// characters above ASCII, and no more once the wide letters fill it. A
// letter whose capital the field's font would draw as a box is refused.
class NameField {
public:
    static constexpr const char* kId = "idEdit";
    static constexpr int kMaxCharacters = 9;

    // Raises counted::NullPointerException when the dialog has no "idEdit".
    explicit NameField(const Vela::NDialog& dialog);

    // Puts a name in as a whole: capitals, control codes dropped, cut to
    // the rules.
    void SetName(const std::wstring& name);
    std::wstring GetName() const;
    bool Is(const std::string& widgetName) const;
    Vela::NEdit& Edit() const { return *field; }

    // The field listener's filters: the text goes to capitals, then a typed
    // character must be a name character with room left; a new text (typed
    // or pasted) must keep to the rules.
    bool AllowChar(wchar_t typed);
    bool AllowText(const std::wstring& text);

    // The longest start of the text that keeps to the rules, in capitals.
    static std::wstring FitToRules(const std::wstring& text);

private:
    // Every one of the characters has a glyph of its own in the field's font.
    bool Drawable(const std::wstring& capitals) const;

    Vela::NEdit* field;
};
