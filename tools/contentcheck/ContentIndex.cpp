/*
 * Collects the names the content defines and answers whether a given name is among them. Load
 * reads the manifest, the string tables, the dialogs and the globals, then lists the effect and
 * comics files by name. Missing does the lookup and answers in fault text, where an empty string
 * means found; Has tests that text and Check adds it to the faults, save for texts, which Check
 * looks up table by table itself. Load has to come before the lookups, because the manifest
 * pointer is null until then and is not tested before use.
 */
#include "tools/contentcheck/ContentIndex.h"

#include "framework/resources/ResourceManager.h"
#include "framework/util/StringUtils.h"
#include "framework/util/XmlFile.h"

#include <filesystem>

namespace {

using Kind = ContentIndex::Kind;

const std::map<std::string, Kind>& KindWords()
{
    // Built at the first call and shared by the later ones. "name" is the word for Any, so it does
    // not match its enumerator the way the others do.
    static const std::map<std::string, Kind> words = {
        { "image", Kind::Image },   { "sound", Kind::Sound },   { "music", Kind::Music },
        { "font", Kind::Font },     { "text", Kind::Text },     { "layout", Kind::Layout },
        { "style", Kind::Style },   { "script", Kind::Script }, { "particle", Kind::Particle },
        { "comics", Kind::Comics }, { "file", Kind::File },     { "name", Kind::Any },
    };
    return words;
}

// Reads an XML file, or says why it cannot be read.
bool ReadXml(pugi::xml_document& document, const std::string& path, FaultList& faults)
{
    pugi::xml_parse_result read = Vela::LoadXmlFile(document, path.c_str());
    if (!read)
        faults.Add(path, std::string(read.description()) + " at byte " + std::to_string(read.offset));
    return static_cast<bool>(read);
}

} // namespace

// Constructor and destructor are defined here because the header only forward-declares
// ResourceManager, and the unique_ptr needs the whole type to delete it.
ContentIndex::ContentIndex() = default;
ContentIndex::~ContentIndex() = default;

bool ContentIndex::Load(FaultList& faults)
{
    // Two results decide what is returned. A dialogs or globals file that fails adds its own fault
    // and leaves its sets empty, but the index still counts as usable.
    bool usable = LoadManifest(faults);
    // The call stands before the &&, so the string tables are read and their faults listed even
    // when the manifest has failed; the other way round it would be skipped.
    usable = LoadStringTables(faults) && usable;
    LoadDialogs(faults);
    LoadGlobals(faults);
    scripts = FileStems(kScriptsFolder, ".xml");
    particles = FileStems(kParticlesFolder, ".spray");
    comics = FileStems(kComicsFolder, ".xml");
    return usable;
}

bool ContentIndex::LoadManifest(FaultList& faults)
{
    // Made before parsing, so the pointer is set even when the parse fails.
    manifest = std::make_unique<Vela::ResourceManager>();
    if (manifest->ParseResourcesFile(Vela::ConvertToWString(kManifestPath)))
        return true;
    std::string problem = Vela::ConvertToString(manifest->GetErrorText());
    // A parser that gives no reason would leave the fault line with nothing after the path, hence
    // the words of our own.
    faults.Add(kManifestPath, problem.empty() ? "cannot be read" : problem);
    return false;
}

bool ContentIndex::LoadStringTables(FaultList& faults)
{
    pugi::xml_document languages;
    if (!ReadXml(languages, "res/xml/languages.xml", faults))
        return false;
    for (pugi::xml_node language : languages.child("languages").children("lang")) {
        std::string path = std::string("res/xml/") + language.attribute("filename").value();
        std::set<std::string> ids;
        pugi::xml_document table;
        if (ReadXml(table, path, faults))
            for (pugi::xml_node entry : table.child("Properties").children())
                ids.insert(entry.attribute("id").value());
        // A table that could not be read is still added, with no keys. It counts as a table for
        // the result below, and each text checked later is reported missing from it.
        stringTables.emplace_back(path, std::move(ids));
    }
    // A list that reads well but has no "lang" entries is a fault of its own: with no tables, a
    // text lookup would find nothing missing and accept any name.
    if (stringTables.empty())
        faults.Add("res/xml/languages.xml", "names no string table");
    return !stringTables.empty();
}

void ContentIndex::LoadDialogs(FaultList& faults)
{
    pugi::xml_document document;
    if (!ReadXml(document, kDialogsPath, faults))
        return;
    // Styles are known by their "name" attribute and dialogs by their "id". pugixml gives empty
    // nodes for missing ones, so a file without either section simply adds nothing.
    pugi::xml_node root = document.child("root");
    for (pugi::xml_node style : root.child("styles").children("style"))
        styles.insert(style.attribute("name").value());
    for (pugi::xml_node dialog : root.child("dialogs").children("dialog"))
        layouts.insert(dialog.attribute("id").value());
}

void ContentIndex::LoadGlobals(FaultList& faults)
{
    pugi::xml_document document;
    if (!ReadXml(document, "res/xml/globals.xml", faults))
        return;
    for (pugi::xml_node entry : document.child("globals").children())
        globals.insert(entry.attribute("id").value());
}

std::set<std::string> ContentIndex::FileStems(const char* folder, const char* extension)
{
    std::set<std::string> stems;
    // With an error code given, a folder that cannot be opened yields no entries instead of
    // throwing, so the set stays empty and each name looked up in it is reported. Subfolders are
    // not entered. A file "a/boom.xml" listed for ".xml" is kept as "boom".
    std::error_code failure;
    for (const auto& entry : std::filesystem::directory_iterator(folder, failure))
        if (entry.path().extension() == extension)
            stems.insert(entry.path().stem().string());
    return stems;
}

bool ContentIndex::KindFromWord(const std::string& word, Kind& kind)
{
    // An unknown word leaves kind as the caller had it.
    auto found = KindWords().find(word);
    if (found == KindWords().end())
        return false;
    kind = found->second;
    return true;
}

bool ContentIndex::InManifest(int type, const std::string& id) const
{
    // The type travels as an int because the header cannot name an enum nested in a class it only
    // forward-declares; here it is cast back. The manifest is asked with wide strings.
    return manifest->FindResource(static_cast<Vela::ResourceManager::ResType>(type), Vela::ConvertToWString(id));
}

bool ContentIndex::HasResource(const std::string& id) const
{
    using RM = Vela::ResourceManager;
    // Relies on the resource types being consecutive from kImage to kMovie. A type numbered
    // outside that range would not be searched.
    for (int type = RM::kImage; type <= RM::kMovie; type++)
        if (InManifest(type, id))
            return true;
    return false;
}

bool ContentIndex::Has(Kind kind, const std::string& name) const
{
    return Missing(kind, name).empty();
}

void ContentIndex::Check(Kind kind, const std::string& where, const std::string& name, FaultList& faults) const
{
    // Texts do not go through Missing, which stops at the first table lacking the key and so could
    // report one language at most.
    if (kind == Kind::Text) {
        // Each table on its own: a key only one language has is still a fault.
        for (const auto& [path, ids] : stringTables)
            if (!ids.count(name))
                faults.Add(where, "text id '" + name + "' is missing from " + path);
        return;
    }
    std::string problem = Missing(kind, name);
    if (!problem.empty())
        faults.Add(where, problem);
}

// Empty when the name resolves; otherwise the fault's words.
std::string ContentIndex::Missing(Kind kind, const std::string& name) const
{
    using RM = Vela::ResourceManager;
    const std::string quoted = "'" + name + "'";
    switch (kind) {
    case Kind::Image:
        return InManifest(RM::kImage, name) ? "" : "image id " + quoted + " is not in the resource manifest";
    case Kind::Sound:
        return InManifest(RM::kSound, name) ? "" : "sound id " + quoted + " is not in the resource manifest";
    case Kind::Music:
        return InManifest(RM::kMusic, name) ? "" : "music id " + quoted + " is not in the resource manifest";
    case Kind::Font:
        return InManifest(RM::kFont, name) ? "" : "font id " + quoted + " is not in the resource manifest";
    case Kind::Text:
        // The first table without the key decides the answer, so Has is true for a text only when
        // all the tables have it.
        for (const auto& [path, ids] : stringTables)
            if (!ids.count(name))
                return "text id " + quoted + " is missing from " + path;
        return "";
    case Kind::Layout:
        return layouts.count(name) ? "" : "layout " + quoted + " is not in " + kDialogsPath;
    case Kind::Style:
        return styles.count(name) ? "" : "style " + quoted + " is not in " + kDialogsPath;
    case Kind::Script:
        return scripts.count(name) ? ""
                                   : "effect script " + quoted + " has no file " + kScriptsFolder + "/" + name + ".xml";
    case Kind::Particle:
        return particles.count(name) ? ""
                                     : "particle effect " + quoted + " has no file " + kParticlesFolder + "/" + name
                                           + ".spray";
    case Kind::Comics:
        return comics.count(name) ? ""
                                  : "comics page " + quoted + " has no file " + kComicsFolder + "/" + name + ".xml";
    case Kind::File:
        // Asked of the disk at each call, not of a set filled by Load, and relative to the current
        // folder. A folder of that name does not count.
        return std::filesystem::is_regular_file(name) ? "" : "file '" + name + "' is not there";
    case Kind::Any:
        // Leaves the switch for the wider search below: a resource of any type, then a text, a
        // global or a resource group.
        break;
    }
    if (HasResource(name))
        return "";
    // Starts false when there are no tables; otherwise the loop would run zero times and each name
    // would pass as a text.
    bool text = !stringTables.empty();
    for (const auto& [path, ids] : stringTables)
        text = text && ids.count(name);
    // A group counts only when it holds at least one resource. A key that one of two tables has
    // leaves text false, and unless it is a global or a group it goes on to the loop below, which
    // reports the table it is missing from. That inner call cannot recurse further, since the Text
    // case returns from within the switch.
    if (text || globals.count(name) || manifest->GetGroupResourceCount(Vela::ConvertToWString(name)) > 0)
        return "";
    // Half a string key is the likelier fault than a stray name.
    for (const auto& [path, ids] : stringTables)
        if (ids.count(name))
            return Missing(Kind::Text, name);
    return quoted + " names no resource, resource group, text id or global";
}
