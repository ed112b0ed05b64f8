// A second copy of the program for the single-instance test: exits with 1
// when an earlier instance runs (after asking it to come forward), else 0.
#include "engine/system/KMiscTools.h"

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    return findRunningInstance(argv[1]) ? 1 : 0;
}
