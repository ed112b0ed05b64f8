/*
 * One static call turns effect text into an EffectDescription; everything else is private working
 * state for that parse. The line number, the header flag and the emitter being filled carry over
 * from one line to the next. Words holds views, not copies, so the characters behind them must
 * outlive the call that uses them.
 */
#pragma once

#include "platform/particles/EffectDescription.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace SprayParticles {

// Reads the text of an effect file (format in platform/particles/README.md).
// Every fault throws CSprayException naming the line and what is wrong.
class EffectParser {
public:
    static EffectDescription Parse(std::string_view text);

private:
    using Words = std::vector<std::string_view>;

    void ParseLine(const Words& words);
    void ParseHeader(const Words& words);
    void ParseTexture(const Words& words);
    void BeginEmitter(const Words& words);
    void EndEmitter();
    void ParseEmitterKey(const Words& words);
    void CheckEmitter(const EmitterDescription& emitter) const;

    float Number(const Words& words, size_t index, float low, float high) const;
    uint32_t Count(const Words& words, size_t index, uint32_t high) const;
    uint32_t Colour(const Words& words, size_t index) const;
    void NeedWords(const Words& words, size_t count) const;
    [[noreturn]] void Fail(const std::string& what) const;

    EffectDescription effect;
    int line = 0;
    bool sawHeader = false;
    bool inEmitter = false;
    EmitterDescription emitter;
    // The transparent comparator lets a string_view be looked up without first building a
    // std::string.
    std::set<std::string, std::less<>> keysSeen;
};

} // namespace SprayParticles
