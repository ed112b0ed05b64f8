#pragma once

#include "tools/contentcheck/FaultList.h"
#include "tools/contentcheck/LevelTexts.h"

#include <map>
#include <string>
#include <vector>

class ContentIndex;

// Holds the string tables to the game's glossary (glossary.txt): each term
// has one name per language, said by the item's tooltip title and by the
// tutorial steps and tasks that speak of it, and the words it replaced are
// used by no text; task lines keep one grammatical mood per language,
// texts that name different things on one tooltip differ, a verb for one
// kind of work is said only on levels that ask for that work, and mass
// nouns are counted in units.
class GlossaryCheck {
public:
    static void Run(const ContentIndex& index, const std::string& glossaryPath, FaultList& faults);

    // Lower case (Latin and Cyrillic, with "ё" read as "е"), for comparing
    // words the way a reader does.
    static std::wstring Folded(const std::wstring& text);
    // Whether some words of the text begin with each of the stems of the
    // phrase in turn ("станци водолазн" is said by "станцию водолазного").
    static bool Says(const std::wstring& text, const std::wstring& phrase);

private:
    struct Term {
        std::string id;
        std::map<std::string, std::wstring> names;                     // language -> the name
        std::map<std::string, std::vector<std::wstring>> says, never; // language -> phrases
        std::string title;                                           // the key showing the name, or empty
        std::vector<std::string> uses;                               // keys that must say the term
    };
    struct Rule {
        std::string kind; // "mood", "distinct", "verb" or "counted"
        std::string language;
        std::vector<std::string> keys;     // "counted": the number words
        std::vector<std::wstring> phrases; // "verb": its words; "counted": the nouns
    };
    using Table = std::map<std::string, std::wstring>; // key -> text

    GlossaryCheck(std::string path, FaultList& faults) : path(std::move(path)), faults(faults) {}
    bool Load();
    void ReadLine(const std::vector<std::string>& cells);
    void CheckTable(const std::string& tablePath, const std::string& language, const Table& table);
    void CheckTerm(const Term& term, const std::string& tablePath, const std::string& language, const Table& table);
    void CheckRule(const Rule& rule, const std::string& tablePath, const std::string& language, const Table& table);
    void CheckMood(const Rule& rule, const std::string& tablePath, const std::string& language, const Table& table);
    void CheckVerb(const Rule& rule, const std::string& tablePath, const Table& table);
    void CheckCounted(const Rule& rule, const std::string& tablePath, const Table& table);

    std::string path;
    FaultList& faults;
    std::vector<Term> terms;
    std::vector<Rule> rules;
    std::vector<LevelTexts::Level> levels;
};
