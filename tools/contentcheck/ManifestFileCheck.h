#pragma once

#include "tools/contentcheck/ContentIndex.h"
#include "tools/contentcheck/FaultList.h"

// Every resource of the manifest names a file that is there (relative to
// the content root, or an absolute path for the system's fonts); resources
// the program makes itself ("!program") have none.
class ManifestFileCheck {
public:
    static void Run(const ContentIndex& index, FaultList& faults);
};
