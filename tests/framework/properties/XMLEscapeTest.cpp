/*
 * Checks XML escaping and unescaping of wide strings as plain conversions, without files. Escaping
 * has to be reversible, while unescaping also accepts numeric references and leaves what it cannot
 * decode as it stands.
 */
#include "framework/properties/XMLEscape.h"

#include <gtest/gtest.h>

namespace {

using Vela::XMLEscapeString;
using Vela::XMLUnescapeString;

TEST(XMLEscape, EscapesRunsOfSpacesLineFeedsAndMarkup)
{
    // Only the second and later spaces of a run become &nbsp;, which here stands for an ordinary
    // space.
    const std::pair<std::wstring, std::wstring> cases[] = {
        { L"", L"" },
        { L"a b", L"a b" },
        { L"a  b", L"a &nbsp;b" },
        { L"   ", L" &nbsp;&nbsp;" },
        { L"a \nb", L"a &cr;b" },
        { L"\"&'<>", L"&quot;&amp;&apos;&lt;&gt;" },
        { L"a  b<c", L"a &nbsp;b&lt;c" },
        { L"caf\u00E9 \U0001F600", L"caf\u00E9 \U0001F600" },
    };
    for (const auto& [plain, escaped] : cases) {
        EXPECT_EQ(XMLEscapeString(plain), escaped);
        EXPECT_EQ(XMLUnescapeString(escaped), plain);
    }
}

TEST(XMLEscape, UnescapeDecodesReferencesAndKeepsStrayAmpersands)
{
    // A reference is replaced only if it is complete and valid; nothing is dropped otherwise.
    const std::pair<std::wstring, std::wstring> cases[] = {
        { L"&lt;&amp;&gt;&quot;&apos;&nbsp;&cr;", L"<&>\"' \n" },
        { L"&amp;lt;", L"&lt;" },      // decoded once only
        { L"&#65;&#x42;&#X43;", L"ABC" },
        { L"a & b", L"a & b" },        // no semicolon
        { L"&bogus; x", L"&bogus; x" }, // unknown names stay as written
        { L"&#xD800;", L"&#xD800;" },  // no surrogates
        { L"tail&", L"tail&" },
    };
    // Narrowing character by character for the message works because these inputs are plain ASCII.
    for (const auto& [escaped, plain] : cases)
        EXPECT_EQ(XMLUnescapeString(escaped), plain) << std::string(escaped.begin(), escaped.end());
}

} // namespace
