#include "tools/contentcheck/TextFitCheck.h"

#include "framework/media/VelaFont.h"
#include "framework/media/VelaImage.h"
#include "framework/resources/ResourceAccess.h"
#include "framework/resources/ResourceManagerException.h"
#include "framework/util/StringUtils.h"
#include "game/frontend/hud/TasksList.h"
#include "game/frontend/screens/LoadingScreen.h"
#include "tools/contentcheck/ContentIndex.h"
#include "tools/contentcheck/FatalAsException.h"
#include "tools/contentcheck/TaskLineFit.h"
#include "tools/contentcheck/TextFitMedia.h"
#include "ui/dialogs/NDialog.h"
#include "ui/dialogs/XmlDialogManager.h"
#include "ui/dialogs/controls/NButton.h"
#include "ui/dialogs/controls/NProgressBar.h"
#include "ui/dialogs/controls/NText.h"
#include "ui/hud/TextMeasure.h"

#include <iterator>

namespace {

using Layout = TextRoom::Layout;

// A label keeps a fifth of the button's height clear of each end: the
// plates' dark rim and the round of their corners lie there
// (tools/contentgen/MenuContent.cpp, HudContent.cpp).
int ButtonRoom(int width, int height)
{
    return width - 2 * (height / 5);
}

// A dialog built only to be measured.
class MeasuredDialog : public Vela::NDialog {
public:
    explicit MeasuredDialog(const std::string& layoutId) : NDialog(nullptr, layoutId, nullptr) { Build(); }
};

// The piece that overflowed, when it is short enough to read in a fault.
std::string Quoted(const std::wstring& piece)
{
    constexpr size_t kLongest = 60;
    return piece.size() > kLongest ? std::string() : ": \"" + Vela::ConvertToString(piece) + "\"";
}

Vela::VelaFont* MeasuringFont(const char* id)
{
    try {
        return Vela::GetFontById(id);
    } catch (const Vela::ResourceManagerException&) {
        return nullptr;
    }
}

} // namespace

void TextFitCheck::Run(const ContentIndex& index, const std::string& boxesPath, const std::vector<std::string>& levels,
                       FaultList& faults)
{
    TextBoxTable table;
    if (!table.Load(boxesPath, faults))
        return;
    TextFitMedia media;
    if (!media.Load(faults))
        return;
    TextFitCheck check(table, faults);
    check.AddFixedRooms();
    for (const auto& [path, keys] : index.StringTables()) {
        if (!media.UseLanguage(path))
            continue; // reported when the index was made
        check.CheckLanguage(path, levels);
    }
}

void TextFitCheck::CheckLanguage(const std::string& tablePath, const std::vector<std::string>& levels)
{
    language = tablePath;
    BuildDialogs();
    for (const auto& [key, value] : Vela::GetMediaHost()->GetStrings()->Strings())
        CheckKey(Vela::ConvertToString(key));
    for (const std::string& name : levels)
        CheckLevel(name);
}

// Builds every dialog of the layout file in this language, measures each
// text a control shows and keeps each control's room for the code's texts.
void TextFitCheck::BuildDialogs()
{
    pugi::xml_document document;
    if (!document.load_file(ContentIndex::kDialogsPath))
        return; // reported when the index was made
    Vela::XmlDialogManager files(nullptr, ContentIndex::kDialogsPath);
    for (const pugi::xml_node& element : document.child("root").child("dialogs").children("dialog")) {
        const std::string layout = element.attribute("id").value();
        try {
            MeasuredDialog dialog(layout);
            MeasureControls(layout, dialog);
        } catch (const FatalAsException::ContentFatal& fatal) {
            faults.Add(ContentIndex::kDialogsPath, "layout '" + layout + "' cannot be built: " + fatal.what());
        } catch (const Vela::ResourceManagerException& missing) {
            faults.Add(ContentIndex::kDialogsPath, "layout '" + layout + "' cannot be built: "
                       + Vela::ConvertToString(missing.GetMessage()));
        }
    }
}

void TextFitCheck::MeasureControls(const std::string& layout, Vela::NControl& parent)
{
    for (const counted::ptr<Vela::NControl>& entry : parent.controls) {
        Vela::NControl& control = *entry;
        const std::string name = layout + "/" + (control.description.IsValid() ? control.description->GetId() : "");
        if (auto* text = dynamic_cast<Vela::NText*>(&control)) {
            const int width = text->hAlign == 1 ? text->width - 3 : text->width;
            AddDialogRoom(TextRoom(name, text->font, width, text->height, Layout::Wrapped), text->textId, text->text);
        } else if (auto* button = dynamic_cast<Vela::NButton*>(&control)) {
            const int room = ButtonRoom(button->width, button->height);
            AddDialogRoom(TextRoom(name, button->font, room, button->height, Layout::Line), button->textId,
                          button->label);
        } else if (auto* bar = dynamic_cast<Vela::NProgressBar*>(&control)) {
            AddDialogRoom(TextRoom(name, bar->caption->font, bar->caption->width, 0, Layout::Wrapped),
                          control.description->GetStyle()->GetParamString("textid"), bar->caption->text);
        }
        MeasureControls(layout, control);
    }
}

void TextFitCheck::AddDialogRoom(const TextRoom& room, const std::string& textId, const std::wstring& text)
{
    rooms[room.name] = room;
    if (textId.empty())
        return;
    dialogKeys.emplace(textId, room.name);
    Report("'" + textId + "'", room, text);
}

// The rooms the code draws its texts in, outside the dialogs.
void TextFitCheck::AddFixedRooms()
{
    auto add = [this](const char* name, const char* fontId, int width, int height, Layout layout) {
        Vela::VelaFont* font = MeasuringFont(fontId);
        if (!font)
            faults.Add(ContentIndex::kManifestPath, std::string("font '") + fontId + "' for the " + name
                       + " cannot be loaded");
        rooms[name] = TextRoom(name, font, width, height, layout);
    };
    auto image = [this](const char* id) -> Vela::VelaImage* {
        Vela::VelaImage* found = Vela::GetImageById(id, false);
        if (!found)
            faults.Add(ContentIndex::kManifestPath, std::string("image '") + id + "' cannot be loaded to measure the "
                       "texts drawn on it");
        return found;
    };
    // A tooltip's box is its text and 20 pixels all round, rendered into a
    // picture of 512 x 256.
    add("tooltip", "FONT_INGAME_TASK_10", 512 - 40, 256 - 40, Layout::Lines);
    // A ribbon is rendered into a picture 1024 wide, the right end's picture
    // after the text; its text starts 9 rows down (11 for the mode's) and
    // must end on the band, whose lower edge is row 36
    // (tools/contentgen/HudContent.cpp): one line.
    const Vela::VelaImage* ribbonEnd = image("IMAGE_II_RIBBON_TEXT_RIGHT");
    const int ribbonEndWidth = ribbonEnd ? ribbonEnd->GetWidth() : 0;
    add("ribbon", "FONT_MENU_BROWN_14", 1024 - 5 - ribbonEndWidth, 36 - 9, Layout::Lines);
    add("mode-ribbon", "FONT_INGAME_BUTT_12", 1024 - 5 - ribbonEndWidth, 36 - 11, Layout::Lines);
    // The level-won picture's red plate, from where the text starts to its
    // lower gold trim (tools/contentgen/CueContent.cpp).
    add("banner", "FONT_MENU_FINAL_20", 300, 370 - 292, Layout::Wrapped);
    // The click-to-start band runs under its tails half its height in from
    // each end.
    if (const Vela::VelaImage* band = image("IMAGE_II_RIBBON_START"))
        add("click-ribbon", "FONT_MENU_WHITE_14", band->GetCelWidth() - band->GetCelHeight(), band->GetCelHeight(),
            Layout::Line);
    add("loading-bar", "LFONT_MENU_WHITE_14", LoadingScreen::kBarWidth, LoadingScreen::kBarHeight, Layout::Line);
    // The caption and the score stand centred on the plate together.
    if (const Vela::VelaImage* plate = image("IMAGE_II_BAR_SCORE"))
        add("score-plate", "FONT_INGAME_BUTT_12", plate->GetWidth() - 10, 0, Layout::Line);
    if (const Vela::VelaImage* button = image("IMAGE_II_MAINBAR_BUTTON"))
        add("menu-button", "FONT_MENU_BROWN_14", ButtonRoom(button->GetCelWidth(), button->GetCelHeight()),
            button->GetCelHeight(), Layout::Line);
    // The task line runs in the bar's top band, whose height the faces'
    // sizes are chosen for (resources.xml); a line too long for the first
    // face is written in a smaller one.
    add("task line", TasksList::kFaces[0], TasksList::kLineRoom, 0, Layout::Line);
    for (size_t face = 1; face < std::size(TasksList::kFaces); face++)
        if (Vela::VelaFont* smaller = MeasuringFont(TasksList::kFaces[face]))
            rooms["task line"].smallerFonts.push_back(smaller);
}

const TextRoom* TextFitCheck::Room(const std::string& box) const
{
    auto found = rooms.find(box);
    return found == rooms.end() ? nullptr : &found->second;
}

void TextFitCheck::CheckKey(const std::string& key)
{
    const bool shownByDialog = dialogKeys.count(key) > 0;
    const std::vector<TextBoxTable::Entry> entries = table.For(key, shownByDialog);
    if (entries.empty() && !shownByDialog) {
        faults.Add(language, "'" + key + "' is shown in no box that the text-fit check knows: say where in "
                   "tools/contentcheck/text_boxes.txt");
        return;
    }
    const std::wstring text = Vela::PreparePopupText(Vela::GetStringById(key));
    auto lookup = [](const std::string& other) { return Vela::PreparePopupText(Vela::GetStringById(other)); };
    for (const TextBoxTable::Entry& entry : entries) {
        if (entry.box == "none" || entry.box == "task")
            continue; // the levels' task lines measure the tasks
        const TextRoom* room = Room(entry.box);
        if (!room) {
            faults.Add(language, "'" + key + "' is shown in box '" + entry.box + "', which the text-fit check "
                       "does not know");
            continue;
        }
        Report("'" + key + "'", *room, TextBoxTable::Compose(entry, text, lookup));
    }
}

void TextFitCheck::CheckLevel(const std::string& name)
{
    TaskLineFit level(name);
    if (!level.Loaded())
        return; // the level checks report it
    if (const TextRoom* line = Room("task line"))
        Report("the task line of " + name + " (" + level.Keys() + ")", *line, level.LongestLine());
    if (const TextRoom* page = Room("LoadLevelMenu/idTasks"))
        Report("the tasks of " + name + " on its loading page (" + level.Keys() + ")", *page, level.LoadingPageText());
}

void TextFitCheck::Report(const std::string& what, const TextRoom& room, const std::wstring& text)
{
    if (!room.font)
        return; // reported with the room
    const TextRoom::Overflow overflow = room.Measure(text);
    if (overflow.wide > 0)
        faults.Add(language, what + " is " + std::to_string(overflow.wide) + " px wider than its box (" + room.name
                   + ", " + std::to_string(room.width) + " px)" + Quoted(overflow.piece));
    if (overflow.tall > 0)
        faults.Add(language, what + " is " + std::to_string(overflow.tall) + " px taller than its box (" + room.name
                   + ", " + std::to_string(room.height) + " px)");
}
