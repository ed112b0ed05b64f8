/*
 * Turns the text of an effect file into an EffectDescription, one line at a time. Two flags route
 * each line's words: until the header is seen the line must be the header, inside an emitter it is
 * a key or "end", and otherwise it opens a texture or an emitter. Textures go straight into the
 * result, while an emitter is gathered in a scratch member and joins the result only after its
 * checks at "end". The first problem throws a CSprayException, so a caller never receives a
 * half-read description.
 */
#include "platform/particles/EffectParser.h"

#include "platform/particles/CSprayException.h"
#include "platform/particles/SpriteGenerator.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace SprayParticles {

namespace {

// Caps on what one file can ask for: 16 textures of 256 x 256 x 4 bytes come to 4 MiB of pixels at
// most. Some messages below spell out 32 and 256 as text, so change them together with these.
constexpr size_t kMaxTextures = 16;
constexpr size_t kMaxEmitters = 32;
constexpr size_t kMaxNameLength = 32;
constexpr uint32_t kMaxTextureSize = 256;
constexpr uint32_t kMaxParticles = 10000;

// The words are views into the given text, not copies, so they are valid only while that text
// lives. A blank or comment-only line gives an empty list.
std::vector<std::string_view> SplitWords(std::string_view text)
{
    // A '#' starts a comment even in the middle of a word: "disc#big" leaves "disc".
    const size_t hash = text.find('#');
    if (hash != std::string_view::npos)
        text = text.substr(0, hash);
    std::vector<std::string_view> words;
    size_t pos = 0;
    while (pos < text.size()) {
        // Counting '\r' as a blank lets files with CRLF line ends parse the same way.
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\r'))
            pos++;
        const size_t start = pos;
        while (pos < text.size() && text[pos] != ' ' && text[pos] != '\t' && text[pos] != '\r')
            pos++;
        if (pos > start)
            words.push_back(text.substr(start, pos - start));
    }
    return words;
}

// Makes file content fit for a message: at most 40 bytes, with each byte outside printable ASCII
// shown as '?'.
std::string Printable(std::string_view word)
{
    std::string out;
    for (char c : word.substr(0, 40))
        out += (c >= 0x20 && c < 0x7F) ? c : '?';
    return out;
}

// A word in quotes, as the messages show it. Built step by step: GCC 12
// at -O3 warns falsely (restrict) about a one-character literal added to
// a temporary string.
std::string Quoted(std::string_view word)
{
    std::string out(1, '"');
    out += Printable(word);
    out += '"';
    return out;
}

bool IsPlainName(std::string_view name)
{
    if (name.empty() || name.size() > kMaxNameLength)
        return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

EffectDescription EffectParser::Parse(std::string_view text)
{
    EffectParser parser;
    size_t pos = 0;
    // The <= gives empty text one pass as well. On the last line end is text.size(), so pos
    // becomes one more than the size and the loop stops.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        // Counted before blank lines are skipped, so the numbers in messages match those of a text
        // editor.
        parser.line++;
        const Words words = SplitWords(text.substr(pos, end - pos));
        if (!words.empty())
            parser.ParseLine(words);
        pos = end + 1;
    }
    // These three faults show only once the whole text is read, so they are thrown without a line
    // number.
    if (!parser.sawHeader)
        throw CSprayException("the file is not an effect file (it must start with \"spray 1\")");
    if (parser.inEmitter)
        throw CSprayException("emitter \"" + parser.emitter.name + "\" has no \"end\"");
    if (parser.effect.emitters.empty())
        throw CSprayException("the file has no emitter");
    // The move is needed because a member of a local object is not moved implicitly on return;
    // without it all the vectors would be copied.
    return std::move(parser.effect);
}

void EffectParser::ParseLine(const Words& words)
{
    if (!sawHeader)
        return ParseHeader(words);
    // Tested before the top-level words, because "texture" means something else inside an emitter:
    // there it picks a texture instead of defining one.
    if (inEmitter)
        return words[0] == "end" ? EndEmitter() : ParseEmitterKey(words);
    if (words[0] == "texture")
        return ParseTexture(words);
    if (words[0] == "emitter")
        return BeginEmitter(words);
    Fail("unknown word \"" + Printable(words[0]) + "\" (expected \"texture\" or \"emitter\")");
}

// Accepts only the two words "spray 1". Another version, such as "spray 2", gets its own message,
// so it is not mistaken for a foreign file.
void EffectParser::ParseHeader(const Words& words)
{
    if (words.size() != 2 || words[0] != "spray")
        Fail("the file is not an effect file (it must start with \"spray 1\")");
    if (words[1] != "1")
        Fail("format version " + Printable(words[1]) + " is not supported (only 1)");
    sawHeader = true;
}

void EffectParser::ParseTexture(const Words& words)
{
    if (words.size() != 4)
        Fail("\"texture\" needs a name, a size and a shape");
    if (effect.textures.size() == kMaxTextures)
        Fail("more than " + std::to_string(kMaxTextures) + " textures");
    TextureDescription texture;
    texture.name = std::string(words[1]);
    if (!IsPlainName(words[1]))
        Fail("texture name \"" + Printable(words[1]) + "\" is not a plain name of at most 32 letters, digits, _ or -");
    // Names must be unique because emitters refer to textures by name.
    for (const auto& other : effect.textures)
        if (other.name == texture.name)
            Fail("texture \"" + texture.name + "\" is defined twice");
    // Count enforces only the upper limit, so sizes 0 and 1 are turned away by the next test.
    texture.size = Count(words, 2, kMaxTextureSize);
    if (texture.size < 2)
        Fail("texture size " + std::to_string(texture.size) + " is outside 2..256");
    texture.shape = std::string(words[3]);
    if (!SpriteGenerator::IsShape(texture.shape))
        Fail("unknown texture shape \"" + Printable(words[3]) + "\" (glow, disc, ring, spark, puff or flame)");
    effect.textures.push_back(std::move(texture));
}

void EffectParser::BeginEmitter(const Words& words)
{
    if (words.size() != 2 || !IsPlainName(words[1]))
        Fail("\"emitter\" needs one plain name of at most 32 letters, digits, _ or -");
    if (effect.emitters.size() == kMaxEmitters)
        Fail("more than " + std::to_string(kMaxEmitters) + " emitters");
    for (const auto& other : effect.emitters)
        if (other.name == words[1])
            Fail("emitter \"" + other.name + "\" is defined twice");
    // Starts from the defaults so that nothing carries over from the emitter before. The texture
    // index is set to -1, since its default of 0 would pass for the first texture and hide a
    // missing "texture" key.
    emitter = EmitterDescription{};
    emitter.name = std::string(words[1]);
    emitter.texture = -1;
    keysSeen.clear();
    inEmitter = true;
}

// Checks before storing, so the result holds only emitters that passed. A failure here is reported
// at the line of "end", not at the key that caused it.
void EffectParser::EndEmitter()
{
    CheckEmitter(emitter);
    effect.emitters.push_back(emitter);
    inEmitter = false;
}

// Every branch calls NeedWords before reading a value, because Number, Count and Colour index the
// words without a bounds check. Keys can come in any order; rules that involve several keys wait
// for CheckEmitter.
void EffectParser::ParseEmitterKey(const Words& words)
{
    const std::string_view key = words[0];
    // insert reports false when the key is already in the set, so a repeated key fails instead of
    // replacing the earlier value.
    if (!keysSeen.insert(std::string(key)).second)
        Fail(Quoted(key) + " is given twice");
    if (key == "texture") {
        NeedWords(words, 2);
        // Only textures defined earlier in the file are found. The stored index stays right
        // because textures are only ever appended.
        for (size_t i = 0; i < effect.textures.size(); i++)
            if (effect.textures[i].name == words[1])
                emitter.texture = static_cast<int>(i);
        if (emitter.texture < 0)
            Fail("texture \"" + Printable(words[1]) + "\" is not defined above");
    } else if (key == "blend") {
        NeedWords(words, 2);
        if (words[1] != "alpha" && words[1] != "add")
            Fail("blend must be \"alpha\" or \"add\"");
        emitter.blend = words[1] == "add" ? BlendKind::Additive : BlendKind::Alpha;
    } else if (key == "rate") {
        NeedWords(words, 2);
        emitter.rate = Number(words, 1, 0.0f, 10000.0f);
    } else if (key == "burst") {
        NeedWords(words, 2);
        emitter.burst = Count(words, 1, kMaxParticles);
    } else if (key == "duration") {
        NeedWords(words, 2);
        emitter.duration = Number(words, 1, 0.0f, 3600.0f);
    } else if (key == "max") {
        NeedWords(words, 2);
        emitter.max = Count(words, 1, kMaxParticles);
    } else if (key == "life") {
        NeedWords(words, 3);
        // A braced list is evaluated left to right, so when both numbers are bad the message is
        // about the first.
        emitter.life = { Number(words, 1, 0.01f, 60.0f), Number(words, 2, 0.01f, 60.0f) };
    } else if (key == "speed") {
        NeedWords(words, 3);
        emitter.speed = { Number(words, 1, 0.0f, 5000.0f), Number(words, 2, 0.0f, 5000.0f) };
    } else if (key == "angle") {
        NeedWords(words, 3);
        emitter.direction = Number(words, 1, -360.0f, 360.0f);
        emitter.spread = Number(words, 2, 0.0f, 360.0f);
    } else if (key == "gravity") {
        NeedWords(words, 3);
        emitter.gravityX = Number(words, 1, -5000.0f, 5000.0f);
        emitter.gravityY = Number(words, 2, -5000.0f, 5000.0f);
    } else if (key == "drag") {
        NeedWords(words, 2);
        emitter.drag = Number(words, 1, 0.0f, 50.0f);
    } else if (key == "area") {
        NeedWords(words, 2);
        emitter.area = Number(words, 1, 0.0f, 2000.0f);
    } else if (key == "size") {
        NeedWords(words, 3);
        emitter.size = { Number(words, 1, 0.0f, 1024.0f), Number(words, 2, 0.0f, 1024.0f) };
    } else if (key == "turn") {
        NeedWords(words, 3);
        emitter.turn = { Number(words, 1, -360.0f, 360.0f), Number(words, 2, -360.0f, 360.0f) };
    } else if (key == "spin") {
        NeedWords(words, 3);
        emitter.spin = { Number(words, 1, -3600.0f, 3600.0f), Number(words, 2, -3600.0f, 3600.0f) };
    } else if (key == "colour") {
        NeedWords(words, 3);
        emitter.colourStart = Colour(words, 1);
        emitter.colourEnd = Colour(words, 2);
    } else {
        Fail("unknown emitter key \"" + Printable(key) + "\"");
    }
}

void EffectParser::CheckEmitter(const EmitterDescription& e) const
{
    const std::string which = "emitter \"" + e.name + "\"";
    if (e.texture < 0)
        Fail(which + " has no \"texture\"");
    // Asked of the keys seen rather than the values, since the default life of 0..0 would pass the
    // range test below.
    if (!keysSeen.contains("life"))
        Fail(which + " has no \"life\"");
    // Catches both a missing "max" and an explicit 0.
    if (e.max == 0)
        Fail(which + " needs \"max\" of at least 1");
    // Size is left out on purpose of meaning: it runs from start to end, so a shrinking 8 to 0 is
    // valid.
    if (e.life.low > e.life.high || e.speed.low > e.speed.high || e.spin.low > e.spin.high
        || e.turn.low > e.turn.high)
        Fail(which + ": a range's first number is above its second");
    // An effect that never makes a particle never ends by itself, and its
    // owner would keep it for ever.
    if (e.rate <= 0.0f && e.burst == 0)
        Fail(which + " never makes a particle (give \"rate\" or \"burst\")");
    // A steady emitter must always have one particle alive, or the effect
    // playing it would take the gap for its end.
    if (e.rate > 0.0f && e.duration == 0.0f && e.rate * e.life.low < 1.0f)
        Fail(which + ": rate x shortest life must be at least 1 so it never runs dry");
}

// The whole word must be a number, so "5px" fails. from_chars ignores the locale, so the decimal
// point is always '.', and it accepts "inf" and "nan", which is why isfinite is tested. Both
// limits are inclusive.
float EffectParser::Number(const Words& words, size_t index, float low, float high) const
{
    const std::string_view word = words[index];
    float value = 0.0f;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc{} || end != word.data() + word.size() || !std::isfinite(value))
        Fail(Quoted(word) + " is not a number");
    if (value < low || value > high) {
        char range[64];
        std::snprintf(range, sizeof range, "%g..%g", static_cast<double>(low), static_cast<double>(high));
        Fail(Quoted(words[0]) + " value " + Printable(word) + " is outside " + range);
    }
    return value;
}

uint32_t EffectParser::Count(const Words& words, size_t index, uint32_t high) const
{
    const std::string_view word = words[index];
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // Comes first so that a number too big for 32 bits is reported as above the limit, not as
    // malformed. A minus sign is not accepted for an unsigned type, so "-1" ends in the second
    // message.
    if (error == std::errc::result_out_of_range || (error == std::errc{} && value > high))
        Fail(Quoted(words[0]) + " value " + Printable(word) + " is above " + std::to_string(high));
    if (error != std::errc{} || end != word.data() + word.size())
        Fail(Quoted(word) + " is not a whole number");
    return value;
}

uint32_t EffectParser::Colour(const Words& words, size_t index) const
{
    const std::string_view word = words[index];
    uint32_t rgba = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), rgba, 16);
    // The length test is needed because from_chars would also take fewer digits, such as "FFF".
    if (word.size() != 8 || error != std::errc{} || end != word.data() + word.size())
        Fail("colour \"" + Printable(word) + "\" is not eight hex digits RRGGBBAA");
    // Moves alpha from the lowest byte to the highest, RRGGBBAA to AARRGGBB: FF800040 becomes
    // 0x40FF8000.
    return (rgba >> 8) | (rgba << 24);
}

// The count includes the key itself, so the message names one less: count 3 reads "needs 2
// values".
void EffectParser::NeedWords(const Words& words, size_t count) const
{
    if (words.size() != count)
        Fail("\"" + Printable(words[0]) + "\" needs " + std::to_string(count - 1) + (count == 2 ? " value" : " values"));
}

// Always throws, and callers rely on that: they carry on after a failed test without returning.
void EffectParser::Fail(const std::string& what) const
{
    throw CSprayException("line " + std::to_string(line) + ": " + what);
}

} // namespace SprayParticles
