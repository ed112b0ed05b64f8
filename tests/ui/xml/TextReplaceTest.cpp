#include "ui/xml/TextReplace.h"

#include <gtest/gtest.h>

using namespace Vela;

namespace {

struct ReplaceCase {
    const wchar_t* text;
    const wchar_t* search;
    const wchar_t* replacement;
    const wchar_t* expected;
};

TEST(ReplaceAll, ReplacesUntilNoOccurrenceIsLeft)
{
    const ReplaceCase cases[] = {
        { L"one\\ntwo\\nthree", L"\\n", L"\n", L"one\ntwo\nthree" },
        { L"\\n", L"\\n", L"", L"" },
        // Passes repeat: "aab" -> "ab" -> "b" once the first pass joins a and b again.
        { L"aabb", L"ab", L"", L"" },
        // A replacement that holds the search text is applied once.
        { L"xax", L"a", L"aa", L"xaax" },
        { L"plain", L"\\n", L"\n", L"plain" },
        { L"same", L"m", L"m", L"same" },
        { L"keep", L"", L"z", L"keep" },
    };
    for (const ReplaceCase& c : cases) {
        std::wstring text = c.text;
        ReplaceAll(text, c.search, c.replacement);
        EXPECT_EQ(text, c.expected) << "search \"" << std::wstring(c.search).size() << "\" in "
                                    << std::wstring(c.text).size() << " characters";
    }
}

} // namespace
