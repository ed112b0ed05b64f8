/*
 * Holds the string tables to the words a glossary file lays down. Run loads the glossary, where
 * ReadLine sorts its lines into terms and rules, then the texts of the levels, and then checks one
 * table after another as a map from key to text. The matching rests on Says, which compares folded
 * text and takes each word of a phrase as the beginning of a word. IsLetter knows lower case only,
 * so text has to pass through Folded before it is cut into words.
 */
#include "tools/contentcheck/GlossaryCheck.h"

#include "framework/util/StringUtils.h"
#include "framework/util/XmlFile.h"
#include "tools/contentcheck/ContentIndex.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

namespace {

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    // All blank: substr would throw when given npos as its start.
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::istringstream stream(text);
    std::string part;
    // Blank parts are kept between bars, where a cell's place gives its meaning, and dropped
    // between commas: "a||b" gives three cells, "a,,b" two phrases. A separator at the very end
    // opens no further part.
    while (std::getline(stream, part, separator))
        if (!Trimmed(part).empty() || separator == '|')
            parts.push_back(Trimmed(part));
    return parts;
}

std::vector<std::string> Words(const std::string& text)
{
    std::istringstream stream(text);
    std::vector<std::string> words;
    // A lone "-" is how a cell says it has no words.
    for (std::string word; stream >> word;)
        if (word != "-")
            words.push_back(word);
    return words;
}

bool IsLetter(wchar_t c)
{
    // The letter ё lies outside the range а to я in Unicode, so it is named on its own. The
    // apostrophe counts as a letter to keep "don't" one word; digits do not count.
    return (c >= L'a' && c <= L'z') || (c >= L'а' && c <= L'я') || c == L'ё' || c == L'\'';
}

// "res/xml/string_rus.xml" -> "rus".
std::string LanguageOf(const std::string& tablePath)
{
    const size_t start = tablePath.rfind("string_");
    const size_t end = tablePath.rfind(".xml");
    if (start == std::string::npos || end == std::string::npos || end < start)
        return std::string();
    // 7 is the length of "string_". In "res/xml/string_rus.xml" start is 8 and end is 18, so 18 -
    // 8 - 7 = 3 letters are taken from position 15.
    return tablePath.substr(start + 7, end - start - 7);
}

bool KeyMatches(const std::string& pattern, const std::string& key)
{
    // A final star matches any key that begins with what stands before it, so "*" alone matches
    // them all. A key shorter than the prefix compares as unequal.
    if (!pattern.empty() && pattern.back() == '*')
        return key.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
    return key == pattern;
}

std::wstring FirstWord(const std::wstring& folded)
{
    // Expects folded text: a capital would be skipped as no letter. Leading quotes, digits and
    // spaces are passed over, and a text without letters gives an empty word.
    size_t start = 0;
    while (start < folded.size() && !IsLetter(folded[start]))
        start++;
    size_t end = start;
    while (end < folded.size() && IsLetter(folded[end]))
        end++;
    return folded.substr(start, end - start);
}

bool EndsWith(const std::wstring& word, const std::wstring& ending)
{
    // The size test has to come first, since the subtraction would wrap round for a word shorter
    // than the ending.
    return word.size() >= ending.size() && word.compare(word.size() - ending.size(), ending.size(), ending) == 0;
}

// The tables write a line break as a backslash and "n": the word after it
// starts a word, as it does on screen, not a word after the letter "n".
std::wstring LineBreaksRead(std::wstring text)
{
    // Two characters become one, so the search goes on right behind the new line break.
    for (size_t at = text.find(L"\\n"); at != std::wstring::npos; at = text.find(L"\\n", at + 1))
        text.replace(at, 2, L"\n");
    return text;
}

// The cell's comma-separated phrases; none for "-".
std::vector<std::wstring> Phrases(const std::string& cell)
{
    std::vector<std::wstring> phrases;
    for (const std::string& phrase : Split(cell, ','))
        if (phrase != "-")
            phrases.push_back(Vela::ConvertToWString(phrase));
    return phrases;
}

bool Matches(const std::vector<std::string>& patterns, const std::string& key)
{
    return std::any_of(patterns.begin(), patterns.end(),
                       [&key](const std::string& pattern) { return KeyMatches(pattern, key); });
}

std::string Listed(const std::vector<std::string>& words)
{
    std::string list;
    for (const std::string& word : words)
        list += (list.empty() ? "" : " ") + word;
    return list;
}

// The folded words of a text, in order.
std::vector<std::wstring> FoldedWords(const std::wstring& text)
{
    std::vector<std::wstring> words;
    std::wstring word;
    // The added space closes the last word, which would otherwise be lost at the end of the text.
    // Digits belong to words here, unlike in IsLetter, so that figures come out as words of their
    // own.
    for (wchar_t c : GlossaryCheck::Folded(text) + L" ") {
        if (IsLetter(c) || (c >= L'0' && c <= L'9')) {
            word += c;
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    return words;
}

} // namespace

std::wstring GlossaryCheck::Folded(const std::wstring& text)
{
    std::wstring folded = text;
    // Replaces character for character, so the length stays the same. Capitals lie 32 below their
    // small letters in both A to Z and А to Я, but Ё does not; both its forms become е, so a word
    // matches with or without the dots. The curly apostrophe becomes the plain one.
    for (wchar_t& c : folded) {
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c + 32);
        else if (c >= L'А' && c <= L'Я')
            c = static_cast<wchar_t>(c + 32);
        else if (c == L'Ё' || c == L'ё')
            c = L'е';
        else if (c == L'’')
            c = L'\'';
    }
    return folded;
}

bool GlossaryCheck::Says(const std::wstring& text, const std::wstring& phrase)
{
    // The phrase "build up" is found in "Building up the house": "build" matches at 0, the rest
    // "ing" and the space are skipped, and "up" matches at 9. It is not found in "Rebuild", where
    // "build" does not start a word. The last stem may be followed by more letters, so endings are
    // free.
    const std::wstring folded = Folded(text);
    std::vector<std::wstring> stems;
    std::wistringstream parts(Folded(phrase));
    for (std::wstring stem; parts >> stem;)
        stems.push_back(stem);
    // Without stems nothing could fail in the loop below, and an empty phrase would be found in
    // any text that is not empty.
    if (stems.empty())
        return false;
    for (size_t start = 0; start < folded.size(); start++) {
        if (start > 0 && IsLetter(folded[start - 1]))
            continue;
        size_t at = start;
        bool all = true;
        for (size_t i = 0; i < stems.size() && all; i++) {
            // at cannot be past the end here: after a match it is at most the size of the text,
            // and after a mismatch the loop ends before using it again. A tail shorter than the
            // stem compares as unequal.
            all = folded.compare(at, stems[i].size(), stems[i]) == 0;
            at += stems[i].size();
            // The next stem begins the next word.
            while (all && i + 1 < stems.size() && at < folded.size() && IsLetter(folded[at]))
                at++;
            // Whatever stands between two words is passed over, punctuation and line breaks
            // included.
            while (all && i + 1 < stems.size() && at < folded.size() && !IsLetter(folded[at]))
                at++;
        }
        if (all)
            return true;
    }
    return false;
}

void GlossaryCheck::Run(const ContentIndex& index, const std::string& glossaryPath, FaultList& faults)
{
    GlossaryCheck check(glossaryPath, faults);
    // Load has already reported a glossary that does not open; without one there is nothing to
    // check against.
    if (!check.Load())
        return;
    // Read once for all the tables, as the levels name text keys and not the texts of a language.
    // CheckVerb is what uses them.
    check.levels = LevelTexts::Load();
    for (const auto& [tablePath, keys] : index.StringTables()) {
        pugi::xml_document document;
        if (!Vela::LoadXmlFile(document, tablePath.c_str()))
            continue; // reported when the index was made
        Table table;
        // Line breaks are decoded here, before any check sees the text. For an id that stands
        // twice, the later text replaces the earlier.
        for (const pugi::xml_node& entry : document.child("Properties").children("String"))
            table[entry.attribute("id").value()] = LineBreaksRead(Vela::ConvertToWString(entry.text().get()));
        check.CheckTable(tablePath, LanguageOf(tablePath), table);
    }
}

bool GlossaryCheck::Load()
{
    std::ifstream file(path);
    if (!file) {
        faults.Add(path, "cannot be read");
        return false;
    }
    for (std::string line; std::getline(file, line);) {
        if (Trimmed(line).empty() || Trimmed(line)[0] == '#')
            continue;
        const std::vector<std::string> cells = Split(line, '|');
        // A short line is reported and skipped while the rest is still read. ReadLine depends on
        // this test, as it reads the first three cells without asking.
        if (cells.size() < 3) {
            faults.Add(path, "a line of fewer than three cells: " + line);
            continue;
        }
        ReadLine(cells);
    }
    return true;
}

// "rule | <kind> | <language or -> | <keys or words> [| <phrases>]",
// "<term> | keys | <title or -> | <keys>"
// or "<term> | <language> | <name> | <says> | <never>".
void GlossaryCheck::ReadLine(const std::vector<std::string>& cells)
{
    if (cells[0] == "rule") {
        // An empty language makes the rule apply to all tables. The fourth cell is split at spaces
        // and the fifth at commas, so phrases may have several words and keys may not.
        rules.push_back({ cells[1], cells[2] == "-" ? std::string() : cells[2],
                          cells.size() > 3 ? Words(cells[3]) : std::vector<std::string>(),
                          cells.size() > 4 ? Phrases(cells[4]) : std::vector<std::wstring>() });
        return;
    }
    // The lines of one term must follow each other. An id that comes back after another term
    // starts a new Term, which knows nothing of the title, uses or phrases given before.
    if (terms.empty() || terms.back().id != cells[0])
        terms.push_back({ cells[0], {}, {}, {}, {}, {} });
    Term& term = terms.back();
    if (cells[1] == "keys") {
        term.title = cells[2] == "-" ? std::string() : cells[2];
        if (cells.size() > 3)
            term.uses = Words(cells[3]);
        return;
    }
    // The second cell is now a language code. Since "keys" and "rule" are tested first, neither
    // can serve as a language or a term.
    term.names[cells[1]] = Vela::ConvertToWString(cells[2]);
    // Column 3 fills says and column 4 never. The entry for a language is made with its first
    // phrase, so a missing cell or a "-" leaves none, and CheckTerm then skips that part.
    for (size_t column = 3; column < 5 && column < cells.size(); column++)
        for (const std::wstring& phrase : Phrases(cells[column]))
            (column == 3 ? term.says : term.never)[cells[1]].push_back(phrase);
}

void GlossaryCheck::CheckTable(const std::string& tablePath, const std::string& language, const Table& table)
{
    for (const Term& term : terms)
        CheckTerm(term, tablePath, language, table);
    // Terms need no such filter, because CheckTerm looks up the language in each of their maps.
    for (const Rule& rule : rules)
        if (rule.language.empty() || rule.language == language)
            CheckRule(rule, tablePath, language, table);
}

void GlossaryCheck::CheckTerm(const Term& term, const std::string& tablePath, const std::string& language,
                              const Table& table)
{
    // A key the table lacks reads as an empty text, so it says nothing and is reported like a text
    // without the word.
    auto text = [&table](const std::string& key) {
        auto found = table.find(key);
        return found == table.end() ? std::wstring() : found->second;
    };
    auto name = term.names.find(language);
    // Compared exactly, without folding: the title must have the glossary's capitals too.
    if (name != term.names.end() && !term.title.empty() && text(term.title) != name->second)
        faults.Add(tablePath, "'" + term.title + "' names " + term.id + " \"" + Vela::ConvertToString(text(term.title))
                   + "\", not the glossary's \"" + Vela::ConvertToString(name->second) + "\"");
    const auto says = term.says.find(language);
    // The empty list stands in when the language has no phrases, which keeps says->second from
    // being reached through the end iterator. One of the phrases is enough for a text to pass.
    for (const std::string& key : says == term.says.end() ? std::vector<std::string>() : term.uses) {
        bool said = false;
        for (const std::wstring& phrase : says->second)
            said = said || Says(text(key), phrase);
        if (!said)
            faults.Add(tablePath, "'" + key + "' speaks of " + term.id + " without the glossary's word for it (\""
                       + Vela::ConvertToString(name == term.names.end() ? std::wstring() : name->second) + "\")");
    }
    const auto never = term.never.find(language);
    if (never == term.never.end())
        return;
    // Goes over the whole table, not just the keys listed for the term: a forbidden word is a
    // fault wherever it turns up.
    for (const auto& [key, value] : table)
        for (const std::wstring& phrase : never->second)
            if (Says(value, phrase))
                faults.Add(tablePath, "'" + key + "' says \"" + Vela::ConvertToString(phrase) + "\" for " + term.id
                           + ": the glossary's word is \""
                           + Vela::ConvertToString(name == term.names.end() ? std::wstring() : name->second) + "\"");
}

void GlossaryCheck::CheckRule(const Rule& rule, const std::string& tablePath, const std::string& language,
                              const Table& table)
{
    if (rule.kind == "distinct") {
        // Takes each pair once, so three keys make three comparisons. Keys missing from the table
        // are passed over, and texts that differ only in capitals count as the same. The keys are
        // looked up as written here, so a star has no special meaning.
        for (size_t i = 0; i + 1 < rule.keys.size(); i++)
            for (size_t j = i + 1; j < rule.keys.size(); j++)
                if (table.count(rule.keys[i]) && table.count(rule.keys[j])
                    && Folded(table.at(rule.keys[i])) == Folded(table.at(rule.keys[j])))
                    faults.Add(tablePath, "'" + rule.keys[i] + "' and '" + rule.keys[j] + "' read the same, \""
                               + Vela::ConvertToString(table.at(rule.keys[i])) + "\", for different things");
        return;
    }
    // An unknown kind is met again for each table the rule applies to, but the line names the
    // glossary, so it stays the same and FaultList keeps it once.
    if (rule.kind == "mood")
        CheckMood(rule, tablePath, language, table);
    else if (rule.kind == "verb")
        CheckVerb(rule, tablePath, table);
    else if (rule.kind == "counted")
        CheckCounted(rule, tablePath, table);
    else
        faults.Add(path, "no rule '" + rule.kind + "'");
}

void GlossaryCheck::CheckMood(const Rule& rule, const std::string& tablePath, const std::string& language,
                              const Table& table)
{
    // Imperative: Russian "Почините", English "Repair" (no "To ...", no "...ing").
    for (const auto& [key, value] : table) {
        const bool ruled = Matches(rule.keys, key);
        const std::wstring verb = FirstWord(Folded(value));
        // An empty text gives an empty verb, so front() is never called on one. Texts that open
        // with a bracket are exempt.
        if (!ruled || verb.empty() || value.front() == L'(')
            continue;
        // Every language other than "rus" gets the English test.
        const bool imperative = language == "rus" ? EndsWith(verb, L"те") : verb != L"to" && !EndsWith(verb, L"ing");
        if (!imperative)
            faults.Add(tablePath, "'" + key + "' is no command (\"" + Vela::ConvertToString(value)
                       + "\"): task lines tell the player what to do");
    }
}

// A verb for one kind of work (repair, build up) on a level that asks for
// none of it sends the player to the wrong work, and a task line asking
// for another kind of work must not say it either.
void GlossaryCheck::CheckVerb(const Rule& rule, const std::string& tablePath, const Table& table)
{
    // Gives the first phrase the text contains, or an empty string, so the result serves both as
    // the answer and as the word to quote.
    auto said = [&](const std::string& key) {
        const auto found = table.find(key);
        for (const std::wstring& phrase : rule.phrases)
            if (found != table.end() && Says(found->second, phrase))
                return Vela::ConvertToString(phrase);
        return std::string();
    };
    std::set<std::string> taskLines;
    for (const LevelTexts::Level& level : levels) {
        // Has to come before the continue below, so that the second pass also sees the task lines
        // of levels that do set a ruled task.
        taskLines.insert(level.tasks.begin(), level.tasks.end());
        // One matching task is enough to allow the verb in all the texts of that level.
        if (std::any_of(level.tasks.begin(), level.tasks.end(),
                        [&rule](const std::string& task) { return Matches(rule.keys, task); }))
            continue;
        for (const std::string& key : level.shown)
            if (const std::string phrase = said(key); !phrase.empty())
                faults.Add(tablePath, "'" + key + "' says \"" + phrase + "\" on " + level.file
                           + ", which sets none of the tasks it belongs to (" + Listed(rule.keys) + ")");
    }
    // With the keys "fix_*" and the phrase "repair", a task line "wood_1" that says "Repair" is a
    // fault, while "fix_1" may say it. This holds whatever other tasks its level has.
    for (const std::string& key : taskLines)
        if (const std::string phrase = said(key); !phrase.empty() && !Matches(rule.keys, key))
            faults.Add(tablePath, "'" + key + "' says \"" + phrase + "\", the word of other tasks ("
                       + Listed(rule.keys) + ")");
}

// "Два золота" is no Russian: a mass noun is counted in units ("две
// единицы золота"), so a number word or figure never stands right before it.
void GlossaryCheck::CheckCounted(const Rule& rule, const std::string& tablePath, const Table& table)
{
    // For this kind of rule the keys cell holds number words, not text keys. They are folded
    // because they are compared with folded words.
    std::set<std::wstring> numbers;
    for (const std::string& word : rule.keys)
        numbers.insert(Folded(Vela::ConvertToWString(word)));
    auto isNumber = [&numbers](const std::wstring& word) {
        // all_of is true for an empty word, but FoldedWords gives none. A mix such as "2x" is no
        // figure.
        const bool figure = std::all_of(word.begin(), word.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
        return figure || numbers.count(word) > 0;
    };
    for (const auto& [key, value] : table) {
        const std::vector<std::wstring> words = FoldedWords(value);
        // In "Соберите 2 золота" with the noun "золот", "2" is a number and the next word begins
        // with the stem, so it is a fault; in "2 единицы золота" the unit stands between them. A
        // noun is tried on a single word, so it must be a single stem. Writing i + 1 < size()
        // keeps an empty text from wrapping below zero.
        for (size_t i = 0; i + 1 < words.size(); i++)
            for (const std::wstring& noun : rule.phrases)
                if (isNumber(words[i]) && Says(words[i + 1], noun))
                    faults.Add(tablePath, "'" + key + "' counts \""
                               + Vela::ConvertToString(words[i] + L" " + words[i + 1]) + "\": count it in units");
    }
}
