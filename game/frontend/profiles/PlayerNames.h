#pragma once

#include <cstddef>
#include <string>

// The rules for player names: what the name dialogs let the player type, what
// a stored name may hold, and how a name becomes a file name. Names keep the
// player's letters; only the file name is escaped.
class PlayerNames {
public:
    // Longest name the name field takes, in UTF-16 units (as the field and the
    // high-score table count them: a character above U+FFFF takes two).
    static constexpr size_t kMaxTypedUnits = 9;
    // Longest name any file keeps whole (the high-score name field).
    static constexpr size_t kMaxStoredUnits = 15;
    static constexpr int kMaxWideLetters = 6;

    // Upper case by Unicode's simple mappings, the same under every process
    // locale ("ж" becomes "Ж" also under the "C" locale).
    static std::wstring ToUpper(const std::wstring& text);
    // Length in UTF-16 units.
    static size_t Utf16Length(const std::wstring& text);

    // A character the player may type into a name: Latin letters, digits,
    // '!' and every printable character above the ASCII range. Control codes
    // are edit commands, never part of a name.
    static bool IsNameCharacter(wchar_t c);
    // Letters that take the room of two: "W", "M" and eight Cyrillic capitals.
    static bool IsWideLetter(wchar_t c);
    // Whether one more character fits: at most kMaxTypedUnits, and no more
    // once six wide letters, or five wide letters and seven characters, are in.
    static bool HasRoomForMore(const std::wstring& text, wchar_t next);
    // The name field's key filter: upper-cases the text, then appends `typed`
    // when it is a name character and fits. False when it was refused.
    static bool TypeCharacter(std::wstring& text, wchar_t typed);
    // Text put into the name field as a whole: upper case, control codes dropped.
    static std::wstring CleanFieldText(const std::wstring& text);

    // A name a profile may carry: not empty, at most kMaxStoredUnits, no
    // control code, no unpaired surrogate or value beyond Unicode.
    static bool IsAcceptableName(const std::wstring& name);
    // "profile_" + name + ".dat" with every '/', '\', '%' and control code
    // written as %XX (hex of the code): always one plain name inside its
    // folder, and different names never share a file. Names as typed need no
    // escape, so their files are named by their letters. Empty for a name
    // that is not acceptable: no file is ever made for it.
    static std::wstring ProfileFileName(const std::wstring& name);
    // The player whose profile has that file name (ProfileFileName read
    // backwards); empty for any other file.
    static std::wstring NameOfProfileFile(const std::wstring& fileName);
};
