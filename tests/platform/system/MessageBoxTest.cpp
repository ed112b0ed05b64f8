#include "platform/system/MessageBox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Sets (or, given no value, removes) an environment variable for the life
// of the object.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value)
        : name(name)
    {
        const char* old = std::getenv(name);
        hadOld = old != nullptr;
        saved = old ? old : "";
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedVariable()
    {
        if (hadOld)
            setenv(name, saved.c_str(), 1);
        else
            unsetenv(name);
    }

private:
    const char* name;
    std::string saved;
    bool hadOld;
};

// The box shows from a new start of this very program (here the test
// program), which must show the box and nothing else; when the display
// cannot be reached the caller hears that no box showed, and logs the text.
TEST(MessageBox, ABoxThatCannotShowIsReportedSoThatItsTextIsLogged)
{
    ScopedVariable driver("SDL_VIDEODRIVER", "x11");
    ScopedVariable display("DISPLAY", "unix:/nonexistent/x-socket");
    // Else the window system's fallback could show the box on a desktop.
    ScopedVariable wayland("WAYLAND_DISPLAY", nullptr);
    ASSERT_TRUE(platform::MessageBox::displayAvailable());
    EXPECT_FALSE(platform::MessageBox::show(platform::MessageBox::Kind::Error, "Caption", "text"));
}

} // namespace
