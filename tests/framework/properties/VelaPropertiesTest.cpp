/*
 * Tests the in-memory property store, which keeps one table for each value type. A key is looked
 * up only in the table of the type asked for, so the same key can hold a string and an integer at
 * once. Lookups of missing keys return a default and insert nothing, and they log a warning only
 * when the caller gave no default. The tables are sorted by key in UTF-16 order.
 */
#include "framework/properties/VelaProperties.h"

#include "tests/support/FrameworkRig.h"

#include <gtest/gtest.h>

namespace {

using Vela::VelaProperties;

TEST(VelaProperties, TablesAreIndependentAndSettersOverwrite)
{
    VelaProperties store;
    store.SetString(L"k", L"text");
    store.SetInteger(L"k", 1);
    store.SetInteger(L"k", 5);
    store.SetStringVector(L"v", { L"a", L"b" });
    store.SetStringVector(L"v", { L"c" });

    EXPECT_TRUE(store.HasString(L"k"));
    EXPECT_TRUE(store.HasInteger(L"k"));
    EXPECT_FALSE(store.HasBoolean(L"k"));
    EXPECT_FALSE(store.HasDouble(L"k"));
    EXPECT_FALSE(store.HasStringVector(L"k"));
    EXPECT_EQ(store.GetString(L"k"), L"text");
    EXPECT_EQ(store.GetInteger(L"k"), 5);
    EXPECT_EQ(store.Integers().size(), 1u);
    // Setting a vector again replaces the whole list; c is not added to a and b.
    EXPECT_EQ(store.GetStringVector(L"v"), std::vector<std::wstring>{ L"c" });

    store.Clear();
    EXPECT_FALSE(store.HasString(L"k"));
    EXPECT_FALSE(store.HasInteger(L"k"));
    EXPECT_FALSE(store.HasStringVector(L"v"));
}

TEST(VelaProperties, MissingKeysGiveDefaultsAndOnlyThePlainGettersWarn)
{
    VelaProperties store;
    k3test::LogCapture log;
    // A caller that passes a default expects the key may be missing, so these four calls must stay
    // out of the log.
    EXPECT_EQ(store.GetInteger(L"quietKey", 7), 7);
    EXPECT_EQ(store.GetBoolean(L"quietKey", true), true);
    EXPECT_EQ(store.GetDouble(L"quietKey", 2.5), 2.5);
    EXPECT_EQ(store.GetString(L"quietKey", L"d"), L"d");

    EXPECT_EQ(store.GetInteger(L"noInt"), 0);
    EXPECT_FALSE(store.GetBoolean(L"noBool"));
    EXPECT_EQ(store.GetDouble(L"noDouble"), 0.0);
    EXPECT_EQ(store.GetString(L"noString%s"), L""); // a key is never a format
    EXPECT_TRUE(store.GetStringVector(L"noVector").empty());
    EXPECT_FALSE(store.HasInteger(L"noInt")); // nothing was inserted

    std::string text = log.text();
    EXPECT_EQ(text.find("quietKey"), std::string::npos);
    // The %s in one key must appear unchanged, as proof that the key is not used as a format
    // string.
    for (const char* line : {
             "Vela::VelaProperties::GetInteger :Warning: noInt Integer Variable not found. {Default = 0;}",
             "Vela::VelaProperties::GetBoolean :Warning: noBool Boolean Variable not found. {Default = false;}",
             "Vela::VelaProperties::GetDouble :Warning: noDouble Double Variable not found. {Default = 0.0;}",
             "Vela::VelaProperties::GetString :Warning: noString%s String Variable not found. {Default = ;}",
             "Vela::VelaProperties::GetStringVector :Warning: noVector String Vector not found. Default = {}",
         })
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

TEST(VelaProperties, KeysAreOrderedAsUtf16Units)
{
    // U+FF01 is one unit above the high surrogate D83D of U+1F600, so it sorts after it.
    VelaProperties store;
    // Where wchar_t has 32 bits, a plain comparison would put U+1F600 after U+FF01. Comparing
    // UTF-16 units gives the same order on each platform.
    for (const wchar_t* key : { L"\uFF01", L"\U0001F600", L"b", L"B", L"ba", L"" })
        store.SetInteger(key, 0);
    std::vector<std::wstring> order;
    for (const auto& entry : store.Integers())
        order.push_back(entry.first);
    EXPECT_EQ(order, (std::vector<std::wstring>{ L"", L"B", L"b", L"ba", L"\U0001F600", L"\uFF01" }));
}

} // namespace
