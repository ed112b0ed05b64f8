/*
 * Checks path and folder helpers, the string-only ones from tables and the rest against real files
 * inside a TempDir. Tests of the profile folder first point XDG_DATA_HOME, and in one case HOME,
 * into that directory through ScopedEnvironment, so they do not depend on the user's own data
 * folder. Paths mostly go in wide, and the outcome is checked through FileExists or through stat
 * on the narrow UTF-8 name.
 */
#include "framework/util/FileUtils.h"
#include "framework/util/StringUtils.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace Vela;

TEST(PathHelpers, Table)
{
    // Both slashes separate folders and the last of either kind wins, so x/y\z.png splits at the
    // backslash. The extension starts after the last dot of the file name alone: a/b.c/file has
    // none, arch.tar.gz gives gz, and .hidden is all extension with an empty bare name.
    struct Case {
        const wchar_t* path;
        const wchar_t* name;
        const wchar_t* bareName;
        const wchar_t* dir;
        const wchar_t* dirWithSeparator;
        const wchar_t* extension;
    } cases[] = {
        { L"a/b.c/file", L"file", L"file", L"a/b.c", L"a/b.c/", L"" },
        { L"x\\y/arch.tar.gz", L"arch.tar.gz", L"arch.tar", L"x\\y", L"x\\y/", L"gz" },
        { L"x/y\\z.png", L"z.png", L"z", L"x/y", L"x/y\\", L"png" },
        { L"name.txt", L"name.txt", L"name", L"", L"", L"txt" },
        { L"plain", L"plain", L"plain", L"", L"", L"" },
        { L"dir\\", L"", L"", L"dir", L"dir\\", L"" },
        { L"/abs/.hidden", L".hidden", L"", L"/abs", L"/abs/", L"hidden" },
        { L"trailing.", L"trailing.", L"trailing", L"", L"", L"" },
        { L"", L"", L"", L"", L"", L"" },
    };
    for (const Case& c : cases) {
        std::string label = ConvertToString(c.path);
        EXPECT_EQ(GetFileName(c.path), c.name) << label;
        EXPECT_EQ(GetFileName(c.path, true), c.bareName) << label;
        EXPECT_EQ(GetFileDir(c.path), c.dir) << label;
        EXPECT_EQ(GetFileDir(c.path, true), c.dirWithSeparator) << label;
        EXPECT_EQ(GetFileExtension(c.path), c.extension) << label;
    }
    // One trailing separator goes, not a whole run of them: a// becomes a/.
    struct Trim {
        const wchar_t* path;
        const wchar_t* trimmed;
    } trims[] = { { L"a/b/", L"a/b" }, { L"a\\b\\", L"a\\b" }, { L"a/b", L"a/b" }, { L"a//", L"a/" }, { L"", L"" } };
    for (const Trim& t : trims)
        EXPECT_EQ(RemoveTrailingSlash(t.path), t.trimmed);
}

unsigned folderMode(const std::string& path)
{
    // Zeroed so that a failed stat, which EXPECT_EQ reports without stopping, yields mode 0
    // instead of garbage.
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    // The mask drops the file type and keeps the permission, set-id and sticky bits, so a
    // comparison with 0700 also proves that no special bit is set.
    return info.st_mode & 07777;
}

TEST(FileHelpers, FoldersAndFiles)
{
    k3test::TempDir temp;
    std::wstring root = ConvertToWString(temp.path());
    // One call makes both missing levels and b between them, with the two kinds of slash mixed in
    // one path.
    MakeDirectories(root + L"\\профиль/b\\c");
    MakeDirectories(root + L"/профиль/b/c"); // already there: left alone
    EXPECT_TRUE(FileExists(root + L"/профиль/b/c"));
    EXPECT_EQ(folderMode(temp.file("профиль")), 0700u);
    EXPECT_EQ(folderMode(temp.file("профиль/b/c")), 0700u);

    k3test::writeTextFile(temp.file("профиль/old.dat"), "x");
    EXPECT_TRUE(FileExists(root + L"\\профиль\\old.dat"));
    EXPECT_TRUE(RenameFile(root + L"/профиль/old.dat", root + L"/профиль/new.dat"));
    EXPECT_FALSE(FileExists(root + L"/профиль/old.dat"));
    // The narrow overload takes UTF-8 and must reach the same file that the wide one has just
    // renamed.
    EXPECT_TRUE(RenameFile(temp.file("профиль/new.dat"), temp.file("профиль/narrow.dat")));
    EXPECT_FALSE(RenameFile(temp.file("missing"), temp.file("other")));
    EXPECT_TRUE(RemoveFile(root + L"/профиль/narrow.dat"));
    EXPECT_FALSE(RemoveFile(root + L"/профиль/narrow.dat"));
    EXPECT_FALSE(FileExists(root + L"/профиль/narrow.dat"));
    // A name that is no valid Unicode reaches no file.
    EXPECT_FALSE(RemoveFile(std::wstring(1, static_cast<wchar_t>(0xDC00))));
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : name(name)
    {
        // The old value is copied into a string before setenv, because the pointer from getenv may
        // stop being valid once the environment changes.
        if (const char* old = std::getenv(name))
            previous = old;
        setenv(name, value.c_str(), 1);
    }
    // A variable that was not set before is removed again, since an empty value is not the same as
    // an absent one.
    ~ScopedEnvironment()
    {
        if (previous)
            setenv(name, previous->c_str(), 1);
        else
            unsetenv(name);
    }

private:
    // Only the pointer is kept, so the name must outlive this object; the tests pass string
    // literals.
    const char* name;
    std::optional<std::string> previous;
};

TEST(AppDataFolder, BuiltUnderXdgDataHomeAndKept)
{
    k3test::TempDir temp;
    // The folder does not exist yet and its value ends in a slash: it has to be created with mode
    // 0700, and the slash must not be doubled in the result.
    ScopedEnvironment dataHome("XDG_DATA_HOME", temp.file("data home/"));
    SetProfileFolderName(L"Kelvaro 3");
    EXPECT_EQ(GetProfileFolderName(), L"Kelvaro 3");

    std::wstring expected = ConvertToWString(temp.file("data home/Kelvaro 3/"));
    EXPECT_EQ(GetAppDataFolder(), expected);
    EXPECT_EQ(folderMode(temp.file("data home")), 0700u);
    EXPECT_EQ(folderMode(temp.file("data home/Kelvaro 3")), 0700u);
    // Kept: a later profile name does not move it.
    SetProfileFolderName(L"Other");
    EXPECT_EQ(GetAppDataFolder(), expected);

    // Two names give two levels below the data home; an empty first name, as in the next test,
    // leaves only the second level.
    EXPECT_EQ(MakeAppDataFolder(L"Студия", L"Игра"), ConvertToWString(temp.file("data home/Студия/Игра/")));
    EXPECT_EQ(folderMode(temp.file("data home/Студия/Игра")), 0700u);
}

TEST(AppDataFolder, UnusableDataHomeGivesEmpty)
{
    k3test::TempDir temp;
    k3test::writeTextFile(temp.file("a file"), "x");
    // The data home is a regular file, so no folder can be made beneath it and the result is an
    // empty path.
    ScopedEnvironment dataHome("XDG_DATA_HOME", temp.file("a file"));
    EXPECT_EQ(MakeAppDataFolder(L"", L"Kelvaro 3"), L"");
    // A relative XDG_DATA_HOME is ignored in favour of ~/.local/share.
    ScopedEnvironment home("HOME", temp.path());
    // This second guard on the same variable saves the first guard's value. Locals are destroyed
    // in reverse order, so the original value still comes back last.
    ScopedEnvironment relative("XDG_DATA_HOME", "relative/path");
    EXPECT_EQ(MakeAppDataFolder(L"", L"K"), ConvertToWString(temp.file(".local/share/K/")));
}

TEST(AppDataFolder, OnlyPlainFolderNamesBecomeLevels)
{
    k3test::TempDir temp;
    ScopedEnvironment dataHome("XDG_DATA_HOME", temp.file("home/"));
    // The explicit length 3 carries the NUL into the string; built from the literal alone it would
    // end after the a and be accepted.
    const std::wstring refused[] = { L"..", L".", L"../x", L"a/b", L"a\\b", L"/abs", std::wstring(L"a\0b", 3),
                                     L"tab\there" };
    for (const std::wstring& name : refused) {
        EXPECT_FALSE(IsPlainFolderName(name)) << ConvertToString(name);
        // Each name is tried in both positions, as either argument becomes a folder level.
        EXPECT_EQ(MakeAppDataFolder(L"", name), L"") << ConvertToString(name);
        EXPECT_EQ(MakeAppDataFolder(name, L"K"), L"") << ConvertToString(name);
    }
    EXPECT_FALSE(FileExists(ConvertToWString(temp.file("x")))) << "nothing made beside the data home";
    EXPECT_FALSE(FileExists(ConvertToWString(temp.file("home/a")))) << "nothing made for a name cut at its NUL";
    for (const wchar_t* name : { L"Kelvaro 3", L"..hidden", L"Игра", L"a.b" })
        EXPECT_TRUE(IsPlainFolderName(name)) << ConvertToString(name);
}

TEST(AppDataFolder, ReadOnlyFolderGivesEmpty)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "folder permissions do not bind root";
    k3test::TempDir temp;
    ScopedEnvironment dataHome("XDG_DATA_HOME", temp.path());
    // The folder is made while it can still be written, so the later failure comes from its mode
    // and not from its absence.
    ASSERT_EQ(MakeAppDataFolder(L"", L"locked"), ConvertToWString(temp.file("locked/")));
    ASSERT_EQ(chmod(temp.file("locked").c_str(), 0500), 0);
    EXPECT_EQ(MakeAppDataFolder(L"", L"locked"), L"");
    chmod(temp.file("locked").c_str(), 0700);
}

TEST(FontsFolder, HoldsTheMetricCompatibleFonts)
{
    std::wstring folder = GetWindowsFontsFolder();
    // Must stop the test here, because back() on an empty string is undefined.
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), L'/');
    EXPECT_TRUE(FileExists(folder + L"LiberationSans-Regular.ttf"));
}

} // namespace
