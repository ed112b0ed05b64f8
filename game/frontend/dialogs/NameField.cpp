/*
 * Filters what reaches the edit control of a name dialog. Single characters are judged against the
 * text already there, whole texts by cutting them to the rules and seeing whether anything was
 * lost. The control itself holds the text, so both filters write capitals straight into it.
 */
#include "game/frontend/dialogs/NameField.h"

#include "game/frontend/dialogs/ControlLookup.h"
#include "framework/media/VelaFont.h"
#include "game/frontend/profiles/PlayerNames.h"
#include "ui/dialogs/NDialog.h"
#include "ui/dialogs/controls/NEdit.h"

NameField::NameField(const Vela::NDialog& dialog) : field(&RequireControl<Vela::NEdit>(dialog, kId))
{
    field->maxChars = kMaxCharacters;
}

void NameField::SetName(const std::wstring& name)
{
    field->SetText(FitToRules(PlayerNames::CleanFieldText(name)), true);
}

std::wstring NameField::GetName() const
{
    return field->text;
}

bool NameField::Is(const std::string& widgetName) const
{
    return widgetName == field->name;
}

bool NameField::AllowChar(wchar_t typed)
{
    // Capitals come first because the room left is judged on the text as it will be shown.
    field->text = PlayerNames::ToUpper(field->text);
    return PlayerNames::IsNameCharacter(typed) && PlayerNames::HasRoomForMore(field->text, typed)
           && Drawable(PlayerNames::ToUpper(std::wstring(1, typed)));
}

bool NameField::AllowText(const std::wstring& text)
{
    const std::wstring upper = PlayerNames::ToUpper(text);
    if (FitToRules(upper) != upper || !Drawable(upper))
        return false;
    // Capitals at once, so the letter just typed shows as one.
    field->text = upper;
    return true;
}

bool NameField::Drawable(const std::wstring& capitals) const
{
    for (wchar_t c : capitals)
        if (!field->font || !field->font->HasCharacter(c))
            return false;
    return true;
}

// Stops at the first character refused instead of skipping it: "AB-C" gives "AB", not "ABC".
std::wstring NameField::FitToRules(const std::wstring& text)
{
    std::wstring fitted;
    for (wchar_t c : text)
        if (!PlayerNames::TypeCharacter(fitted, c))
            break;
    return PlayerNames::ToUpper(fitted);
}
