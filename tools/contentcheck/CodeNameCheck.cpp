/*
 * Reads the whole list of used names, parses it and looks each one up in the content index,
 * reporting bad lines and unknown kinds against the list itself.
 */
#include "tools/contentcheck/CodeNameCheck.h"

#include "tools/contentcheck/scan/CodeNameScan.h"

#include <fstream>
#include <sstream>

void CodeNameCheck::Run(const ContentIndex& index, const std::string& listPath, FaultList& faults)
{
    std::ifstream in(listPath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // A failed open shows on in. An empty file sets the fail bit on text only, so it passes this
    // test.
    if (!in) {
        faults.Add(listPath, "cannot be read: the names the code uses are not checked");
        return;
    }
    int malformed = 0;
    std::vector<CodeNameScan::Use> uses = CodeNameScan::Parse(text.str(), malformed);
    if (malformed > 0)
        faults.Add(listPath, std::to_string(malformed) + " lines are not \"<kind> <name> <file>:<line>\"");
    for (const CodeNameScan::Use& use : uses) {
        ContentIndex::Kind kind;
        if (!ContentIndex::KindFromWord(use.kind, kind))
            faults.Add(listPath, "'" + use.kind + "' is no kind of name");
        else
            index.Check(kind, use.where, use.name, faults);
    }
}
