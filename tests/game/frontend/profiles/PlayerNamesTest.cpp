#include "framework/util/StringUtils.h"
#include "game/frontend/profiles/PlayerNames.h"

#include <gtest/gtest.h>

#include <clocale>
#include <set>
#include <string>

namespace {

std::string show(const std::wstring& text)
{
    std::string shown;
    for (wchar_t c : text)
        shown += c >= 0x20 && c < 0x7F ? std::string(1, static_cast<char>(c)) : "<" + std::to_string(c) + ">";
    return shown;
}

TEST(PlayerNames, UpperCaseMapsCyrillicUnderTheCLocale)
{
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(PlayerNames::ToUpper(L"жёлтый"), L"ЖЁЛТЫЙ");
    EXPECT_EQ(PlayerNames::ToUpper(L"anna!9"), L"ANNA!9");
    EXPECT_EQ(PlayerNames::ToUpper(L"straße"), L"STRAßE"); // one character stays one character
    EXPECT_EQ(PlayerNames::ToUpper(L"\U00010428"), L"\U00010400");
    EXPECT_EQ(PlayerNames::CleanFieldText(L"an\tn\x1B" L"a"), L"ANNA");
}

TEST(PlayerNames, TypingFollowsTheFieldRules)
{
    struct Case {
        const wchar_t* text;
        wchar_t typed;
        const wchar_t* result; // nullptr: refused, the text upper-cased only
    };
    const Case cases[] = {
        { L"ann", L'a', L"ANNA" },
        { L"A", L'!', L"A!" },
        { L"", L'ж', L"Ж" },
        { L"A", L' ', nullptr },
        { L"A", L'-', nullptr },
        { L"A", L'.', nullptr },
        { L"A", L'/', nullptr },
        { L"A", L'~', nullptr },
        { L"A", L'\b', nullptr },   // control codes edit the field, never enter the name
        { L"A", L'\0', nullptr },
        { L"A", 0x7F, nullptr },
        { L"A", 0x85, nullptr },
        { L"ABCDEFGH", L'I', L"ABCDEFGHI" },
        { L"ABCDEFGHI", L'J', nullptr },                  // nine fill the field
        { L"ABCDEFG", L'\U0001F600', L"ABCDEFG\U0001F600" }, // two units of the nine
        { L"ABCDEFGH", L'\U0001F600', nullptr },
        { L"WWWWWW", L'A', nullptr },                     // six wide letters
        { L"wwwwwAB", L'C', nullptr },                    // five wide and seven characters
        { L"WWWWWA", L'B', L"WWWWWAB" },                  // five wide and six: one more
        { L"жжжжжж", L'A', nullptr },                     // wide once upper-cased
        { L"MMMMMЩ", L'A', nullptr },
    };
    for (const Case& c : cases) {
        std::wstring text = c.text;
        const bool accepted = PlayerNames::TypeCharacter(text, c.typed);
        SCOPED_TRACE(show(c.text) + " + " + show(std::wstring(1, c.typed)));
        EXPECT_EQ(accepted, c.result != nullptr);
        EXPECT_EQ(show(text), show(c.result ? std::wstring(c.result) : PlayerNames::ToUpper(c.text)));
    }
}

TEST(PlayerNames, AcceptableNames)
{
    const std::pair<std::wstring, bool> cases[] = {
        { L"ANNA", true },
        { L"a/b", true },   // a hand-edited list may hold it; the file name escapes it
        { L"..", true },
        { std::wstring(15, L'A'), true },
        { std::wstring(16, L'A'), false },
        { std::wstring(7, L'\U0001F600') + L"A", true }, // 15 UTF-16 units
        { std::wstring(8, L'\U0001F600'), false },
        { L"", false },
        { L"A\x01", false },
        { L"A\x7F", false },
        { std::wstring(L"A\0B", 3), false },
        { std::wstring(1, static_cast<wchar_t>(0xD800)), false },
        { std::wstring(1, static_cast<wchar_t>(0x110000)), false },
    };
    for (const auto& [name, acceptable] : cases)
        EXPECT_EQ(PlayerNames::IsAcceptableName(name), acceptable) << show(name);
}

TEST(PlayerNames, FileNamesAreOneEscapedComponent)
{
    const std::pair<std::wstring, std::wstring> cases[] = {
        { L"ANNA", L"profile_ANNA.dat" },
        { L"ЖЕНЯ!", L"profile_ЖЕНЯ!.dat" },
        { L"A\U0001F600", L"profile_A\U0001F600.dat" },
        { L"a/b", L"profile_a%2Fb.dat" },
        { L"a%2Fb", L"profile_a%252Fb.dat" },
        { L"..\\x", L"profile_..%5Cx.dat" },
        { L"..", L"profile_...dat" },
        { L"A\x01", L"" },
        { std::wstring(300, L'W'), L"" },
    };
    std::set<std::wstring> files;
    for (const auto& [name, file] : cases) {
        EXPECT_EQ(PlayerNames::ProfileFileName(name), file) << show(name);
        if (!file.empty()) {
            EXPECT_EQ(file.find(L'/'), std::wstring::npos);
            EXPECT_EQ(PlayerNames::NameOfProfileFile(file), name); // the player list is made again from these
            files.insert(file);
        }
    }
    EXPECT_EQ(files.size(), 7u); // different names, different files

    // Files no name is written to name nobody: a kept-aside copy, another
    // save file, an escape no name needs or in another spelling.
    for (const wchar_t* other : { L"profile_ANNA.dat.damaged", L"profile_.dat", L"scores.dat", L"profile_A%41.dat",
                                  L"profile_a%2fb.dat", L"profile_A%01.dat", L"profile_A%2.dat", L"Profile_ANNA.dat" })
        EXPECT_EQ(PlayerNames::NameOfProfileFile(other), L"") << show(other);
}

} // namespace
