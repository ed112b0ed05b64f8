#pragma once

#include "tools/contentcheck/FaultList.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Vela {
class ResourceManager;
}

// What the content under the current folder defines, for the checks to look
// names up in: the manifest's ids and groups, each string table's keys, the
// dialog layouts and styles, the globals and the effect script, particle
// and comics files. Paths are relative to the content root.
class ContentIndex {
public:
    // The kinds of names content and code refer to. File is a path from the
    // content root; Any is a name whose kind only its user knows (resolved by
    // any of the others, or a group or a global).
    enum class Kind { Image, Sound, Music, Font, Text, Layout, Style, Script, Particle, Comics, File, Any };

    ContentIndex();
    ~ContentIndex();

    // Reads everything; false when the manifest or the language list cannot
    // be read (the faults say why), since nothing can be checked without.
    bool Load(FaultList& faults);

    // Adds a fault at where unless name resolves as kind.
    void Check(Kind kind, const std::string& where, const std::string& name, FaultList& faults) const;
    bool Has(Kind kind, const std::string& name) const;
    // Whether the manifest has a resource of any kind under the id.
    bool HasResource(const std::string& id) const;
    // "image", "sound" ... "name" (Any); false for another word.
    static bool KindFromWord(const std::string& word, Kind& kind);

    const Vela::ResourceManager& Manifest() const { return *manifest; }
    // "res/xml/string_eng.xml" and its keys, per language.
    const std::vector<std::pair<std::string, std::set<std::string>>>& StringTables() const { return stringTables; }

    static constexpr const char* kManifestPath = "res/xml/resources.xml";
    static constexpr const char* kDialogsPath = "res/xml/dialogs.xml";
    static constexpr const char* kScriptsFolder = "res/animations";
    static constexpr const char* kParticlesFolder = "res/fx";
    static constexpr const char* kComicsFolder = "res/xml/comics";

private:
    bool LoadManifest(FaultList& faults);
    bool LoadStringTables(FaultList& faults);
    void LoadDialogs(FaultList& faults);
    void LoadGlobals(FaultList& faults);
    static std::set<std::string> FileStems(const char* folder, const char* extension);
    bool InManifest(int type, const std::string& id) const;
    std::string Missing(Kind kind, const std::string& name) const;

    std::unique_ptr<Vela::ResourceManager> manifest;
    std::vector<std::pair<std::string, std::set<std::string>>> stringTables;
    std::set<std::string> layouts;
    std::set<std::string> styles;
    std::set<std::string> globals;
    std::set<std::string> scripts;
    std::set<std::string> particles;
    std::set<std::string> comics;
};
