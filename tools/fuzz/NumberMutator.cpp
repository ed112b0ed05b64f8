#include "NumberMutator.h"

#include "game/board/levels/ContentNumberRules.h"

#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace k3fuzz {
namespace {

using Place = ContentNumberRules::Place;

// The places a level file or the template file writes numbers.
bool InLevelFiles(Place place)
{
    return place == Place::Settings || place == Place::GameValues || place == Place::Task || place == Place::Animals;
}

// The element a key of the place is added to.
const char* ElementOf(Place place)
{
    switch (place) {
    case Place::Settings:
        return "<settings ";
    case Place::Task:
        return "<task ";
    case Place::Animals:
        return "<animals ";
    default:
        return "<gamevalues ";
    }
}

// A rule's key as written ("repeat_count*" gets a number).
std::string KeyOf(const ContentNumberRules::Rule& rule, std::minstd_rand& random)
{
    std::string key = rule.key;
    if (!key.empty() && key.back() == '*')
        key.back() = static_cast<char>('1' + random() % 9);
    return key;
}

// Around the rule's limits, past the 32-bit ends, and no number at all.
std::string ValueFor(const ContentNumberRules::Rule& rule, std::minstd_rand& random)
{
    static const char* const kFixed[] = { "-1",         "0",   "2147483647", "-2147483648", "4294967296",
                                          "1e309",      "nan", "x",          "",            "0x7fffffff",
                                          "99999999999" };
    const long long least = static_cast<long long>(rule.least);
    const long long most = static_cast<long long>(rule.most);
    switch (random() % 4) {
    case 0:
        return kFixed[random() % (sizeof(kFixed) / sizeof(kFixed[0]))];
    case 1:
        return std::to_string(random() % 2 ? least - 1 : most + 1);
    case 2:
        return std::to_string(random() % 2 ? least : most);
    default:
        return std::to_string(least + static_cast<long long>(random() % static_cast<unsigned long long>(most - least + 1)));
    }
}

// The rule of a key in a level or the template file, if any.
const ContentNumberRules::Rule* LevelRule(std::string_view key)
{
    // A level file writes a few hundred keys thousands of times, and each
    // search of the rules reads them all four times: a key's answer is kept.
    // Fuzzed keys are endless, so the memory is let go once it grows large.
    static std::map<std::string, const ContentNumberRules::Rule*, std::less<>> known;
    if (const auto it = known.find(key); it != known.end())
        return it->second;
    const ContentNumberRules::Rule* found = nullptr;
    for (Place place : { Place::Settings, Place::GameValues, Place::Task, Place::Animals })
        if ((found = ContentNumberRules::Find(place, key)))
            break;
    if (known.size() >= 4096)
        known.clear();
    known.emplace(key, found);
    return found;
}

// Replaces one written value of a ruled key; false when none is written.
bool ReplaceValue(std::string& text, std::minstd_rand& random)
{
    std::vector<std::pair<size_t, const ContentNumberRules::Rule*>> found;
    const std::string_view view(text);
    for (size_t at = text.find("=\""); at != std::string::npos; at = text.find("=\"", at + 2)) {
        const size_t blank = text.rfind(' ', at);
        if (blank == std::string::npos || at - blank > 40)
            continue;
        if (const ContentNumberRules::Rule* rule = LevelRule(view.substr(blank + 1, at - blank - 1)))
            found.emplace_back(at + 2, rule);
    }
    if (found.empty())
        return false;
    const auto& [start, rule] = found[random() % found.size()];
    const size_t end = text.find('"', start);
    if (end == std::string::npos)
        return false;
    text.replace(start, end - start, ValueFor(*rule, random));
    return true;
}

// Adds a ruled key to an element of its place; false when there is none.
bool AddValue(std::string& text, std::minstd_rand& random)
{
    std::vector<const ContentNumberRules::Rule*> rules;
    for (const ContentNumberRules::Rule& rule : ContentNumberRules::All())
        if (InLevelFiles(rule.place))
            rules.push_back(&rule);
    const ContentNumberRules::Rule& rule = *rules[random() % rules.size()];
    const std::string element = ElementOf(rule.place);
    std::vector<size_t> places;
    for (size_t at = text.find(element); at != std::string::npos; at = text.find(element, at + 1))
        places.push_back(at + element.size());
    if (places.empty())
        return false;
    text.insert(places[random() % places.size()], KeyOf(rule, random) + "=\"" + ValueFor(rule, random) + "\" ");
    return true;
}

} // namespace

size_t MutateNumber(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    std::minstd_rand random(seed);
    std::string text(reinterpret_cast<const char*>(data), size);
    const bool changed = random() % 3 == 0 ? AddValue(text, random) : ReplaceValue(text, random);
    if (!changed || text.size() > maxSize)
        return 0;
    std::memcpy(data, text.data(), text.size());
    return text.size();
}

} // namespace k3fuzz
