/*
 * Holds one program-wide pointer to the links, which it does not own.
 */
#include "game/frontend/dialogs/FrontEndLinks.h"

namespace {

FrontEndLinks* gInstalledLinks = nullptr;

} // namespace

FrontEndLinks* FrontEndLinks::Installed()
{
    return gInstalledLinks;
}

void FrontEndLinks::Install(FrontEndLinks* links)
{
    gInstalledLinks = links;
}
