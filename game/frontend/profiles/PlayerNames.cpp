/*
 * Filters what is typed into a name, checks names that come from files, and turns a name into a
 * file name and back. Typed text passes a strict character test and a room test, while stored
 * names meet a looser one, so the escaping in ProfileFileName has to cope with characters nobody
 * could type. NameOfProfileFile relies on ProfileFileName to confirm its answer, so the two must
 * change together. The functions keep no state.
 */
#include "game/frontend/profiles/PlayerNames.h"

#include <unicode/uchar.h>

#include <array>
#include <cwchar>

namespace {

constexpr const wchar_t* kProfilePrefix = L"profile_";
constexpr const wchar_t* kProfileEnding = L".dat";

// W, M and the Cyrillic capitals Ж, М, Ф, Ц, Ш, Щ, Ы, Ю.
constexpr std::array<wchar_t, 10> kWideLetters = { L'W',   L'M',   0x0416, 0x041C, 0x0424,
                                                   0x0426, 0x0428, 0x0429, 0x042B, 0x042E };

bool isControl(uint32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

bool isSurrogate(uint32_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

bool needsEscape(uint32_t c)
{
    // '%' is escaped too, so that one in a file name made here can only begin an escape and two
    // names cannot meet in one file.
    return isControl(c) || c == '/' || c == '\\' || c == '%';
}

// The value of an upper-case hex digit, as ProfileFileName writes them; -1 otherwise.
int hexDigit(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    return c >= L'A' && c <= L'F' ? c - L'A' + 10 : -1;
}

int countWideLetters(const std::wstring& text)
{
    int count = 0;
    for (wchar_t c : text)
        count += PlayerNames::IsWideLetter(c) ? 1 : 0;
    return count;
}

} // namespace

std::wstring PlayerNames::ToUpper(const std::wstring& text)
{
    std::wstring upper = text;
    for (wchar_t& c : upper) {
        const uint32_t code = static_cast<uint32_t>(c);
        // Surrogates and values beyond Unicode are no characters to map and stay as they are;
        // IsAcceptableName refuses them later.
        if (code <= 0x10FFFF && !isSurrogate(code))
            c = static_cast<wchar_t>(u_toupper(static_cast<UChar32>(code)));
    }
    return upper;
}

size_t PlayerNames::Utf16Length(const std::wstring& text)
{
    size_t units = 0;
    for (wchar_t c : text)
        units += static_cast<uint32_t>(c) > 0xFFFF ? 2 : 1;
    return units;
}

bool PlayerNames::IsNameCharacter(wchar_t c)
{
    const uint32_t code = static_cast<uint32_t>(c);
    if (code < 0x7F)
        return (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z') ||
               code == '!';
    // 0x7F lands here as well and is refused as a control code.
    return !isControl(code) && !isSurrogate(code) && code <= 0x10FFFF && code != 0xFFFE && code != 0xFFFF;
}

bool PlayerNames::IsWideLetter(wchar_t c)
{
    for (wchar_t wide : kWideLetters)
        if (c == wide)
            return true;
    return false;
}

bool PlayerNames::HasRoomForMore(const std::wstring& text, wchar_t next)
{
    const size_t units = Utf16Length(text);
    if (units + Utf16Length(std::wstring(1, next)) > kMaxTypedUnits)
        return false;
    const int wide = countWideLetters(text);
    // Room is judged before the new character is in: five wide letters and one narrow (6 units)
    // still take another, even a sixth wide one, but five wide and two narrow (7 units) are full.
    return wide < kMaxWideLetters && !(wide == kMaxWideLetters - 1 && units >= 7);
}

bool PlayerNames::TypeCharacter(std::wstring& text, wchar_t typed)
{
    // Comes before the room test because only capitals count as wide: a "w" already in the text
    // has to count as "W". The text stays upper-cased even when the key is refused.
    text = ToUpper(text);
    if (!IsNameCharacter(typed) || !HasRoomForMore(text, typed))
        return false;
    text = ToUpper(text + typed);
    return true;
}

std::wstring PlayerNames::CleanFieldText(const std::wstring& text)
{
    std::wstring clean;
    for (wchar_t c : text)
        if (!isControl(static_cast<uint32_t>(c)))
            clean.push_back(c);
    return ToUpper(clean);
}

bool PlayerNames::IsAcceptableName(const std::wstring& name)
{
    if (name.empty() || Utf16Length(name) > kMaxStoredUnits)
        return false;
    // Looser than IsNameCharacter: spaces and punctuation such as '/' pass, as a stored name may
    // hold them.
    for (wchar_t c : name) {
        const uint32_t code = static_cast<uint32_t>(c);
        if (isControl(code) || isSurrogate(code) || code > 0x10FFFF)
            return false;
    }
    return true;
}

std::wstring PlayerNames::ProfileFileName(const std::wstring& name)
{
    if (!IsAcceptableName(name))
        return L"";
    std::wstring file = kProfilePrefix;
    for (wchar_t c : name) {
        const uint32_t code = static_cast<uint32_t>(c);
        if (needsEscape(code)) {
            wchar_t escaped[8];
            // The escaped codes end at 0x9F, so two digits are enough: '/' becomes "%2F".
            std::swprintf(escaped, 8, L"%%%02X", static_cast<unsigned>(code));
            file += escaped;
        } else {
            file.push_back(c);
        }
    }
    return file + kProfileEnding;
}

std::wstring PlayerNames::NameOfProfileFile(const std::wstring& fileName)
{
    const std::wstring prefix = kProfilePrefix;
    const std::wstring ending = kProfileEnding;
    // The length test comes first so that the subtraction below it cannot wrap; "profile_.dat"
    // fails it too, as it holds no name.
    if (fileName.size() <= prefix.size() + ending.size() || fileName.compare(0, prefix.size(), prefix) != 0 ||
        fileName.compare(fileName.size() - ending.size(), ending.size(), ending) != 0)
        return L"";
    const std::wstring escaped = fileName.substr(prefix.size(), fileName.size() - prefix.size() - ending.size());
    std::wstring name;
    for (size_t i = 0; i < escaped.size(); i++) {
        // An escape needs two digits after the '%'. "A%2FB" gives "A/B", while a '%' without them
        // is taken as a plain letter and makes the comparison at the end fail.
        const int high = i + 2 < escaped.size() ? hexDigit(escaped[i + 1]) : -1;
        const int low = high >= 0 ? hexDigit(escaped[i + 2]) : -1;
        if (escaped[i] == L'%' && low >= 0) {
            name.push_back(static_cast<wchar_t>(high * 16 + low));
            i += 2;
        } else {
            name.push_back(escaped[i]);
        }
    }
    // Only the one file name a name is written to names it: anything else
    // (an escape that was not needed, lower-case hex) is some other file.
    return ProfileFileName(name) == fileName ? name : L"";
}
