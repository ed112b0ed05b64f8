#include "NumberMutator.h"

#include "game/board/levels/ContentNumberRules.h"

#include <algorithm>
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

// The element each place's numbers stand in, in a level file or the
// template file; an item's own attributes stand in both kinds of item.
struct Home {
    Place place;
    const char* element;
};
constexpr Home kHomes[] = {
    { Place::Settings, "settings" }, { Place::GameValues, "gamevalues" }, { Place::Task, "task" },
    { Place::Animals, "animals" },   { Place::Item, "template" },        { Place::Item, "item" },
    { Place::LevelItem, "item" },    { Place::Tile, "tile" },            { Place::Bounds, "bounds" },
};

// A rule's key as written ("repeat_count*" gets a number).
std::string KeyOf(const ContentNumberRules::Rule& rule, std::minstd_rand& random)
{
    std::string key = rule.key;
    if (!key.empty() && key.back() == '*')
        key.back() = static_cast<char>('1' + random() % 9);
    return key;
}

// Around the rule's limits, past the 32-bit ends, and no number at all.
std::string NumberFor(const ContentNumberRules::Rule& rule, std::minstd_rand& random)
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

// A point or a list gets a number of that kind in one of its places.
std::string ValueFor(const ContentNumberRules::Rule& rule, std::minstd_rand& random)
{
    const std::string number = NumberFor(rule, random);
    switch (rule.form) {
    case ContentNumberRules::Form::Point:
        return random() % 2 ? number + ";0" : "0;" + number;
    case ContentNumberRules::Form::List:
        return random() % 2 ? number : "1," + number;
    default:
        return number;
    }
}

// The rule of a key written in an element of a level or the template file, if any.
const ContentNumberRules::Rule* LevelRule(std::string_view element, std::string_view key)
{
    // A level file writes a few hundred keys thousands of times, and each
    // search of the rules reads them all: a key's answer is kept. Fuzzed
    // keys are endless, so the memory is let go once it grows large.
    static std::map<std::string, const ContentNumberRules::Rule*, std::less<>> known;
    std::string both = std::string(element) + ' ' + std::string(key);
    if (const auto it = known.find(both); it != known.end())
        return it->second;
    const ContentNumberRules::Rule* found = nullptr;
    for (const Home& home : kHomes)
        if (element == home.element && (found = ContentNumberRules::Find(home.place, key)))
            break;
    if (known.size() >= 4096)
        known.clear();
    known.emplace(std::move(both), found);
    return found;
}

// The name of the element whose attribute starts at `at`; empty outside a tag.
std::string_view ElementAt(std::string_view text, size_t at)
{
    const size_t open = text.rfind('<', at);
    if (open == std::string_view::npos || at - open > 4096 || text.find('>', open) < at)
        return {};
    const size_t end = text.find_first_of(" \t\r\n/>", open + 1);
    return text.substr(open + 1, std::min(end, at) - open - 1);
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
        const std::string_view key = view.substr(blank + 1, at - blank - 1);
        if (const ContentNumberRules::Rule* rule = LevelRule(ElementAt(view, blank), key))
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
    std::vector<std::pair<const ContentNumberRules::Rule*, const char*>> rules;
    for (const Home& home : kHomes)
        for (const ContentNumberRules::Rule& rule : ContentNumberRules::All())
            if (rule.place == home.place)
                rules.emplace_back(&rule, home.element);
    const auto& [rule, name] = rules[random() % rules.size()];
    const std::string element = std::string("<") + name + " ";
    std::vector<size_t> places;
    for (size_t at = text.find(element); at != std::string::npos; at = text.find(element, at + 1))
        places.push_back(at + element.size());
    if (places.empty())
        return false;
    text.insert(places[random() % places.size()], KeyOf(*rule, random) + "=\"" + ValueFor(*rule, random) + "\" ");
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
