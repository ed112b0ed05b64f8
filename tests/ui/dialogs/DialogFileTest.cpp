// The layout file as read: which elements count, first-wins for names and
// ids, the named style winning over an element's own entries, the value
// rules, the rectangle grammar, and the fatal texts of a broken file.

#include "framework/media/VelaImage.h"
#include "tests/support/DialogRig.h"
#include "ui/dialogs/XmlDialogManager.h"
#include "ui/widgets/Widget.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

using Vela::XmlDialogManager;

// Reads the test layout file once per test and inspects the descriptions directly, without
// building any widgets. The two helpers look at a dialog's direct children; controls nested inside
// another control are not searched.
class DialogFile : public ::testing::Test {
protected:
    // Gives the first child with the id, or an empty pointer when there is none.
    counted::ptr<Vela::XmlControl> Control(const std::string& dialog, const std::string& id)
    {
        for (const auto& child : files.GetDialogData(dialog)->GetChildren())
            if (child->GetId() == id)
                return child;
        return {};
    }
    std::vector<std::string> Ids(const std::string& dialog)
    {
        std::vector<std::string> ids;
        for (const auto& child : files.GetDialogData(dialog)->GetChildren())
            ids.push_back(child->GetId());
        return ids;
    }

    // The manager reads the file while it is being constructed, so the folder must be declared
    // first to be in place by then.
    k3test::DialogFolder layouts;
    XmlDialogManager files { nullptr, k3test::DialogFolder::kPath };
};

TEST_F(DialogFile, ReadsOnlyNamedStylesAndIdentifiedDialogsAndControlsFirstOneWinning)
{
    // Constructing a manager makes it the instance that the static accessor returns.
    EXPECT_EQ(XmlDialogManager::Instance(), &files);
    EXPECT_TRUE(files.HasStyle("Big"));
    EXPECT_TRUE(files.HasStyle("Modal"));
    EXPECT_FALSE(files.HasStyle("NotAStyle")) << "only <style> elements are styles";
    EXPECT_FALSE(files.HasStyle(""));
    EXPECT_EQ(files.GetStyle("Big")->GetParamString("textid"), "STYLE_TEXT") << "the first of two equal names";
    EXPECT_EQ(files.GetStyle("Big")->GetRectString("x"), "10");

    ASSERT_TRUE(files.GetDialogData("Main").IsValid());
    EXPECT_EQ(files.GetDialogData("Main")->GetType(), "dialog");
    // Two dialogs share this id, and the width tells which of them was kept.
    EXPECT_EQ(files.GetDialogData("Main")->GetStyle()->GetRectString("w"), "image") << "the first of two equal ids";
    EXPECT_FALSE(files.GetDialogData("Nothing").IsValid());

    // Unknown and missing types are still descriptions (the factory skips
    // them); elements without id or of another name are not.
    const std::vector<std::string> ids = Ids("Main");
    // Both ids are listed although the factory builds nothing for them: filtering by type is left
    // to the factory and not done while reading.
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "idCapital"), 1);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "idNoType"), 1);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "idWrongName"), 0);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), ""), 0);
    EXPECT_EQ(ids.front(), "idOk") << "document order";
    EXPECT_EQ(Control("Main", "idPanel")->GetChildren().size(), 4u) << "nested controls belong to their control";
}

TEST_F(DialogFile, TheNamedStyleWinsOverTheElementsOwnEntries)
{
    // The style returned here is a merged one: entries of the named style come first, and the
    // element's own fill in the keys that style lacks.
    counted::ptr<Vela::XmlStyle> ok = Control("Main", "idOk")->GetStyle();
    EXPECT_EQ(ok->GetName(), "Big");
    EXPECT_EQ(ok->GetParamString("textid"), "STYLE_TEXT") << "both define it: the style's";
    EXPECT_EQ(ok->GetRectString("x"), "10");
    EXPECT_EQ(ok->GetFontString("text_color"), "0xFF102030");
    EXPECT_EQ(ok->GetRectString("y"), "30") << "only the element defines it: its own";
    EXPECT_EQ(ok->GetFontString("text_over_color"), "255");
    EXPECT_EQ(ok->GetParamString("style"), "Big") << "id, type and style are params too";
    EXPECT_EQ(ok->GetParamString("type"), "button");

    counted::ptr<Vela::XmlStyle> main = files.GetDialogData("Main")->GetStyle();
    // The dialog takes this switch from its style, by the same merge as a control.
    EXPECT_TRUE(main->GetParamBool("modal")) << "modal=\"yes\" from the style";
    EXPECT_FALSE(main->HasParam("name")) << "\"name\" is never a param";
    EXPECT_EQ(main->GetRectString("x"), "center_screen") << "the first <rect> only";
}

TEST_F(DialogFile, LookupsOfAbsentKeysGiveEmptyValuesAndAddNothing)
{
    counted::ptr<Vela::XmlStyle> plain = Control("Plain", "idOkBtn")->GetStyle();
    // An absent key reads as 0, an empty string, false or an empty pointer depending on the
    // getter, so a caller who must tell absent from empty has to ask HasParam.
    EXPECT_EQ(plain->GetParamInt("textid"), 0);
    EXPECT_EQ(plain->GetParamString("textid"), "");
    EXPECT_FALSE(plain->GetParamBool("textid"));
    EXPECT_FALSE(plain->GetParam("textid").IsValid());
    EXPECT_EQ(plain->GetImage("normal"), "");
    EXPECT_FALSE(plain->GetFontAttribute("name").IsValid());
    // Checked after the getters on purpose: a lookup that inserted a default, as the index
    // operator of a standard map does, would make the key appear here.
    EXPECT_FALSE(plain->HasParam("textid"));
    EXPECT_EQ(plain->images.size(), 0u);
}

// One rect per case, against a parent 500 x 300 and an image 64 x 48 where
// the case has them, on the nominal 1024 x 768 screen.
struct RectCase {
    // The attributes as written in the layout, pasted into a rect element by the test.
    const char* rect;
    // Whether the parent is passed at all; without it, or without the image, the test passes null
    // and the words that refer to it give 0.
    bool parent;
    bool image;
    Vela::Rect expected;
};

// Centring halves the remaining space and drops the fraction: (1024 - 301) / 2 = 361, and a width
// of 1030 gives -3. A plain \"screen\" or \"parent\" position is the far edge, so x=\"screen\" is
// 1024; a right or bottom anchor then subtracts the size, as in 500 - 40 = 460 or 300 - 48 = 252.
// An anchor spelt in another case has no effect.
class RectGrammar : public ::testing::TestWithParam<RectCase> {};

TEST_P(RectGrammar, GivesTheRectangle)
{
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string((std::string("<rect ") + GetParam().rect + "/>").c_str()));
    Vela::XmlStyle style(nullptr);
    // The attributes go straight into the style's map, so no manager or layout file is needed.
    Vela::XmlStyle::ReadAttributes(document.child("rect"), style.rect);
    Vela::Widget parent;
    // The position 7, 9 is deliberately not zero: no expected value contains it, which shows that
    // just the parent's size counts.
    parent.Resize(7, 9, 500, 300);
    Vela::VelaImage image(false, true);
    // The rectangle gives the image a size without loading any picture.
    image.SetRect(true, Vela::VelaRect { 0, 0, 64, 48 });
    Vela::Rect result;
    style.ComputeRect(GetParam().parent ? &parent : nullptr, GetParam().image ? &image : nullptr, result.x, result.y,
                      result.width, result.height);
    EXPECT_EQ(result, GetParam().expected) << GetParam().rect;
}

// Numbers follow the C prefixes and stop at the first other character: \"010\" is 8, \"0x20\" is
// 32, \"12px\" is 12 and \"abc\" is 0. They are limited to 65536 either way before placing, so the
// smallest int as a width gives (1024 + 65536) / 2 = 33280, and the last case gives -65536 - 65536
// = -131072.
INSTANTIATE_TEST_SUITE_P(
    Cases, RectGrammar,
    ::testing::Values(RectCase { "", true, true, { 0, 0, 0, 0 } },
                      RectCase { "x=\"center_screen\" w=\"300\"", false, false, { 362, 0, 300, 0 } },
                      RectCase { "x=\"center_screen\" w=\"301\"", false, false, { 361, 0, 301, 0 } },
                      RectCase { "x=\"center_screen\" w=\"1030\"", false, false, { -3, 0, 1030, 0 } },
                      RectCase { "y=\"center_screen\" h=\"image\"", false, true, { 0, 360, 0, 48 } },
                      RectCase { "x=\"parent\" w=\"40\" anchor=\"top_right\"", true, false, { 460, 0, 40, 0 } },
                      RectCase { "x=\"center_parent\" y=\"center_parent\" w=\"image\" h=\"parent\"", true, true,
                                 { 218, 0, 64, 300 } },
                      RectCase { "x=\"center_parent\" w=\"100\"", false, false, { 0, 0, 100, 0 } },
                      RectCase { "y=\"parent\" h=\"image\" anchor=\"bottom\"", true, true, { 0, 252, 0, 48 } },
                      RectCase { "y=\"screen\" h=\"20\" anchor=\"bottom\"", false, false, { 0, 748, 0, 20 } },
                      RectCase { "x=\"screen\" w=\"screen\" h=\"screen\"", true, true, { 1024, 0, 1024, 768 } },
                      RectCase { "y=\"010\" w=\"0x20\" h=\"12px\" x=\"-5\"", false, false, { -5, 8, 32, 12 } },
                      RectCase { "w=\"image\" h=\"parent\" x=\"abc\"", false, false, { 0, 0, 0, 0 } },
                      RectCase { "y=\"100\" h=\"10\" anchor=\"Bottom\"", false, false, { 0, 100, 0, 10 } },
                      RectCase { "x=\"100\" w=\"10\" anchor=\"top\"", false, false, { 100, 0, 10, 0 } },
                      // Numbers far off the screen stop short of overflowing the placing.
                      RectCase { "x=\"center_screen\" w=\"-2147483648\"", false, false, { 33280, 0, -65536, 0 } },
                      RectCase { "x=\"-2147483648\" w=\"2147483647\" anchor=\"top_right\"", false, false,
                                 { -131072, 0, 65536, 0 } }));

class BrokenDialogFile : public ::testing::Test {
protected:
    // Replaces the layout file and returns its path, so a call can stand as the constructor
    // argument. The stream is a temporary, closed at the end of its statement, so the text is on
    // disk before a manager opens it.
    std::string Write(const std::string& text)
    {
        std::ofstream(k3test::DialogFolder::kPath) << text;
        return k3test::DialogFolder::kPath;
    }
    k3test::DialogFolder layouts;
};

TEST_F(BrokenDialogFile, AFileWithoutStylesOrDialogsLoadsEmpty)
{
    XmlDialogManager files(nullptr, Write("<root><other/></root>"));
    // Missing sections are not an error; lookups answer as they do for any unknown name.
    EXPECT_FALSE(files.HasStyle("Big"));
    EXPECT_FALSE(files.GetDialogData("Main").IsValid());
}

TEST_F(BrokenDialogFile, UnreadableFilesAndUnknownStylesAreFatalWithTheirTexts)
{
    // A death test runs the constructor in a child process and matches its error output. The
    // message says dialogs.xml whatever path was passed.
    EXPECT_DEATH(XmlDialogManager(nullptr, "res/xml/none.xml"), "dialogs.xml parse error: 'File was not found'");
    const std::string broken = Write("<root><dialogs><dialog id=\"A\"</dialogs></root>");
    EXPECT_DEATH(XmlDialogManager(nullptr, broken), "dialogs.xml parse error: 'Error parsing start element tag'");
    // A style name that is a format stays plain text.
    const std::string unknown = Write("<root><dialogs><dialog id=\"A\" style=\"%s%n\"/></dialogs></root>");
    EXPECT_DEATH(XmlDialogManager(nullptr, unknown), "Control style '%s%n' was not found");
}

// Reading, building and freeing controls recurse: tens of thousands of
// nested controls would overflow the stack, so deep nesting is a content
// error and the nesting layouts use loads.
TEST_F(BrokenDialogFile, ControlsNestedBeyondTheBoundAreFatalAndShallowerOnesLoad)
{
    // Wraps the given number of panels in one another, numbered from c0 on the outside, and closes
    // them all again.
    auto nested = [](int depth) {
        std::string text = "<root><dialogs><dialog id=\"A\"><controls>";
        for (int i = 0; i < depth; i++)
            text += "<control id=\"c" + std::to_string(i) + "\" type=\"panel\"><controls>";
        for (int i = 0; i < depth; i++)
            text += "</controls></control>";
        return text + "</controls></dialog></dialogs></root>";
    };
    {
        XmlDialogManager files(nullptr, Write(nested(31)));
        counted::ptr<Vela::XmlDialogData> dialog = files.GetDialogData("A");
        ASSERT_TRUE(dialog.IsValid());
        // The walk starts at the dialog itself and counts one per step down, so the dialog is not
        // part of the 31.
        const Vela::XmlControl* control = dialog.operator->();
        int depth = 0;
        for (; !control->GetChildren().empty(); depth++)
            control = control->GetChildren().front().operator->();
        EXPECT_EQ(depth, 31);
    }
    // Counting from c0, c31 is the 32nd control, the first one beyond the 31 that load above.
    // Naming it shows that reading stops at the bound instead of descending through all 40000.
    EXPECT_DEATH(XmlDialogManager(nullptr, Write(nested(40000))), "control 'c31' is nested more than 32 controls deep");
}

} // namespace
