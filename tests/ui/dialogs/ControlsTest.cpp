// Each control kind configured from its description in the test layout
// file: images (sheets with a state per row), fonts, colours, texts,
// switches and the rectangle, and the column panel's layouts.

#include "tests/support/DialogRig.h"
#include "ui/dialogs/ControlFactory.h"
#include "ui/dialogs/controls/NButton.h"
#include "ui/dialogs/controls/NCheckbox.h"
#include "ui/dialogs/controls/NColumnPanel.h"
#include "ui/dialogs/controls/NEdit.h"
#include "ui/dialogs/controls/NImage.h"
#include "ui/dialogs/controls/NList.h"
#include "ui/dialogs/controls/NProgressBar.h"
#include "ui/dialogs/controls/NSlider.h"
#include "ui/dialogs/controls/NText.h"

#include <gtest/gtest.h>

namespace {

// The dialog \"Main\" is built from the layout file before each test, which then looks controls up
// by id and reads their fields. Main is 400 pixels wide and centred on a 1024 x 768 screen, (1024
// - 400) / 2 = 312, so expected screen rectangles are written as 312 and 234 plus the control's
// own offset.
class DialogControls : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rig.Start());
        main = rig.Make("Main");
    }
    // Searches the given control, or the main dialog when none is given, and casts to the wanted
    // kind; a missing id and a wrong kind both fail the test and give null. It uses EXPECT because
    // the ASSERT macros need a function returning void. The result is a raw pointer, valid as long
    // as the dialog that holds the control.
    template <typename Control>
    Control* Get(const std::string& id, Vela::NControl* in = nullptr)
    {
        counted::ptr<Vela::NControl> control = (in ? in : main.get())->FindControl(id);
        auto* typed = control.IsValid() ? dynamic_cast<Control*>(control.operator->()) : nullptr;
        EXPECT_NE(typed, nullptr) << id;
        return typed;
    }
    Vela::VelaImage* Image(const char* id) { return rig.Image(id); }

    // Declared before the dialog so that it outlives it: the dialog is made by the rig and must be
    // gone before the rig is torn down.
    k3test::DialogRig rig;
    std::unique_ptr<k3test::LoggingDialog> main;
};

TEST_F(DialogControls, ButtonsTakeTheirLabelSheetsColoursAndSwitches)
{
    auto* ok = Get<Vela::NButton>("idOk");
    EXPECT_EQ(ok->name, "idOk");
    EXPECT_EQ(ok->listener, main.get());
    // The text id comes from the style the button names, and the label is the string found under
    // that id.
    EXPECT_EQ(ok->textId, "STYLE_TEXT");
    EXPECT_EQ(ok->label, L"From the style");
    // Four rows: a state per row.
    for (Vela::VelaImage* state : { ok->normalImage, ok->overImage, ok->downImage, ok->disabledImage })
        EXPECT_EQ(state, Image("IMG_BTN4"));
    EXPECT_EQ(std::vector<int>({ ok->normalCel, ok->overCel, ok->downCel, ok->disabledCel }),
              std::vector<int>({ 0, 1, 2, 3 }));
    // The colour is written 0xFF102030: alpha in the top byte, then red, green and blue.
    EXPECT_EQ(ok->GetColor(0), Vela::Color(0x10, 0x20, 0x30, 255));
    EXPECT_EQ(ok->GetColor(1), Vela::Color(0, 0, 255, 255)) << "255: top byte 0 is opaque";
    EXPECT_EQ(ok->labelJustify, 2);
    EXPECT_EQ(ok->textShiftX, -4);
    EXPECT_EQ(ok->textShiftY, 16);
    // The field is the negation of the attribute: \"True\" turns clipping off here, and \"no\"
    // leaves it on for the next button.
    EXPECT_FALSE(ok->clip) << "nocrop_image=\"True\"";
    EXPECT_EQ(ok->clickSoundId, -1);
    EXPECT_EQ(ok->overSoundId, -1);

    // Two rows: only the over state has a row of its own; the normal image
    // beside a sheet is not read.
    auto* two = Get<Vela::NButton>("idTwoRows");
    EXPECT_EQ(two->normalImage, Image("IMG_BTN2"));
    // Down and disabled fall back to row 0, the normal look, because a two-row sheet has nothing
    // for them.
    EXPECT_EQ(std::vector<int>({ two->normalCel, two->overCel, two->downCel, two->disabledCel }),
              std::vector<int>({ 0, 1, 0, 0 }));
    EXPECT_TRUE(two->clip) << "nocrop_image=\"no\"";
    EXPECT_EQ(two->label, L"Own text");

    // Single images: an empty value is no image.
    auto* singles = Get<Vela::NButton>("idSingles");
    EXPECT_EQ(singles->normalImage, Image("IMG_BTN1"));
    EXPECT_EQ(singles->overImage, nullptr);
    EXPECT_EQ(singles->downImage, Image("IMG_BTN2"));
    EXPECT_EQ(singles->disabledImage, nullptr);
    EXPECT_EQ(singles->label, L"");
}

TEST_F(DialogControls, AButtonReloadsItsLabelAfterALanguageChangeKeepingBackslashN)
{
    auto* two = Get<Vela::NButton>("idTwoRows");
    // The literal holds a backslash and an n as two characters, not a line break. A button keeps
    // the pair as it is, whereas a text control turns it into a break, as idPlainText shows
    // further down.
    rig.content->strings.SetString(L"OWN_TEXT", L"Eigener\\nText");
    main->RefreshTexts();
    two->RefreshTexts();
    EXPECT_EQ(two->label, L"Eigener\\nText");
}

TEST_F(DialogControls, CheckboxSheetsHoldCheckedThenUncheckedHalfWayDown)
{
    auto* box = Get<Vela::NCheckbox>("idBox");
    EXPECT_EQ(box->checkedLook, Image("IMG_BOX2")) << "the sheet wins over \"checked\"";
    EXPECT_EQ(box->unchecked, Image("IMG_BOX2"));
    EXPECT_EQ(box->checkedCel, 0);
    // The unchecked half starts at half the row count: row 1 of a two-row sheet, and row 2 for
    // idBox4 below.
    EXPECT_EQ(box->uncheckedCel, 1);
    EXPECT_EQ(box->checkedRect, Vela::Rect(0, 0, 24, 24));
    EXPECT_EQ(box->uncheckedRect, Vela::Rect(0, 0, 24, 24));
    EXPECT_EQ(box->GetColor(0), Vela::Color(0, 255, 0, 255)) << "lines_color after header_color";
    EXPECT_EQ(box->GetRect(), Vela::Rect(312 + 5, 234 + 5, 24, 24));
    EXPECT_EQ(box->listener, main.get());
    EXPECT_EQ(Get<Vela::NCheckbox>("idBox4")->uncheckedCel, 2);
}

TEST_F(DialogControls, TextsBreakLinesAlignAndKeepTheirOwnAlpha)
{
    auto* text = Get<Vela::NText>("idText");
    EXPECT_EQ(text->id, "idText");
    EXPECT_EQ(text->name, "") << "the id is kept apart from the widget name";
    EXPECT_EQ(text->text, L"first\nsecond");
    EXPECT_EQ(text->hAlign, 0) << "present but not a number";
    EXPECT_EQ(text->vAlign, 0);
    EXPECT_EQ(text->textShiftX, 3);
    EXPECT_EQ(text->font, rig.controls.font.Get());
    // The translucency 0x80 belongs to the text colour alone; the widget's own alpha stays at 255.
    EXPECT_EQ(text->textColor, Vela::Color(255, 0, 0, 0x80));
    EXPECT_EQ(text->alpha, 255);
    EXPECT_EQ(text->GetColor(0), Vela::Color(0x44, 0x55, 0x66, 255)) << "hexadecimal, lines_color last";
    // The x offset is (400 - 300) / 2 = 50 within the dialog.
    EXPECT_EQ(text->GetRect(), Vela::Rect(312 + 50, 234 + 200, 300, 80)) << "centred in the dialog";
    EXPECT_FALSE(text->mouseVisible);
    EXPECT_TRUE(text->disabled);

    auto* plain = Get<Vela::NText>("idPlainText");
    // This stays at -1 where the unreadable attribute of idText gave 0, so the two cases must be
    // kept apart.
    EXPECT_EQ(plain->hAlign, -1);
    EXPECT_EQ(plain->vAlign, -1);
    // Every backslash-n pair becomes a line break, the one at the very end included.
    plain->SetText(L"a\\nb\\n");
    EXPECT_EQ(plain->text, L"a\nb\n");
    plain->RefreshTexts();
    EXPECT_EQ(plain->text, L"a\nb\n") << "a text set by code survives a language change";
}

TEST_F(DialogControls, ImagesEditsAndListsTakeTheirKeys)
{
    auto* picture = Get<Vela::NImage>("idPicture");
    EXPECT_EQ(picture->image, Image("IMG_PIC"));
    EXPECT_EQ(picture->cel, 0);
    EXPECT_EQ(picture->GetRect(), Vela::Rect(312 + 300, 234 + 10, 64, 96));
    EXPECT_FALSE(picture->mouseVisible);

    auto* edit = Get<Vela::NEdit>("idEdit");
    EXPECT_EQ(edit->image, Image("IMG_FIELD"));
    EXPECT_EQ(edit->GetRect(), Vela::Rect(312 + 100, 234 + 250, 120, 26));
    EXPECT_EQ(edit->maxChars, 8);
    EXPECT_FALSE(edit->drawBackground);
    EXPECT_FALSE(edit->drawOutline);
    EXPECT_EQ(edit->font, rig.controls.font.Get());
    EXPECT_EQ(edit->GetColor(2), Vela::Color(1, 2, 3));
    EXPECT_EQ(edit->GetColor(3), Vela::Color(4, 5, 6));
    EXPECT_EQ(edit->GetColor(4), Vela::Color(7, 8, 9));
    EXPECT_EQ(edit->listener, main.get());

    auto* list = Get<Vela::NList>("idList");
    EXPECT_EQ(list->backgroundImage, Image("IMG_PIC"));
    EXPECT_EQ(list->GetRect(), Vela::Rect(312 + 330, 234 + 200, 64, 96));
    EXPECT_EQ(list->horizontalMargin, 3);
    EXPECT_EQ(list->verticalMargin, 4);
    EXPECT_TRUE(list->useSelectionImage);
    EXPECT_EQ(list->selectionImage, Image("IMG_SEL"));
    EXPECT_EQ(list->itemHeight, 30) << "the selection image's cel height, whatever the font";
    EXPECT_FALSE(list->drawOutline);
    EXPECT_EQ(list->GetColor(0), Vela::Color(0x20, 0x30, 0x40, 0x10));
    // Index 1 is white and indexes 2 to 5 have blue 1 to 4. The values all differ, so two colours
    // stored under each other's index would show up.
    for (int index = 1; index <= 5; index++)
        EXPECT_EQ(list->GetColor(index), index == 1 ? Vela::Color(255, 255, 255) : Vela::Color(0, 0, index - 1));
    // Without a selection image the row height comes from the font, with 8 pixels added.
    EXPECT_EQ(Get<Vela::NList>("idFontList")->itemHeight, rig.controls.font->GetHeight() + 8);
    auto* selectionOnly = Get<Vela::NList>("idSelList");
    // No font is needed when a selection image supplies the row height.
    EXPECT_EQ(selectionOnly->font, nullptr);
    EXPECT_EQ(selectionOnly->itemHeight, 30);
}

TEST_F(DialogControls, ProgressBarsSplitTheirSheetAndCarryTheirCaption)
{
    auto* bar = Get<Vela::NProgressBar>("idBar");
    EXPECT_EQ(bar->backImage, Image("IMG_BAR2")) << "the sheet wins over \"bg\"";
    EXPECT_EQ(bar->barImage, Image("IMG_BAR2"));
    // The background takes the first row of the shared sheet and the filled part the second.
    EXPECT_EQ(bar->backCel, 0);
    EXPECT_EQ(bar->barCel, 1);
    EXPECT_EQ(bar->GetRect(), Vela::Rect(362, 294, 200, 20));
    EXPECT_EQ(bar->caption->text, L"Own text");
    EXPECT_EQ(bar->caption->font, rig.controls.font.Get());
    EXPECT_EQ(bar->caption->textColor, Vela::Color(255, 255, 255));
    // The caption has the bar's size but sits 10 pixels to its right: 362 + 10 = 372.
    EXPECT_EQ(bar->caption->GetRect(), Vela::Rect(372, 294, 200, 20));
    EXPECT_EQ(bar->caption->hAlign, 0);
    EXPECT_EQ(bar->caption->vAlign, 0);
    // Moving the bar must carry the caption along, keeping the same shift: 400 + 10 = 410.
    bar->Resize(400, 300, 200, 20);
    EXPECT_EQ(bar->caption->GetRect(), Vela::Rect(410, 300, 200, 20));
    bar->SetVisible(false);
    EXPECT_FALSE(bar->caption->visible) << "the caption hides with its bar";

    auto* backOnly = Get<Vela::NProgressBar>("idBackOnly");
    EXPECT_EQ(backOnly->backImage, Image("IMG_BAR2"));
    EXPECT_EQ(backOnly->barImage, nullptr);
    EXPECT_EQ(backOnly->GetRect().width, 200);
    EXPECT_NE(Get<Vela::NProgressBar>("idLongBar"), nullptr);
}

TEST_F(DialogControls, SlidersAreAsTallAsTheirTallerImageOnlyForExactlyImage)
{
    auto* tall = Get<Vela::NSlider>("idSlider");
    EXPECT_EQ(tall->track, Image("IMG_TRACK"));
    EXPECT_EQ(tall->thumb, Image("IMG_THUMB"));
    // The larger of the track and thumb heights; a rectangle height given as \"image\" takes this
    // value.
    EXPECT_EQ(tall->imageHeight, 24);
    EXPECT_EQ(tall->GetRect(), Vela::Rect(312, 234, 100, 24));
    EXPECT_FALSE(tall->horizontal) << "vertical=\"yes\"";
    EXPECT_EQ(tall->listener, main.get());
    auto* fixed = Get<Vela::NSlider>("idSlider16");
    EXPECT_EQ(fixed->height, 16);
    EXPECT_TRUE(fixed->horizontal);
    // The keyword is matched by case. Any other spelling is read as a number, and text without
    // digits gives 0.
    EXPECT_EQ(Get<Vela::NSlider>("idSliderCapital")->GetRect(), Vela::Rect(312, 234, 100, 0));
    auto* thumbOnly = Get<Vela::NSlider>("idThumbOnly");
    EXPECT_EQ(thumbOnly->imageHeight, 24);
    EXPECT_EQ(thumbOnly->width, 0) << "no track: nothing sizes the width";
}

TEST_F(DialogControls, TheFactoryBuildsByExactTypeAndWithoutAnOwnerPlacesAsWritten)
{
    const auto& descriptions = rig.files->GetDialogData("Main")->GetChildren();
    for (const auto& description : descriptions) {
        counted::ptr<Vela::NControl> made = Vela::CreateControl(description, nullptr);
        // A type that is unknown or absent gives an empty pointer rather than an exception, so a
        // caller has to test the result before using it.
        if (description->GetId() == "idCapital" || description->GetId() == "idNoType") {
            EXPECT_FALSE(made.IsValid()) << description->GetId();
            continue;
        }
        ASSERT_TRUE(made.IsValid()) << description->GetId();
        if (description->GetId() == "idOk") {
            auto* button = dynamic_cast<Vela::NButton*>(made.operator->());
            // The same button inside Main would start at 312 + 10, 234 + 30. Without an owner
            // there is no offset to add and no listener to attach.
            EXPECT_EQ(button->GetRect(), Vela::Rect(10, 30, 80, 40)) << "no dialog offset";
            EXPECT_EQ(button->listener, nullptr);
        }
    }
}

TEST_F(DialogControls, AnUnknownImageStopsTheBuildWithTheResourceError)
{
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string("<control id=\"c\" type=\"image\"><images image=\"IMG_MISSING\"/></control>"));
    // The description is loaded from a string, so the shared layout file can stay free of broken
    // images. It still needs the layout manager, which it is given here.
    counted::ptr<Vela::XmlControl> description(new Vela::XmlControl(rig.files.get()));
    ASSERT_TRUE(description->Load(document.first_child()));
    // Unlike an unknown type, a missing image is not skipped: the exception leaves CreateControl
    // and reaches the caller.
    EXPECT_THROW(Vela::CreateControl(description, main.get()), Vela::ResourceManagerException);
}

// Column panels: children laid out in dialog coordinates, children of the
// dialog's widget while shown.
TEST_F(DialogControls, PanelsStackTheirChildrenByTheirAlignments)
{
    // A second dialog, separate from Main, so lookups in it must pass it explicitly; idPanel
    // further down comes from Main again.
    auto panels = rig.Make("Panels");
    auto ys = [&](const std::vector<std::string>& ids) {
        std::vector<int> result;
        for (const std::string& id : ids)
            result.push_back(Get<Vela::Widget>(id, panels.get())->y);
        return result;
    };
    auto xs = [&](const std::vector<std::string>& ids) {
        std::vector<int> result;
        for (const std::string& id : ids)
            result.push_back(Get<Vela::Widget>(id, panels.get())->x);
        return result;
    };
    // 20 + 30 + 20 and two gaps of 10 in 100 pixels.
    EXPECT_EQ(ys({ "b1", "b2", "b3" }), std::vector<int>({ 10, 40, 80 })) << "bottom";
    EXPECT_EQ(xs({ "b1", "b2", "b3" }), std::vector<int>({ 75, 75, 75 })) << "centred";
    // The same heights and gaps counted from 0, so each child is 10 pixels higher than in the
    // bottom case.
    EXPECT_EQ(ys({ "t1", "t2", "t3" }), std::vector<int>({ 0, 30, 70 })) << "top";
    EXPECT_EQ(xs({ "t1", "t2", "t3" }), std::vector<int>({ 450, 450, 450 })) << "right";
    EXPECT_EQ(ys({ "k1", "k2" }), std::vector<int>({ 190, 220 })) << "a taller column starts above the panel";
    EXPECT_EQ(xs({ "k1", "k2" }), std::vector<int>({ 7, 9 })) << "their own x, in the dialog";

    auto* empty = Get<Vela::NColumnPanel>("idEmpty", panels.get());
    EXPECT_TRUE(empty->controls.empty());
    auto* centred = Get<Vela::NColumnPanel>("idPanel");
    EXPECT_EQ(centred->originX, 20);
    // The panel's own rectangle is on the screen, 312 + 20 = 332, while originX keeps the 20 in
    // dialog coordinates for placing the children.
    EXPECT_EQ(centred->GetRect(), Vela::Rect(332, 274, 200, 100));
    EXPECT_FALSE(centred->mouseVisible);
    // Children are placed in the dialog, not on the screen: 20 + (200 - 60) / 2 = 90.
    EXPECT_EQ(Get<Vela::Widget>("idDeep", centred)->GetRect(), Vela::Rect(90, 75, 60, 30));
    EXPECT_EQ(Get<Vela::Widget>("idShared", centred)->GetRect(), Vela::Rect(95, 45, 50, 20)) << "the first of its id";
    EXPECT_EQ(centred->controls.size(), 3u);

    rig.Manager().AddDialog(panels.get());
    Vela::Widget* child = Get<Vela::Widget>("b1", panels.get());
    // The parent is the dialog and not the column panel, which only lays its children out.
    EXPECT_EQ(child->parent, panels.get());
    // The dialog is still owned by this test, so removing it must detach the children without
    // freeing them: the child is read again on the next line.
    rig.Manager().RemoveDialog("Panels", true, false);
    EXPECT_EQ(child->parent, nullptr);
}

} // namespace
