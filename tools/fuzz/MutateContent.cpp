// k3_mutate_content: makes every one-value change of a small fixed set to
// the content files no fuzz target reads (globals, broken buildings, the
// map, the achievements, the valley, the comics pages and the resource
// manifest), one change at a time, and runs each changed file through what
// the game does with it. Every change runs in a child process of its own:
// a content error the game refuses (its fatal-error box, the resource
// manager's error) is handled; an abort, a sanitizer report or a run over
// the time bound is a finding, printed as "file attribute-path value".
//
// usage: k3_mutate_content [file-below-res/xml ...]   (all files when none)
// Prints a line per file (changes made, how each ended) and a total; exits
// 1 when there are findings. K3_MUTATE_LOGS names the folder for the
// children's logs (TMPDIR otherwise); K3_MUTATE_KEEP_LOGS keeps the logs of
// the runs without a finding too.
#include "FuzzContent.h"
#include "FuzzLevelPlay.h"

#include "framework/app/VelaAppBase.h"
#include "framework/app/GlobalValues.h"
#include "framework/resources/ResourceManager.h"
#include "framework/resources/ResourceManagerException.h"
#include "framework/util/StringUtils.h"
#include "game/board/board/BoardHost.h"
#include "game/board/board/GameScreenHost.h"
#include "game/board/board/LevelBoard.h"
#include "game/board/levels/ContentNumberRules.h"
#include "game/board/levels/LevelDescription.h"
#include "game/board/stock/Resources.h"
#include "game/frontend/flow/ComicsXml.h"
#include "game/items/buildings/Building.h"
#include "game/logic/companions/BrokeManager.h"
#include "game/frontend/flow/Dot.h"
#include "game/frontend/flow/NMapField.h"
#include "game/frontend/levels/AchievementsTable.h"
#include "toolkit/events/EventsManager.h"
#include "ui/graphics/Graphics.h"

#include <pugixml.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

extern "C" const char* __asan_default_options()
{
    return "exitcode=97:detect_leaks=0:allocator_may_return_null=1:print_summary=1";
}

extern "C" const char* __ubsan_default_options()
{
    return "halt_on_error=1:print_stacktrace=1:exitcode=98";
}

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kParallel = 3;
constexpr int kTimeBoundSeconds = 60;
// How a child ends: the change ran through, or the game refused it.
constexpr int kRanThrough = 0;
constexpr int kRefused = 10;
constexpr int kResourceError = 11;
constexpr int kOtherException = 12;

const std::vector<std::string> kNumbers = { "-1", "0", "2147483647", "-2147483648", "1e12", "x" };
const std::string kUnknownId = "k3_unknown_id";

// One change: the attribute's index in document order and its new value.
struct Change {
    size_t attribute = 0;
    std::string value;
    std::string where;
};

struct Outcome {
    int ranThrough = 0;
    int refused = 0;
    int resourceErrors = 0;
    int findings = 0;
};

std::string ResPath(const std::string& file)
{
    return "res/xml/" + file;
}

bool LooksNumeric(const std::string& text)
{
    if (text.empty() || text.size() > 12)
        return false;
    char* end = nullptr;
    std::strtod(text.c_str(), &end);
    return end && *end == '\0';
}

// A name that refers to something elsewhere in the content.
bool LooksLikeId(const std::string& name)
{
    static const std::vector<std::string> names = { "id",    "name",        "image", "base",        "new",
                                                    "next",  "text",        "path",  "res_section", "episode_section",
                                                    "building_tag" };
    for (const std::string& known : names)
        if (name == known)
            return true;
    const auto endsWith = [&](const std::string& tail) {
        return name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
    };
    return endsWith("_id") || endsWith("_image") || endsWith("_tag");
}

std::string ElementPath(const pugi::xml_node& node)
{
    std::string path;
    for (pugi::xml_node at = node; at && at.type() == pugi::node_element; at = at.parent()) {
        size_t index = 1;
        for (pugi::xml_node before = at.previous_sibling(at.name()); before; before = before.previous_sibling(at.name()))
            index++;
        path = "/" + std::string(at.name()) + "[" + std::to_string(index) + "]" + path;
    }
    return path;
}

using Attribute = std::pair<pugi::xml_node, pugi::xml_attribute>;

void Collect(const pugi::xml_node& node, std::vector<Attribute>& out)
{
    for (pugi::xml_attribute attribute : node.attributes())
        out.emplace_back(node, attribute);
    for (pugi::xml_node child : node.children())
        if (child.type() == pugi::node_element)
            Collect(child, out);
}

std::vector<Attribute> Attributes(const pugi::xml_document& document)
{
    std::vector<Attribute> out;
    for (pugi::xml_node child : document.children())
        if (child.type() == pugi::node_element)
            Collect(child, out);
    return out;
}

// The changes of one attribute: each number of the set for a number (each
// part of a comma list on its own), an unknown id for an id.
void AddChanges(const pugi::xml_attribute& attribute, size_t index, const std::string& where,
                std::vector<Change>& changes)
{
    const std::string value = attribute.value();
    std::vector<std::string> parts;
    std::stringstream split(value);
    for (std::string part; std::getline(split, part, ',');)
        parts.push_back(part);
    bool numeric = !parts.empty();
    for (const std::string& part : parts)
        numeric = numeric && LooksNumeric(part);
    if (numeric) {
        for (size_t part = 0; part < parts.size(); part++)
            for (const std::string& number : kNumbers) {
                std::vector<std::string> changed = parts;
                changed[part] = number;
                std::string joined;
                for (const std::string& piece : changed)
                    joined += (joined.empty() ? "" : ",") + piece;
                changes.push_back({ index, joined, where });
            }
    } else if (LooksLikeId(attribute.name())) {
        changes.push_back({ index, kUnknownId, where });
    }
}

std::vector<Change> ChangesOf(const pugi::xml_document& document)
{
    std::vector<Change> changes;
    const std::vector<Attribute> attributes = Attributes(document);
    for (size_t index = 0; index < attributes.size(); index++) {
        const auto& [element, attribute] = attributes[index];
        AddChanges(attribute, index, ElementPath(element) + "/@" + attribute.name(), changes);
    }
    return changes;
}

// The document with one change applied (none for the baseline), as text.
std::string Changed(const std::string& shipped, const Change* change)
{
    pugi::xml_document document;
    document.load_string(shipped.c_str(), pugi::parse_default | pugi::parse_declaration | pugi::parse_comments);
    if (change)
        Attributes(document)[change->attribute].second.set_value(change->value.c_str());
    std::ostringstream out;
    document.save(out, "  ");
    return out.str();
}

// --- What the game does with each file ---------------------------------

// The game holds the globals' numbers to their rules at start-up, before
// any level: a value it refuses there never reaches a level.
void CheckGlobalsAsTheGameDoes()
{
    const std::vector<std::string> problems = ContentNumberRules::CheckGlobalsFile("res/xml/globals.xml");
    if (!problems.empty())
        throw k3fuzz::ContentRefused { problems.front() };
}

void PlayLevelWithGlobals(int index)
{
    CheckGlobalsAsTheGameDoes();
    Vela::gVelaAppBase->globals->Load("res/xml/globals.xml");
    constexpr int kSteps = 250; // 5 s of level time
    const bool played = k3fuzz::PlayLevel(index, "0" + std::to_string(index), kSteps, 20);
    std::fprintf(stderr, "level %d %s\n", index, played ? "played" : "not loaded");
}

// Level 2 breaks its farm on the schedule once the farm is ready. The farm
// starts broken and the few clicks of a short run do not mend it, so the run
// repairs it as an arriving worker does (finishing the work tells the
// schedule), then plays past the shipped 60 s.
void MendFarm(LevelBoard& board)
{
    auto* farm = dynamic_cast<Building*>(RawPtr(BrokeManager::FindItemByTag(board, "farm")));
    if (!farm)
        return;
    // A burning farm is put out first, and mended by the next round.
    for (int round = 0; round < 3 && farm->GetStatus() != BuildingStatus::Normal; round++) {
        farm->StartRepair();
        farm->FinishWork();
    }
}

void PlayBrokenSchedule()
{
    CheckGlobalsAsTheGameDoes();
    Vela::gVelaAppBase->globals->Load("res/xml/globals.xml");
    constexpr int kSteps = 3500; // 70 s of level time
    const bool played = k3fuzz::PlayLevel(2, "02", kSteps, 20, [](LevelBoard& board, int step) {
        if (step == 20)
            MendFarm(board);
    });
    std::fprintf(stderr, "level 2 %s\n", played ? "played" : "not loaded");
}

// The level scene the game screen gives its boards.
struct SceneInstaller : GameScreenHost {
    static void Install(LevelBoard& board) { InstallLevelScene(board); }
};

// The valley level on a board as the valleys screen builds it (each run is
// a child of its own, so the per-level singletons are left to the exit).
void LoadValley()
{
    new EventsManager();
    new Resources();
    counted::ptr<LevelDescription> valley(new LevelDescription());
    if (!valley->LoadLevelFile("level_valley"))
        return;
    for (const std::string& group : { valley->resSection, valley->episodeSection })
        if (!group.empty())
            k3fuzz::LoadGroup(group);
    BoardHost boardHost;
    uint32_t now = 1000;
    LevelBoard board([&now] { return now; }, &boardHost);
    SceneInstaller::Install(board);
    board.InitLevel(-1, valley);
    for (int step = 0; step < 250; step++) {
        now += 20;
        board.Update();
    }
}

void LoadAchievements()
{
    AchievementsTable table;
    table.Load();
    for (int level = -1; level <= AchievementsTable::kLevels; level++)
        for (const AchievementsTable::Pair& pair : table.ForLevel(level))
            if (pair.first.empty() || pair.second.empty())
                std::abort(); // the table promises to skip empty names
}

void PlayComics(const std::string& name)
{
    k3fuzz::LoadGroup("COMICS");
    ComicsXml page;
    if (!page.Load(name))
        return;
    Vela::Graphics graphics;
    const int steps = std::min(std::max(page.timeMs / 10, 1), 1000);
    for (int step = 0; step < steps; step++) {
        page.Step();
        if (step % 100 == 0)
            page.Draw(&graphics, 0, 0);
    }
    if (!page.nextName.empty()) {
        ComicsXml next;
        next.Load(page.nextName);
    }
}

void LoadMap()
{
    // The field reads map.xml as it is made; without an owner dialog it
    // keeps its tooltip field to itself.
    NMapField field(nullptr);
    for (int step = 0; step < 200; step++)
        field.Update();
    for (const counted::ptr<Dot>& dot : field.GetDots()) {
        field.MouseMove(dot->GetX(), dot->GetY());
        field.ShowDotTooltip(dot);
    }
}

// The manifest's groups and, per group, its ids with their kinds (the
// SetDefaults prefix applied), as the shipped file names them.
struct ManifestEntry {
    std::string group;
    std::string kind;
    std::wstring id;
};

std::vector<ManifestEntry> ManifestEntries(const std::string& text)
{
    std::vector<ManifestEntry> entries;
    pugi::xml_document document;
    document.load_string(text.c_str());
    for (pugi::xml_node group : document.child("ResourceManifest").children("Resources")) {
        std::string prefix;
        for (pugi::xml_node element : group.children()) {
            const std::string kind = element.name();
            if (kind == "SetDefaults")
                prefix = element.attribute("idprefix").value();
            else if (element.type() == pugi::node_element)
                entries.push_back({ group.attribute("id").value(), kind,
                                    Vela::ConvertToWString(prefix + element.attribute("id").value()) });
        }
    }
    return entries;
}

void LookUp(Vela::ResourceManager& manager, const ManifestEntry& entry)
{
    if (entry.kind == "Image")
        manager.GetImageThrow(entry.id);
    else if (entry.kind == "Font")
        manager.GetFontThrow(entry.id);
    else if (entry.kind == "Sound")
        manager.GetSoundThrow(entry.id);
    else if (entry.kind == "Music")
        manager.GetMusicThrow(entry.id);
    else if (entry.kind == "Movie")
        manager.GetMovieThrow(entry.id);
}

// A fresh manager reads the changed manifest, loads the group the change
// is in and looks up every id the shipped manifest gives that group.
void LoadManifest(const std::string& group)
{
    static const std::vector<ManifestEntry> entries = ManifestEntries(k3fuzz::ShippedFile("res/xml/resources.xml"));
    Vela::ResourceManager manager;
    if (!manager.ParseResourcesFile(L"res/xml/resources.xml"))
        return;
    manager.LoadResources(Vela::ConvertToWString(group));
    for (const ManifestEntry& entry : entries)
        if (entry.group == group)
            LookUp(manager, entry);
}

// The manifest group around an attribute path "/ResourceManifest[1]/Resources[n]/...".
std::string GroupOf(const std::string& shipped, const std::string& where)
{
    const std::string marker = "/Resources[";
    const size_t at = where.find(marker);
    if (at == std::string::npos)
        return "INIT";
    const int index = std::atoi(where.c_str() + at + marker.size());
    pugi::xml_document document;
    document.load_string(shipped.c_str());
    int seen = 0;
    for (pugi::xml_node group : document.child("ResourceManifest").children("Resources"))
        if (++seen == index)
            return group.attribute("id").value();
    return "INIT";
}

// --- Running one change ----------------------------------------------------

struct Target {
    std::string file; // below res/xml
    std::function<void(const Change*)> run;
};

std::vector<Target> Targets()
{
    std::vector<Target> targets;
    targets.push_back({ "globals.xml", [](const Change*) { PlayLevelWithGlobals(1); } });
    targets.push_back({ "broken.xml", [](const Change*) { PlayBrokenSchedule(); } });
    targets.push_back({ "levels/map.xml", [](const Change*) { LoadMap(); } });
    targets.push_back({ "levels/achievements.xml", [](const Change*) { LoadAchievements(); } });
    targets.push_back({ "levels/level_valley.xml", [](const Change*) { LoadValley(); } });
    for (const char* page :
         { "after_episode_comics_1", "after_episode_comics_1_2", "comics_01", "comics_02", "comics_03" }) {
        const std::string name = page;
        targets.push_back({ "comics/" + name + ".xml", [name](const Change*) { PlayComics(name); } });
    }
    targets.push_back({ "resources.xml", [](const Change* change) {
                           static const std::string shipped = k3fuzz::ShippedFile("res/xml/resources.xml");
                           LoadManifest(change ? GroupOf(shipped, change->where) : "INIT");
                       } });
    return targets;
}

// A content root of the child's own, so that children running side by side
// each read their own change: the folders again, the links and files copied.
std::string PrivateRootFor(pid_t pid)
{
    return std::filesystem::current_path().string() + "-child-" + std::to_string(pid);
}

void CopyRoot(const std::filesystem::path& from, const std::filesystem::path& to)
{
    namespace fs = std::filesystem;
    fs::create_directories(to);
    for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
        const fs::path target = to / entry.path().filename();
        if (entry.is_symlink())
            fs::create_symlink(fs::read_symlink(entry.path()), target);
        else if (entry.is_directory())
            CopyRoot(entry.path(), target);
        else
            fs::copy_file(entry.path(), target);
    }
}

void EnterPrivateRoot()
{
    const std::filesystem::path own = PrivateRootFor(getpid());
    CopyRoot(std::filesystem::current_path(), own);
    std::filesystem::current_path(own);
}

// In the child: the changed file in place, the game's reader, the exit code.
[[noreturn]] void RunChild(const Target& target, const std::string& text, const Change* change, const std::string& log)
{
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(out, 2);
    close(out);
    EnterPrivateRoot();
    k3fuzz::PutFile(ResPath(target.file), text);
    int code = kRanThrough;
    try {
        target.run(change);
    } catch (const k3fuzz::ContentRefused& refused) {
        std::fprintf(stderr, "refused: %s\n", refused.text.c_str());
        code = kRefused;
    } catch (const Vela::ResourceManagerException& error) {
        std::fprintf(stderr, "resource error: %s\n", error.what());
        code = kResourceError;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "exception: %s\n", error.what());
        code = kOtherException;
    }
    std::fflush(nullptr);
    _exit(code);
}

// The first line of the child's log that says what went wrong.
std::string Reason(const std::string& log)
{
    std::ifstream in(log);
    std::string first;
    for (std::string line; std::getline(in, line);) {
        if (line.find("runtime error") != std::string::npos || line.find("ERROR: AddressSanitizer") != std::string::npos ||
            line.find("exception: ") == 0 || line.find("terminate called") != std::string::npos ||
            line.find("SUMMARY:") == 0)
            return line;
        if (first.empty() && line.find("#") == std::string::npos)
            first = line;
    }
    return first;
}

struct Running {
    pid_t pid = 0;
    std::chrono::steady_clock::time_point started;
    std::string where;
    std::string value;
    std::string log;
};

class Runner {
public:
    explicit Runner(const std::string& folder) : folder(folder) {}

    void Start(const Target& target, const std::string& text, const Change* change)
    {
        while (running.size() >= kParallel)
            Reap(true);
        Running child;
        child.where = change ? change->where : "(unchanged)";
        child.value = change ? change->value : "";
        child.log = folder + "/run-" + std::to_string(serial++) + ".log";
        std::fflush(nullptr);
        child.pid = fork();
        if (child.pid == 0)
            RunChild(target, text, change, child.log);
        child.started = std::chrono::steady_clock::now();
        running.push_back(child);
        file = target.file;
    }

    void Drain()
    {
        while (!running.empty())
            Reap(true);
    }

    Outcome outcome;

private:
    void Reap(bool wait)
    {
        for (;;) {
            for (size_t at = 0; at < running.size(); at++)
                if (Check(running[at])) {
                    running.erase(running.begin() + static_cast<long>(at));
                    return;
                }
            if (!wait)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    bool Check(Running& child)
    {
        int status = 0;
        const pid_t done = waitpid(child.pid, &status, WNOHANG);
        if (done == 0) {
            if (std::chrono::steady_clock::now() - child.started < std::chrono::seconds(kTimeBoundSeconds))
                return false;
            // Where it hangs, for the finding's log (when a debugger is at hand).
            const std::string stacks = "timeout 60 gdb -batch -p " + std::to_string(child.pid) +
                                       " -ex 'thread apply all bt' >> " + child.log + " 2>&1";
            if (std::system(stacks.c_str()) != 0)
                std::fprintf(stderr, "no stacks of the hung child %d\n", static_cast<int>(child.pid));
            kill(child.pid, SIGKILL);
            waitpid(child.pid, &status, 0);
            std::error_code ignored;
            std::filesystem::remove_all(PrivateRootFor(child.pid), ignored);
            Finding(child, "over " + std::to_string(kTimeBoundSeconds) + " s");
            return true;
        }
        std::error_code ignored;
        std::filesystem::remove_all(PrivateRootFor(child.pid), ignored);
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (code == kRanThrough)
            outcome.ranThrough++;
        else if (code == kRefused)
            outcome.refused++;
        else if (code == kResourceError)
            outcome.resourceErrors++;
        else if (WIFSIGNALED(status))
            Finding(child, "signal " + std::to_string(WTERMSIG(status)) + ": " + Reason(child.log));
        else
            Finding(child, "exit " + std::to_string(code) + ": " + Reason(child.log));
        const bool keep = std::getenv("K3_MUTATE_KEEP_LOGS") != nullptr;
        if (!keep && (code == kRanThrough || code == kRefused || code == kResourceError))
            std::remove(child.log.c_str());
        return true;
    }

    void Finding(const Running& child, const std::string& what)
    {
        outcome.findings++;
        std::printf("FINDING %s %s=\"%s\" %s (log %s)\n", file.c_str(), child.where.c_str(), child.value.c_str(),
                    what.c_str(), child.log.c_str());
        std::fflush(stdout);
    }

    std::string folder;
    std::string file;
    std::vector<Running> running;
    int serial = 0;
};

void LoadEveryGroup()
{
    pugi::xml_document document;
    const std::string text = k3fuzz::ShippedFile("res/xml/resources.xml");
    document.load_string(text.c_str());
    for (pugi::xml_node group : document.child("ResourceManifest").children("Resources"))
        k3fuzz::LoadGroup(group.attribute("id").value());
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<Target> targets = Targets();
    std::vector<std::string> own;
    for (const Target& target : targets)
        own.push_back(ResPath(target.file));
    // The application object only for its globals; the fuzz host replaces
    // its media host, so fatal errors reach this program.
    new Vela::VelaAppBase();
    k3fuzz::StartContentRoot(own);
    for (const Target& target : targets)
        k3fuzz::PutFile(ResPath(target.file), k3fuzz::ShippedFile(ResPath(target.file)));
    k3fuzz::StartRendering(kWidth, kHeight);
    k3fuzz::StartLevelWorld();
    LoadEveryGroup();
    const char* logs = std::getenv("K3_MUTATE_LOGS");
    Runner runner(logs ? logs : (std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp")));
    Outcome total;
    for (const Target& target : targets) {
        if (argc > 1 && std::find(argv + 1, argv + argc, target.file) == argv + argc)
            continue;
        const std::string shipped = k3fuzz::ShippedFile(ResPath(target.file));
        pugi::xml_document document;
        document.load_string(shipped.c_str(), pugi::parse_default | pugi::parse_declaration | pugi::parse_comments);
        const std::vector<Change> changes = ChangesOf(document);
        runner.outcome = Outcome();
        runner.Start(target, Changed(shipped, nullptr), nullptr);
        for (const Change& change : changes)
            runner.Start(target, Changed(shipped, &change), &change);
        runner.Drain();
        // The shipped file back for the next target's runs.
        k3fuzz::PutFile(ResPath(target.file), shipped);
        const Outcome& got = runner.outcome;
        std::printf("%s: %zu changes: %d ran through, %d refused, %d resource errors, %d findings\n",
                    target.file.c_str(), changes.size(), got.ranThrough, got.refused, got.resourceErrors,
                    got.findings);
        std::fflush(stdout);
        total.ranThrough += got.ranThrough;
        total.refused += got.refused;
        total.resourceErrors += got.resourceErrors;
        total.findings += got.findings;
    }
    std::printf("total: %d ran through, %d refused, %d resource errors, %d findings\n", total.ranThrough,
                total.refused, total.resourceErrors, total.findings);
    std::fflush(stdout);
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::current_path(), ignored);
    // Not through the destructors: the media objects are the process's for good.
    _exit(total.findings > 0 ? 1 : 0);
}
