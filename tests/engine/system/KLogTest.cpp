/*
 * Checks the text log: its line format, its memory buffer for lines logged before a file is open,
 * its length limits and its behaviour under several threads. The log is state shared by the whole
 * process, so the fixture empties it before each test and closes it afterwards. A test logs, opens
 * or reopens a file in its own temporary folder, closes it and then reads the text back. Closing
 * comes before reading because it writes the end line that the tests count on.
 */
#include "engine/system/KLog.h"
#include "platform/system/SystemClock.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

class KLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fixed time of day gives each line the same prefix, "07:05:09: ", so tests can compare
        // whole lines and count bytes.
        platform::testing::setLocalTimeOfDay([] { return platform::TimeOfDay { 7, 5, 9 }; });
        // Start from an empty early buffer whatever ran before in this process.
        openLogFile(dir.file("flush.txt").c_str(), "t", "v", false);
        closeLogFile();
    }
    void TearDown() override
    {
        // Closes a file that a failed assertion left open. This runs before the fixture's members
        // are destroyed, so the log lets go of the file before its temporary folder goes.
        closeLogFile();
        platform::testing::setLocalTimeOfDay({});
    }

    static std::vector<std::string> lines(const std::string& text)
    {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    }

    k3test::TempDir dir;
};

TEST_F(KLogTest, EarlyLinesFollowTheStartLineInOrder)
{
    // No file is open yet, so these two lines wait in memory and must come out after the start
    // line, not before it.
    logMessage("first %d", 1);
    logMessage("second %s", "two");
    std::string path = dir.file("log.txt");
    openLogFile(path.c_str(), "Game", "1.0", false);
    logMessage("third");
    closeLogFile();

    EXPECT_EQ(lines(k3test::readTextFile(path)),
              (std::vector<std::string> { "07:05:09: Start log: Game 1.0", "07:05:09: first 1",
                                          "07:05:09: second two", "07:05:09: third", "07:05:09: End log" }));
}

TEST_F(KLogTest, EarlyBufferKeepsOnly8192Bytes)
{
    // Each line is "07:05:09: " (10) + 89 characters + '\n' = 100 bytes.
    std::string body(89, 'x');
    // 83 lines make 8300 bytes, more than the 8192 that fit. The 82nd line is cut, the 83rd finds
    // no room, and neither does the message after the loop.
    for (int i = 0; i < 83; i++)
        logMessage("%s", body.c_str());
    logMessage("lost entirely");
    std::string path = dir.file("log.txt");
    openLogFile(path.c_str(), "Game", "1.0", false);
    closeLogFile();

    std::string text = k3test::readTextFile(path);
    std::string start = "07:05:09: Start log: Game 1.0\n";
    std::string end = "07:05:09: End log\n";
    // Guards the unsigned subtraction below, which would wrap to a huge number if the text were
    // shorter than its start and end lines.
    ASSERT_GE(text.size(), start.size() + end.size());
    EXPECT_EQ(text.size() - start.size() - end.size(), 8192u);
    EXPECT_EQ(text.find("lost"), std::string::npos);
    // 81 lines fit whole (8100 bytes); the 82nd keeps its first 92 bytes.
    EXPECT_EQ(text.substr(text.size() - end.size() - 92, 10), "07:05:09: ");
}

TEST_F(KLogTest, LongMessagesAreCutAt2047Characters)
{
    std::string path = dir.file("log.txt");
    openLogFile(path.c_str(), "G", "1", false);
    std::string huge(5000, 'y');
    logMessage("%s", huge.c_str());
    closeLogFile();
    auto all = lines(k3test::readTextFile(path));
    // Start line, message and end line: the cut message must still end with its own line break, or
    // the end line would run into it.
    ASSERT_EQ(all.size(), 3u);
    // The limit counts the message without its time prefix, so the whole line is 10 + 2047 = 2057
    // characters long.
    EXPECT_EQ(all[1], "07:05:09: " + std::string(2047, 'y'));
}

TEST_F(KLogTest, ReopeningEndsThePreviousFile)
{
    std::string first = dir.file("a.txt");
    std::string second = dir.file("b.txt");
    openLogFile(first.c_str(), "G", "1", false);
    logMessage("in a");
    // The first file is still open here, and this call has to end it with its own end line.
    openLogFile(second.c_str(), "G", "2", false);
    logMessage("in b");
    closeLogFile();
    EXPECT_EQ(lines(k3test::readTextFile(first)).back(), "07:05:09: End log");
    EXPECT_EQ(lines(k3test::readTextFile(second))[1], "07:05:09: in b");
}

TEST_F(KLogTest, UncreatableFileKeepsLoggingInMemory)
{
    logMessage("kept");
    // The parent folders do not exist, so this open fails. The buffered line must survive the
    // failure and follow the start line of the next file that opens.
    openLogFile(dir.file("missing/folder/log.txt").c_str(), "G", "1", false);
    std::string path = dir.file("log.txt");
    openLogFile(path.c_str(), "G", "1", false);
    closeLogFile();
    EXPECT_EQ(lines(k3test::readTextFile(path))[1], "07:05:09: kept");
}

TEST_F(KLogTest, ConcurrentWritersNeverMixLines)
{
    std::string path = dir.file("log.txt");
    openLogFile(path.c_str(), "G", "1", false);
    constexpr int kThreads = 4;
    constexpr int kLines = 200;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; t++)
        writers.emplace_back([t] {
            for (int i = 0; i < kLines; i++)
                logMessage("writer %d line %d %s", t, i, std::string(50, static_cast<char>('a' + t)).c_str());
        });
    for (auto& writer : writers)
        writer.join();
    closeLogFile();

    auto all = lines(k3test::readTextFile(path));
    // 4 writers times 200 lines, plus the start and end lines, make 802.
    ASSERT_EQ(all.size(), static_cast<size_t>(kThreads * kLines + 2));
    // The second group catches one letter and \2{49} demands 49 more of the same, so a line
    // holding text from two writers does not match.
    std::regex shape("07:05:09: writer ([0-3]) line [0-9]+ ([a-d])\\2{49}");
    std::vector<int> nextLine(kThreads, 0);
    // Starts at 1 and stops before the last entry to skip the start and end lines.
    for (size_t i = 1; i + 1 < all.size(); i++) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(all[i], match, shape)) << all[i];
        int writer = std::stoi(match[1]);
        EXPECT_EQ(match[2].str()[0], 'a' + writer);
        // Each writer's own lines keep their order.
        EXPECT_EQ(all[i], "07:05:09: writer " + std::to_string(writer) + " line " + std::to_string(nextLine[writer]++) + " "
                              + std::string(50, static_cast<char>('a' + writer)));
    }
}

} // namespace
