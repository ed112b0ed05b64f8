/*
 * Turns C++ source text into a table of content names, one place per kind and name. The Lexer cuts
 * a text into string literals and "kName" identifiers, each tagged with the innermost open call
 * and the name being assigned to. A first pass over the files records which literal each constant
 * holds, and a second sends the literals, and the constants passed to calls, through Classify,
 * which settles a kind and stores it with Add. Exclusions do not affect what is stored: they are
 * applied when the uses are read out, so UnusedExclusions can compare them with everything found.
 */
#include "tools/contentcheck/scan/CodeNameScan.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace {

// The calls that take a content name, by what the name is.
const std::map<std::string, std::string>& SinkKinds()
{
    // The key is the bare word before the parenthesis, so the object or class in front makes no
    // difference: a.Load("x") and B::Load("x") both look up "Load".
    static const std::map<std::string, std::string> sinks = {
        { "GetImageById", "image" },      { "GetImageByWideId", "image" },   { "SetImageById", "image" },
        { "Picture", "image" },           { "GetSoundById", "sound" },       { "PlayByName", "sound" },
        { "PlayCycled", "sound" },        { "StopCycled", "sound" },         { "GetFontById", "font" },
        { "GetFontByWideId", "font" },    { "GetStringById", "text" },       { "GetStringByWideId", "text" },
        { "GetText", "text" },            { "Load", "script" },              { "MakeParticle", "particle" },
        { "CreateBoardParticle", "particle" }, { "MakeComet", "particle" },  { "AddSprayEffect", "particle" },
        { "SetEffect", "particle" },      { "StartedEffect", "particle" },   { "CreateSprayEffect", "particle" },
        { "Make", "particle" },           { "Start", "particle" },           { "OpenComics", "comics" },
    };
    return sinks;
}

bool Matches(const std::string& text, const char* pattern)
{
    // regex_match needs the whole text to fit, so the patterns passed in carry no anchors, and one
    // stray space or dot is enough to refuse a text.
    return std::regex_match(text, std::regex(pattern));
}

// An upper-case id with at least one underscore, not a prefix ("GAME_TIP_").
bool IdShaped(const std::string& text)
{
    // "GAME_OVER" fits; "GAME" has no underscore part, and "GAME_TIP_" fails because each
    // underscore must be followed by a letter or digit.
    return Matches(text, "[A-Z][A-Z0-9]*(_[A-Z0-9]+)+");
}

std::string KindByPrefix(const std::string& text)
{
    // rfind with position 0 can match at the start only, so it is a plain "starts with" test.
    for (const char* prefix : { "IMG_", "IMAGE_" })
        if (text.rfind(prefix, 0) == 0)
            return "image";
    for (const char* prefix : { "SND_", "SOUND_" })
        if (text.rfind(prefix, 0) == 0)
            return "sound";
    for (const char* prefix : { "FONT_", "LFONT_" })
        if (text.rfind(prefix, 0) == 0)
            return "font";
    // Empty means the prefix tells nothing, and Classify goes on to the call or the assigned name.
    return std::string();
}

// Whether a literal can be a name of that kind: files are plain names, and
// a particle file's name is capitalised; others are single words.
bool FitsKind(const std::string& kind, const std::string& text)
{
    // A name cut at an underscore is a prefix or a suffix the code completes.
    if (text.empty() || text.front() == '_' || text.back() == '_')
        return false;
    if (kind == "script" || kind == "comics")
        return Matches(text, "[a-z0-9_]+");
    if (kind == "particle")
        return Matches(text, "[A-Z][A-Za-z0-9_]*");
    // This keeps ordinary sentences out: GetText("Press start") has a space and is not taken for a
    // text key.
    return Matches(text, "[A-Za-z0-9_]+");
}

bool IsConstantName(const std::string& name)
{
    // The size test comes first so that a lone "k" does not reach name[1]. "kLayout" passes, "key"
    // does not.
    return name.size() > 1 && name[0] == 'k' && std::isupper(static_cast<unsigned char>(name[1]));
}

// "game/items/Tree.cpp" -> "game/items/Tree": a class's header and source
// share their constants.
std::string Stem(const std::string& where)
{
    std::string path = where.substr(0, where.find(':'));
    size_t dot = path.rfind('.');
    return dot == std::string::npos ? path : path.substr(0, dot);
}

bool IsIdentifierChar(char c)
{
    // Digits count, so a number is read as a word as well. The cast is needed because isalnum is
    // undefined for negative char values.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Walks C++ text: skips comments, character literals and #include lines,
// and hands out string literals and identifiers with the call around them.
class Lexer {
public:
    // A token is either a string literal or, with literal false, a "kName" identifier; other words
    // leave no token and serve as context for later ones.
    struct Token {
        bool literal = false;
        std::string text;
        int line = 1;
        std::string call;
        std::string assignedTo;
    };

    // The text is held by reference, so the source must outlive the lexer.
    explicit Lexer(const std::string& source) : text(source) {}

    std::vector<Token> Run()
    {
        // Each Step has to move the position forward, or this loop would not end. The position is
        // not reset, so a lexer is good for one run.
        while (at < text.size())
            Step();
        return tokens;
    }

private:
    void Step()
    {
        char c = text[at];
        if (c == '\n') {
            line++;
            at++;
            lineStart = true;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            at++;
        } else if (lineStart && c == '#') {
            Directive();
        } else if (text.compare(at, 2, "//") == 0) {
            // The line end itself is left in place, so that the next Step counts it and sets
            // lineStart again.
            SkipTo("\n", false);
        } else if (text.compare(at, 2, "/*") == 0) {
            SkipTo("*/", true);
        } else if (c == '"') {
            StringLiteral();
        } else if (c == '\'') {
            CharLiteral();
        } else if (IsIdentifierChar(c)) {
            Word();
        } else {
            Punctuation(c);
        }
        // Tests the character this step began with: blanks keep lineStart, so an indented '#'
        // still opens a directive, while anything else ends the line's start.
        if (!std::isspace(static_cast<unsigned char>(c)))
            lineStart = false;
    }

    void Directive()
    {
        size_t end = text.find('\n', at);
        std::string directive = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (directive.find("include") != std::string::npos) {
            at = end == std::string::npos ? text.size() : end;
            return;
        }
        // For other directives just the '#' is passed over, so names in the body of a #define are
        // still read.
        at++;
    }

    void SkipTo(const char* end, bool pastEnd)
    {
        size_t found = text.find(end, at + 2);
        size_t stop = found == std::string::npos ? text.size() : found + (pastEnd ? std::string(end).size() : 0);
        const auto begin = text.begin();
        // The skipped text does not pass through Step, so its line ends are counted here;
        // otherwise every later place would be reported too high up in the file.
        line += static_cast<int>(std::count(begin + static_cast<long>(at), begin + static_cast<long>(stop), '\n'));
        at = stop;
    }

    void StringLiteral()
    {
        // "L", "u8", "R" and the like are the literal's prefix.
        static const std::set<std::string> prefixes = { "L", "u", "U", "u8", "R", "LR", "uR", "UR", "u8R" };
        // The word must touch the quote. With a blank between them, lastWordEnd differs from the
        // quote's position and the word is no prefix.
        bool prefixed = lastWordEnd == at && prefixes.count(lastWord);
        bool raw = prefixed && lastWord.back() == 'R';
        std::string value;
        int startLine = line;
        if (raw) {
            size_t open = text.find('(', at);
            // In R"x(a)x" the delimiter is the "x" between quote and parenthesis, so the closing
            // text is )x" and the value is a. Quotes and backslashes inside are plain text.
            std::string closing = ")" + text.substr(at + 1, open - at - 1) + "\"";
            size_t close = text.find(closing, open);
            close = close == std::string::npos ? text.size() : close;
            value = text.substr(open + 1, close - open - 1);
            line += static_cast<int>(std::count(value.begin(), value.end(), '\n'));
            at = std::min(text.size(), close + closing.size());
        } else {
            for (at++; at < text.size() && text[at] != '"' && text[at] != '\n'; at++) {
                // The backslash and the character after it are both kept undecoded. Taking them
                // together stops an escaped quote from ending the literal.
                if (text[at] == '\\' && at + 1 < text.size())
                    value += text[at++];
                value += text[at];
            }
            at++;
        }
        lastWord.clear();
        // Uses the line where the literal opened, as a raw one may have moved the line counter on.
        tokens.push_back({ true, value, startLine, CurrentCall(), assignedTo });
    }

    void CharLiteral()
    {
        // A digit separator (1'000) is no character literal.
        if (at > 0 && std::isxdigit(static_cast<unsigned char>(text[at - 1]))) {
            at++;
            return;
        }
        // Skipping the literal whole keeps a '"' from opening a string. In '\'' the backslash
        // moves past the middle quote, so the last one ends the loop.
        for (at++; at < text.size() && text[at] != '\'' && text[at] != '\n'; at++)
            if (text[at] == '\\')
                at++;
        at++;
    }

    void Word()
    {
        size_t start = at;
        while (at < text.size() && IsIdentifierChar(text[at]))
            at++;
        lastWord = text.substr(start, at - start);
        lastWordEnd = at;
        // The call recorded is the one the word stands in, since its own '(' has not been read
        // yet.
        if (IsConstantName(lastWord))
            tokens.push_back({ false, lastWord, line, CurrentCall(), assignedTo });
        // Unlike lastWord, this survives punctuation: in kNames[] = the brackets clear lastWord,
        // but the '=' still finds "kNames".
        lastName = lastWord;
    }

    void Punctuation(char c)
    {
        char next = at + 1 < text.size() ? text[at + 1] : '\0';
        char previous = at > 0 ? text[at - 1] : '\0';
        if (c == '(') {
            // Plain parentheses push an empty name, so that each ')' removes its own entry. In
            // Load((a)) the inner pair hides "Load" until it closes.
            calls.push_back(lastWord);
        } else if (c == ')') {
            if (!calls.empty())
                calls.pop_back();
        } else if (c == '=' && next != '=' && std::string("=!<>+-*/%&|^").find(previous) == std::string::npos) {
            // Comparisons and compound assignments are ruled out by the characters on either side:
            // the first '=' of "==" fails on next, the second on previous. The name then holds
            // until the ';', so both branches of a ?: and all entries of a braced list get it.
            assignedTo = lastName;
        } else if (c == ';') {
            assignedTo.clear();
        }
        lastWord.clear();
        at++;
    }

    // Empty both outside any call and inside plain parentheses.
    std::string CurrentCall() const { return calls.empty() ? std::string() : calls.back(); }

    const std::string& text;
    size_t at = 0;
    int line = 1;
    bool lineStart = true;
    std::string lastWord;
    size_t lastWordEnd = std::string::npos;
    std::string lastName;
    std::string assignedTo;
    std::vector<std::string> calls;
    std::vector<Token> tokens;
};

} // namespace

void CodeNameScan::ScanFolders(const std::string& root, const std::vector<std::string>& folders)
{
    namespace fs = std::filesystem;
    std::vector<std::pair<std::string, std::string>> files;
    for (const std::string& folder : folders) {
        std::error_code failure;
        // The error_code overloads report a missing folder through failure instead of throwing,
        // which ends the loop before its first turn.
        for (fs::recursive_directory_iterator it(fs::path(root) / folder, failure), end; !failure && it != end;
             it.increment(failure)) {
            std::string extension = it->path().extension().string();
            if (!it->is_regular_file() || (extension != ".h" && extension != ".cpp"))
                continue;
            std::ifstream in(it->path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            files.emplace_back(fs::relative(it->path(), root).generic_string(), text.str());
        }
    }
    // Directory order is unspecified. Sorting makes the place kept for a name the same on each
    // run, because Add keeps the first one it is given.
    std::sort(files.begin(), files.end());
    // Constants first: a source uses the ones its header defines.
    for (const auto& [where, text] : files)
        ResolveConstants(where, text);
    for (const auto& [where, text] : files)
        ScanText(where, text);
}

void CodeNameScan::ResolveConstants(const std::string& where, const std::string& text)
{
    // ScanFolders resolves each file ahead of time and ScanText asks again, so that it also works
    // when called alone; the repeat returns here.
    if (!resolvedFiles.insert(where).second)
        return;
    for (const Literal& token : ReadTokens(text))
        if (!token.constant && IsConstantName(token.assignedTo))
            constants[Stem(where)].emplace(token.assignedTo, token.text);
}

std::vector<CodeNameScan::Literal> CodeNameScan::ReadTokens(const std::string& text)
{
    std::vector<Literal> tokens;
    for (const Lexer::Token& token : Lexer(text).Run())
        tokens.push_back({ token.text, token.line, token.call, token.assignedTo, !token.literal });
    return tokens;
}

void CodeNameScan::ScanText(const std::string& where, const std::string& text)
{
    ResolveConstants(where, text);
    const auto& ownConstants = constants[Stem(where)];
    for (const Literal& token : ReadTokens(text)) {
        const std::string at = where + ":" + std::to_string(token.line);
        if (!token.constant) {
            Classify(at, token);
            continue;
        }
        // A "kName" handed to a call stands for its literal.
        auto found = ownConstants.find(token.text);
        // With kIcon = "tree" and GetImageById(kIcon), the bare "tree" gets no kind where it is
        // defined, but here it becomes an image, reported at the place of the call.
        if (found != ownConstants.end() && !token.call.empty())
            Classify(at, Literal { found->second, token.line, token.call, std::string(), false });
    }
}

void CodeNameScan::Classify(const std::string& where, const Literal& literal)
{
    // The start of a name the code completes ("IMG_PREFIX_" + name) names nothing yet.
    if (literal.text.empty() || literal.text.back() == '_')
        return;
    // SinkKinds returns a reference to one map, which is what makes comparing this iterator with
    // its end() valid.
    auto sink = SinkKinds().find(literal.call);
    std::string sinkKind = sink == SinkKinds().end() ? std::string() : sink->second;
    if (literal.assignedTo == "kLayout")
        sinkKind = "layout";
    // A script chosen before it is loaded: const char* script = a ? "x" : "y".
    if (literal.call.empty() && (literal.assignedTo == "script" || Matches(literal.assignedTo, "k?[A-Za-z]*Script")))
        sinkKind = "script";
    // The literal's own prefix outranks the call: GetStringById("IMG_TREE") is filed as an image.
    std::string kind = KindByPrefix(literal.text);
    // A content file the code opens by its path.
    if (Matches(literal.text, "res/[A-Za-z0-9_/.-]+\\.[A-Za-z0-9]+"))
        kind = "file";
    if (kind.empty() && !sinkKind.empty() && FitsKind(sinkKind, literal.text))
        kind = sinkKind;
    // The last resort, also for ids the call's kind refuses: Load("BIG_TREE") is no script name,
    // as those are lower-case, and ends up as a "name".
    if (kind.empty() && IdShaped(literal.text))
        kind = "name";
    if (!kind.empty())
        Add(kind, literal.text, where);
}

void CodeNameScan::Add(const std::string& kind, const std::string& name, const std::string& where)
{
    // emplace leaves an existing entry alone, so later places are dropped. A name found under two
    // kinds has two entries.
    uses.emplace(std::make_pair(kind, name), where);
}

bool CodeNameScan::ReadExclusions(const std::string& path, std::string& problem)
{
    std::ifstream in(path);
    if (!in) {
        problem = "cannot be read";
        return false;
    }
    std::string line;
    // Comment and blank lines are counted too, so the number in a problem is the real line in the
    // file.
    for (int number = 1; std::getline(in, line); number++) {
        std::istringstream fields(line);
        std::string name, reason;
        fields >> name;
        // Takes the rest of the line with its leading blank. If the name ended the line, reason
        // stays empty and is refused below.
        std::getline(fields, reason);
        if (name.empty() || name[0] == '#')
            continue;
        if (reason.find_first_not_of(" \t") == std::string::npos) {
            problem = "line " + std::to_string(number) + ": '" + name + "' gives no reason";
            return false;
        }
        exclusions.emplace(name, reason);
    }
    return true;
}

std::vector<std::string> CodeNameScan::UnusedExclusions() const
{
    std::vector<std::string> unused;
    for (const auto& exclusion : exclusions) {
        const std::string& name = exclusion.first;
        // Compares names regardless of kind, and means something only after scanning: before that,
        // every exclusion is unused.
        bool seen = std::any_of(uses.begin(), uses.end(), [&](const auto& use) { return use.first.second == name; });
        if (!seen)
            unused.push_back(name);
    }
    return unused;
}

std::vector<CodeNameScan::Use> CodeNameScan::Uses() const
{
    std::vector<Use> list;
    // The map is ordered by kind and then name, which gives the list its order without a sort.
    for (const auto& [key, where] : uses)
        if (!exclusions.count(key.second))
            list.push_back({ key.first, key.second, where });
    return list;
}

std::string CodeNameScan::Format(const std::vector<Use>& uses)
{
    std::string text;
    for (const Use& use : uses)
        text += use.kind + " " + use.name + " " + use.where + "\n";
    return text;
}

std::vector<CodeNameScan::Use> CodeNameScan::Parse(const std::string& text, int& malformed)
{
    std::vector<Use> list;
    malformed = 0;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        Use use;
        std::string extra;
        if (line.empty())
            continue;
        // Exactly three fields are wanted. Splitting is at white space, so none of them may
        // contain a blank: a fourth word makes the line malformed, as does a missing one.
        if (!(fields >> use.kind >> use.name >> use.where) || (fields >> extra))
            malformed++;
        else
            list.push_back(use);
    }
    return list;
}
