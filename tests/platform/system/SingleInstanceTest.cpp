#include "platform/system/SingleInstance.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        saved = old ? old : "";
        hadOld = old != nullptr;
        setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    }
    void TearDown() override
    {
        platform::SingleInstance::release();
        if (hadOld)
            setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
    }

    k3test::TempDir runtime;
    std::string saved;
    bool hadOld = false;
};

// Runs claim() in a forked process and returns what it got as its exit code.
// The fork shares this process's state, so use it only while this process
// holds no name.
int claimInChild(const std::string& name)
{
    pid_t child = fork();
    if (child == 0) {
        auto result = platform::SingleInstance::claim(name);
        _exit(static_cast<int>(result));
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(SingleInstanceTest, OtherNamesAndReleasedNamesAreFree)
{
    ASSERT_EQ(platform::SingleInstance::claim("__nuvar_wclass_A__"), platform::SingleInstance::Result::First);
    platform::SingleInstance::release();
    EXPECT_EQ(claimInChild("__nuvar_wclass_A__"), static_cast<int>(platform::SingleInstance::Result::First));
}

TEST_F(SingleInstanceTest, AnythingButRaiseIsIgnored)
{
    ASSERT_EQ(platform::SingleInstance::claim("__nuvar_wclass_B__"), platform::SingleInstance::Result::First);
    pid_t child = fork();
    if (child == 0) {
        int peer = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::string path = std::string(getenv("XDG_RUNTIME_DIR")) + "/__nuvar_wclass_B__.sock";
        snprintf(address.sun_path, sizeof(address.sun_path), "%s", path.c_str());
        if (connect(peer, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0)
            (void)!write(peer, "quit!", 5);
        _exit(0);
    }
    // Once the child has ended, its connection and its bytes wait in the
    // listener's queue: the poll reads them at once.
    waitpid(child, nullptr, 0);
    EXPECT_FALSE(platform::SingleInstance::pollRaiseRequest());
}

// Nothing but a file of its own can hold the lock: whatever else stands at
// its path blocks the start rather than letting it run unseen.
TEST_F(SingleInstanceTest, ALockPathThatIsNoFileBlocks)
{
    const std::string lock = platform::SingleInstance::lockPath("__nuvar_wclass_C__");
    EXPECT_EQ(lock, runtime.file("__nuvar_wclass_C__.lock"));
    const std::string target = runtime.file("elsewhere");
    k3test::writeTextFile(target, "");
    const struct {
        const char* kind;
        int (*make)(const std::string& path, const std::string& target);
    } cases[] = {
        { "a folder", [](const std::string& path, const std::string&) { return mkdir(path.c_str(), 0700); } },
        { "a symbolic link", [](const std::string& path, const std::string& to) { return symlink(to.c_str(), path.c_str()); } },
        { "a pipe", [](const std::string& path, const std::string&) { return mkfifo(path.c_str(), 0600); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_EQ(c.make(lock, target), 0);
        EXPECT_EQ(claimInChild("__nuvar_wclass_C__"), static_cast<int>(platform::SingleInstance::Result::Blocked));
        std::filesystem::remove(lock);
    }
    EXPECT_EQ(claimInChild("__nuvar_wclass_C__"), static_cast<int>(platform::SingleInstance::Result::First));
}

TEST_F(SingleInstanceTest, NamesThatWouldBePathsAreRefused)
{
    EXPECT_EQ(platform::SingleInstance::claim("../escape"), platform::SingleInstance::Result::Unavailable);
    EXPECT_EQ(platform::SingleInstance::claim(""), platform::SingleInstance::Result::Unavailable);
}

} // namespace
