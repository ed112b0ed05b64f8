/*
 * Checks which addresses count as web addresses and how an accepted one is handed to the opener
 * program. A small script stands in for the opener and writes down what it was given.
 */
#include "platform/system/Shell.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

TEST(Shell, OnlyWebAddressesAreAccepted)
{
    // The scheme must be exactly http or https, in either case; a line break inside the address
    // rules it out.
    struct Case {
        const char* url;
        bool web;
    } cases[] = {
        { "http://example.org/", true },  { "HTTPS://example.org/a?b=c", true }, { "ftp://x", false },
        { "file:///etc/passwd", false }, { "/usr/bin/xterm", false },          { "httpx://a", false },
        { "http://a\nb", false },        { "", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::Shell::isWebUrl(c.url), c.web) << c.url;
}

TEST(Shell, TheAddressReachesTheOpenerAsOneArgument)
{
    k3test::TempDir dir;
    std::string opener = dir.file("opener.sh");
    std::string record = dir.file("args.txt");
    // Records how many arguments arrived and the first one, verbatim.
    k3test::writeTextFile(opener, "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" + record + "'\n");
    chmod(opener.c_str(), 0700);
    platform::testing::setUrlOpener(opener);

    // The space, semicolon, quotes and $(id) would each change the command if a shell parsed the
    // address.
    std::string url = "https://example.org/a b;touch '" + dir.file("pwned") + "'$(id)";
    EXPECT_TRUE(platform::Shell::openUrl(url));
    platform::testing::setUrlOpener("");

    EXPECT_EQ(k3test::readTextFile(record), "1|" + url);
    struct stat info {};
    // The file would exist had the touch inside the address been run.
    EXPECT_NE(stat(dir.file("pwned").c_str(), &info), 0);
}

TEST(Shell, AMissingOpenerIsAFailure)
{
    platform::testing::setUrlOpener("/nonexistent/opener");
    EXPECT_FALSE(platform::Shell::openUrl("https://example.org/"));
    platform::testing::setUrlOpener("");
}

} // namespace
