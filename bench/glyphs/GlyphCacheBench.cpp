// The glyph caches of every TrueType font the game's manifest names, built
// as at start-up: once over the character set start-up makes (printable
// ASCII, the letters of both string tables and the Latin-1 and Cyrillic
// letters a player may type) and, as the peer, over the set without the
// typed letters. The last lines printed are both builds' times and page
// memory and the cost of the typed letters against the peer. Run from the
// source tree's root (it reads res/xml/).

#include "bench/support/BenchArguments.h"
#include "bench/support/FastestReporter.h"
#include "engine/text/KFontFile.h"
#include "engine/text/KTextCharacterSet.h"
#include "engine/text/KTrueText.h"
#include "framework/app/AppSettings.h"
#include "framework/app/VelaAppBase.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// (font file, point size) of every distinct TrueType font of the manifest.
std::vector<std::pair<std::string, int>> gameFonts()
{
    pugi::xml_document manifest;
    manifest.load_file("res/xml/resources.xml");
    std::set<std::pair<std::string, int>> fonts;
    for (pugi::xpath_node found : manifest.select_nodes("//Font")) {
        std::string path = found.node().attribute("path").as_string();
        if (path.find('/') == std::string::npos)
            path = kSystemFontsFolder + path;
        fonts.insert({ path, found.node().attribute("size").as_int(12) });
    }
    return { fonts.begin(), fonts.end() };
}

std::u16string languageLetters()
{
    Vela::AppSettings settings;
    settings.languageFiles = { L"res/xml/string_eng.xml" };
    settings.russianStrings = true;
    return settings.LanguageCharacters();
}

void useStartUpSet()
{
    Vela::VelaAppBase::SetTextCharacters(languageLetters());
}

void useSetWithoutTypedLetters()
{
    char16_t printable[0x7F - 0x20 + 1] = {};
    for (char16_t code = 0x20; code < 0x7F; code++)
        printable[code - 0x20] = code;
    const std::u16string language = languageLetters();
    const void* strings[] = { printable, language.c_str() };
    setTextCharacterSet(2, strings, K_ENC_UTF16_PAIRS);
}

// The glyphs cached and the page memory they keep.
struct Built {
    size_t glyphs = 0;
    size_t bytes = 0;
};
Built peerBuilt, gameBuilt;

// Every font made and its cache built.
Built buildAll(const std::vector<std::pair<std::string, int>>& fonts)
{
    Built built;
    for (const auto& [path, points] : fonts) {
        KTrueText face(path.c_str());
        face.setHeight(points);
        face.getHeight();
        const size_t side = size_t(face.getPageSide());
        built.bytes += size_t(face.getPageCount()) * side * side * 4;
        built.glyphs += face.getGlyphs().size() - 1;
    }
    return built;
}

// Every game font's cache built over the set that useSet makes.
void buildCaches(benchmark::State& state, void (*useSet)(), Built& built)
{
    useSet();
    const auto fonts = gameFonts();
    for (auto _ : state)
        built = buildAll(fonts);
}

void BM_CachesWithoutTypedLetters(benchmark::State& state)
{
    buildCaches(state, useSetWithoutTypedLetters, peerBuilt);
}

void BM_CachesOfStartUp(benchmark::State& state)
{
    buildCaches(state, useStartUpSet, gameBuilt);
}

BENCHMARK(BM_CachesWithoutTypedLetters)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_CachesOfStartUp)->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return k3bench::kBadArgument;
    k3bench::FastestReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double peer = reporter.fastestProcessor("BM_CachesWithoutTypedLetters");
    const double game = reporter.fastestProcessor("BM_CachesOfStartUp");
    std::printf("%zu fonts; without typed letters: %zu glyphs, %.1f ms, %.2f MiB of pages\n", gameFonts().size(),
                peerBuilt.glyphs, peer * 1000.0, double(peerBuilt.bytes) / (1 << 20));
    std::printf("start-up set: %zu glyphs, %.1f ms, %.2f MiB of pages\n", gameBuilt.glyphs, game * 1000.0,
                double(gameBuilt.bytes) / (1 << 20));
    const bool measured = peer > 0 && game > 0;
    if (measured)
        std::printf("start-up set / without typed letters: time %.2f, page memory %.2f\n", game / peer,
                    peerBuilt.bytes ? double(gameBuilt.bytes) / double(peerBuilt.bytes) : 0.0);
    else
        std::printf("start-up set / without typed letters: not measured (the filter left out a run)\n");
    benchmark::Shutdown();
    return measured ? 0 : 4;
}
