// The typed code word: the shared buffer of the last twenty characters, and
// the pause menu feeding it from real key presses.

#include "game/frontend/dialogs/GameMenuDlg.h"
#include "game/frontend/dialogs/TypedKeysBuffer.h"
#include "tests/support/MenuRig.h"

#include <gtest/gtest.h>

namespace {

// Pushes every character; true when any push completed the word.
bool TypeInto(TypedKeysBuffer& buffer, const std::u16string& text)
{
    bool matched = false;
    for (char16_t c : text)
        matched |= buffer.PushAndMatch(c);
    return matched;
}

TEST(TypedKeysBuffer, MatchesTheLastSixCharactersExactly)
{
    struct Case {
        const char* what;
        std::u16string typed;
        bool matches;
    };
    const Case cases[] = {
        { "the word alone", u"KWDF72", true },
        { "the word after other keys", u"abcKWDF72", true },
        { "five of six", u"KWDF7", false },
        { "a wrong key in between", u"KWDXF72", false },
        { "lower case", u"kwdf72", false },
        { "the word spoilt, then typed whole", u"KWDXKWDF72", true },
        { "more than twenty keys before it", u"0123456789012345678901234KWDF72", true },
        { "the word split by the wrap at twenty", u"0123456789012345KWDF72", true },
    };
    for (const Case& test : cases) {
        TypedKeysBuffer::ReleaseInstance();
        EXPECT_EQ(TypeInto(*TypedKeysBuffer::Instance(), test.typed), test.matches) << test.what;
    }
    TypedKeysBuffer::ReleaseInstance();
}

TEST(TypedKeysBuffer, AMatchEmptiesTheBufferAndAFullBufferDropsItsOldest)
{
    counted::ptr<TypedKeysBuffer> buffer = TypedKeysBuffer::Instance();
    EXPECT_TRUE(TypeInto(*buffer, u"KWDF72"));
    EXPECT_EQ(buffer->GetCount(), 0);
    for (int i = 0; i < TypedKeysBuffer::kCapacity; i++)
        EXPECT_EQ(buffer->At(i), 0) << i;

    // Twenty-five keys: the count stays at 19, the newest at index 19 and
    // the oldest kept at index 0 is the sixth key typed.
    TypeInto(*buffer, u"ABCDEFGHIJKLMNOPQRSTUVWXY");
    EXPECT_EQ(buffer->GetCount(), 19);
    EXPECT_EQ(buffer->At(19), u'Y');
    EXPECT_EQ(buffer->At(0), u'F');
    // The map and the pause menu share it.
    EXPECT_EQ(TypedKeysBuffer::Instance()->GetCount(), 19);
    TypedKeysBuffer::ReleaseInstance();
}

class CheatWord : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rig.Start());
        rig.dialogs->OpenGameMenu();
        rig.Tick();
        ASSERT_NE(dynamic_cast<GameMenuDlg*>(rig.Top()), nullptr);
    }
    k3test::MenuRig rig;
};

TEST_F(CheatWord, TypedInThePauseMenuSwitchesTheDeveloperModeOnEachTime)
{
    rig.Type("KWDF7");
    EXPECT_EQ(rig.links.cheatsSwitched, 0) << "five characters never match";
    rig.Type("2");
    EXPECT_EQ(rig.links.cheatsSwitched, 1);
    rig.Type("kwdf72");
    EXPECT_EQ(rig.links.cheatsSwitched, 1) << "lower case";
    rig.Type("KWDF72");
    EXPECT_EQ(rig.links.cheatsSwitched, 2);
}

TEST_F(CheatWord, AWordBegunElsewhereEndsInThePauseMenu)
{
    // As if typed on the map screen.
    TypedKeysBuffer::Instance()->Push(u'K');
    TypedKeysBuffer::Instance()->Push(u'W');
    TypedKeysBuffer::Instance()->Push(u'D');
    rig.Type("F72");
    EXPECT_EQ(rig.links.cheatsSwitched, 1);
}

} // namespace
