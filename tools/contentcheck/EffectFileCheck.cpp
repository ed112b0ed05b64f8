/*
 * Puts the effect scripts and particle files through the readers of the game and turns what those
 * throw into faults. Run lists both folders, sorts the files and sends each to a check by its
 * extension. A script that loads is then read again as plain XML, to look up its pictures in the
 * index.
 */
#include "tools/contentcheck/EffectFileCheck.h"

#include "framework/util/XmlFile.h"
#include "platform/particles/CSprayException.h"
#include "platform/particles/EffectParser.h"
#include "tools/contentcheck/FatalAsException.h"
#include "toolkit/scripts/XmlEffect.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

void EffectFileCheck::Run(const ContentIndex& index, FaultList& faults)
{
    // A folder that cannot be opened gives no files here rather than an exception.
    std::error_code failure;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(ContentIndex::kScriptsFolder, failure))
        files.push_back(entry.path());
    for (const auto& entry : std::filesystem::directory_iterator(ContentIndex::kParticlesFolder, failure))
        files.push_back(entry.path());
    // Directory order is unspecified; sorting keeps the order of the faults the same from run to
    // run.
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& file : files) {
        if (file.extension() == ".xml")
            CheckScript(index, file.stem().string(), faults);
        else if (file.extension() == ".spray")
            CheckParticleFile(file.generic_string(), faults);
    }
}

void EffectFileCheck::CheckScript(const ContentIndex& index, const std::string& name, FaultList& faults)
{
    const std::string where = std::string(ContentIndex::kScriptsFolder) + "/" + name + ".xml";
    try {
        XmlEffect effect;
        effect.Load(name);
        effect.Prepare();
    } catch (const FatalAsException::ContentFatal& fatal) {
        faults.Add(where, fatal.what());
        // One fault is enough for a script the reader gives up on; its pictures are not looked at.
        return;
    }
    pugi::xml_document document;
    Vela::LoadXmlFile(document, where.c_str());
    for (pugi::xml_node action : document.child("animation").child("commands").children())
        if (std::string(action.attribute("type").value()) == "setimage")
            index.Check(ContentIndex::Kind::Image, where, action.attribute("to").value(), faults);
}

void EffectFileCheck::CheckParticleFile(const std::string& path, FaultList& faults)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // Tests whether the file opened. An empty file passes on to the parser, because inserting no
    // characters fails text, not in.
    if (!in) {
        faults.Add(path, "cannot be read");
        return;
    }
    try {
        SprayParticles::EffectParser::Parse(text.str());
    } catch (const SprayParticles::CSprayException& failure) {
        faults.Add(path, failure.GetExceptionMessage());
    }
}
