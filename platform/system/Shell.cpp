#include "platform/system/Shell.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace platform {

namespace {
std::mutex gOpenerLock;
std::string gOpener = "xdg-open";

bool startsWithNoCase(const std::string& text, const char* prefix)
{
    size_t length = std::char_traits<char>::length(prefix);
    if (text.size() < length)
        return false;
    return std::equal(prefix, prefix + length, text.begin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); });
}
} // namespace

bool Shell::isWebUrl(const std::string& url)
{
    bool web = startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://");
    // Control characters have no place in an address; refusing them keeps
    // the opener from ever seeing a line break or a NUL-cut argument.
    return web && std::none_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

bool Shell::openUrl(const std::string& url)
{
    if (!isWebUrl(url))
        return false;
    std::string program;
    {
        std::lock_guard<std::mutex> guard(gOpenerLock);
        program = gOpener;
    }
    std::string argument = url;
    char* argv[] = { program.data(), argument.data(), nullptr };
    pid_t child = 0;
    if (posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ) != 0)
        return false;
    // xdg-open returns once the browser is started; waiting keeps no zombie.
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

namespace testing {
void setUrlOpener(const std::string& program)
{
    std::lock_guard<std::mutex> guard(gOpenerLock);
    gOpener = program.empty() ? "xdg-open" : program;
}
} // namespace testing

} // namespace platform
