/*
 * The initializer list saves the old folder before the body switches to K3_SOURCE_ROOT.
 */
#include "tests/support/AtSourceRoot.h"

namespace k3test {

AtSourceRoot::AtSourceRoot() : previous(std::filesystem::current_path())
{
    std::filesystem::current_path(K3_SOURCE_ROOT);
}

AtSourceRoot::~AtSourceRoot() { std::filesystem::current_path(previous); }

} // namespace k3test
