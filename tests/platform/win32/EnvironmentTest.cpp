/*
 * Checks, on a POSIX system, how the platform layer keeps a program's per-user state and provides
 * several Win32 services: folders, string settings, the instance lock, the module path, message
 * boxes, the clipboard, text conversion and the unhandled-exception filter. The tests that work on
 * disk share one fixture, which saves the environment, points it into a temporary folder and
 * undoes both afterwards, so expected paths are built from that folder. Tests that set a
 * process-wide hook put it back before they end, because later tests may run in the same process.
 * The fault is raised in a child process, judged by its exit code and error output.
 */
#include "platform/base/Utf16.h"
#include "platform/win32/Clipboard.h"
#include "platform/win32/ExceptionFilter.h"
#include "platform/win32/Folders.h"
#include "platform/win32/InstanceLock.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/ModulePath.h"
#include "platform/win32/Registry.h"
#include "tests/support/FilePermissions.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Points HOME and the XDG variables at a fresh temporary folder for one test.
class TemporaryHome : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X characters, so the pattern has to be a
        // writable array.
        char pattern[] = "/tmp/orv_env_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        // The old values must be recorded before the first setenv or unsetenv below, or TearDown
        // would restore the test's own values.
        Save("HOME");
        Save("XDG_DATA_HOME");
        Save("XDG_CONFIG_HOME");
        Save("XDG_RUNTIME_DIR");
        setenv("HOME", root.c_str(), 1);
        // With the XDG variables unset a test starts from the fallbacks under HOME; a value
        // inherited from the session would lead the code to folders outside root.
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_RUNTIME_DIR");
    }
    void TearDown() override
    {
        // A variable that was unset is removed again rather than set to an empty value, which is a
        // different state to getenv.
        for (auto& [name, value] : saved) {
            if (value.first)
                setenv(name.c_str(), value.second.c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        // The error_code overload does not throw on a file system error, so a failed clean-up
        // cannot fail a test that passed.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    // Copies the value, since the pointer from getenv may no longer hold after a later setenv. The
    // bool beside it tells an unset variable from an empty one.
    void Save(const char* name)
    {
        const char* value = std::getenv(name);
        saved.emplace_back(name, std::make_pair(value != nullptr, value != nullptr ? std::string(value) : ""));
    }
    // Uses lstat, so a link is reported as itself and not as its target. The mask drops the file
    // type but keeps the setuid, setgid and sticky bits, so comparing with 0700 also proves those
    // are clear.
    static mode_t ModeOf(const std::string& path)
    {
        struct stat info;
        EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
        return info.st_mode & 07777;
    }

    std::string root;
    // Pairs of a variable's name and its former state: whether it was set, and its value if so.
    std::vector<std::pair<std::string, std::pair<bool, std::string>>> saved;
};

using Folders = TemporaryHome;

TEST_F(Folders, DataAndConfigFoldersFollowXdgAndFallBackToHome)
{
    std::string data;
    ASSERT_TRUE(Platform::GetAppDataFolder(&data));
    EXPECT_EQ(data, root + "/.local/share");
    std::string config;
    ASSERT_TRUE(Platform::GetConfigFolder(&config));
    EXPECT_EQ(config, root + "/.config");

    // The trailing slash is there to be dropped: the result below is compared without it.
    setenv("XDG_DATA_HOME", (root + "/xdgdata/").c_str(), 1);
    // A relative XDG path does not count, so the config folder stays the fallback under HOME.
    setenv("XDG_CONFIG_HOME", "relative/is/ignored", 1);
    ASSERT_TRUE(Platform::GetAppDataFolder(&data));
    EXPECT_EQ(data, root + "/xdgdata");
    // Nothing in the test made this folder, so GetAppDataFolder itself has created it, open to its
    // owner alone.
    EXPECT_EQ(ModeOf(data), 0700u);
    ASSERT_TRUE(Platform::GetConfigFolder(&config));
    EXPECT_EQ(config, root + "/.config");
}

TEST_F(Folders, PrivateDirectoriesAndFilesLoseGroupAndOtherAccess)
{
    const std::string dir = root + "/open";
    ASSERT_EQ(mkdir(dir.c_str(), 0777), 0);
    // The umask cuts the mode given to mkdir; chmod does not, so the folder really starts out open
    // to everyone.
    chmod(dir.c_str(), 0777);
    EXPECT_TRUE(Platform::CreatePrivateDirectory(dir));
    EXPECT_EQ(ModeOf(dir), 0700u);

    const std::string fresh = root + "/fresh";
    EXPECT_TRUE(Platform::CreatePrivateDirectory(fresh));
    EXPECT_EQ(ModeOf(fresh), 0700u);

    // A link in place of the folder is refused, not followed.
    const std::string link = root + "/link";
    ASSERT_EQ(symlink(fresh.c_str(), link.c_str()), 0);
    EXPECT_FALSE(Platform::CreatePrivateDirectory(link));

    const std::string file = fresh + "/Game.log";
    {
        // The inner block closes the stream, which puts the text on disk before the file is
        // checked and read back.
        std::ofstream out(file);
        out << "kept";
    }
    // An existing file opened up to 0666 must be narrowed to 0600 without being truncated, which
    // is why its text is read back below.
    chmod(file.c_str(), 0666);
    EXPECT_TRUE(Platform::EnsurePrivateFile(file));
    EXPECT_EQ(ModeOf(file), 0600u);
    std::ifstream in(file);
    std::string content;
    in >> content;
    EXPECT_EQ(content, "kept");

    // This file does not exist yet: the call has to create it, with the private mode from the
    // start of its use.
    const std::string newFile = fresh + "/new.cfg";
    EXPECT_TRUE(Platform::EnsurePrivateFile(newFile));
    EXPECT_EQ(ModeOf(newFile), 0600u);
    const std::string fileLink = fresh + "/linked.log";
    // The link's target is itself a private file, so the refusal comes from the link and not from
    // the target's mode.
    ASSERT_EQ(symlink(newFile.c_str(), fileLink.c_str()), 0);
    EXPECT_FALSE(Platform::EnsurePrivateFile(fileLink));

    // A leading dot and both kinds of separator become underscores: ".." turns into "_.", and "/"
    // and "\" into "_". The result is one path component that cannot name a parent folder.
    EXPECT_EQ(Platform::SafePathComponent("../a/b\\c"), "_._a_b_c");
    EXPECT_EQ(Platform::SafePathComponent("X - Y"), "X - Y");
}

using Registry = TemporaryHome;

TEST_F(Registry, StringValueIsStoredPerKeyInThePrivateSettingsFolder)
{
    Platform::HKEY key = nullptr;
    ASSERT_EQ(Platform::RegCreateKey(Platform::RegistryRoot::CurrentUser, u"Software\\Kelvarin\\X - Y", &key),
              Platform::kRegistrySuccess);
    // The leading "Software" level has no folder of its own; the levels after it become folders
    // below the config folder, with one file named Registry in the last.
    EXPECT_EQ(Platform::GetRegistryFilePath(key), root + "/.config/Kelvarin/X - Y/Registry");
    std::u16string value = u"/home/player/gam\u00e9";
    // The stored value carries a terminating zero, as callers of the Win32 function often count it
    // in; reading gives the text back without it.
    value.push_back(u'\0');
    ASSERT_EQ(Platform::RegSetStringValue(key, "StartupPath", value), Platform::kRegistrySuccess);
    ASSERT_EQ(Platform::RegSetStringValue(key, "Other", u"1"), Platform::kRegistrySuccess);
    // A line break inside a value is refused with an error instead of being stored.
    EXPECT_EQ(Platform::RegSetStringValue(key, "Bad", u"a\nb"), Platform::kRegistryInvalidParameter);
    Platform::RegCloseKey(key);

    EXPECT_EQ(ModeOf(root + "/.config/Kelvarin/X - Y"), 0700u);
    EXPECT_EQ(ModeOf(root + "/.config/Kelvarin/X - Y/Registry"), 0600u);

    // Opening the key again after closing it shows that the value was kept in the file, and that
    // writing "Other" afterwards did not disturb it.
    ASSERT_EQ(Platform::RegCreateKey(Platform::RegistryRoot::CurrentUser, u"Software\\Kelvarin\\X - Y", &key),
              Platform::kRegistrySuccess);
    std::u16string read;
    ASSERT_EQ(Platform::RegQueryStringValue(key, "StartupPath", &read), Platform::kRegistrySuccess);
    EXPECT_EQ(read, u"/home/player/gam\u00e9");
    EXPECT_EQ(Platform::RegQueryStringValue(key, "Missing", &read), Platform::kRegistryFileNotFound);
    Platform::RegCloseKey(key);

    // An empty maker leaves its level out; a component cannot climb out of the folder.
    ASSERT_EQ(Platform::RegCreateKey(Platform::RegistryRoot::CurrentUser, u"Software\\\\..", &key),
              Platform::kRegistrySuccess);
    // After "Software" come an empty level, which adds no folder, and "..", which becomes "_.", so
    // the path stays below the config folder.
    EXPECT_EQ(Platform::GetRegistryFilePath(key), root + "/.config/_./Registry");
    Platform::RegCloseKey(key);
}

using InstanceLock = TemporaryHome;

TEST_F(InstanceLock, SecondHolderSeesTheLockUntilTheFirstCloses)
{
    const std::string folder = root + "/data";
    ASSERT_TRUE(Platform::CreatePrivateDirectory(folder));
    // Starts as true so that the check for false proves the call wrote the flag.
    bool exists = true;
    Platform::HINSTANCELOCK first = Platform::CreateInstanceLock("X: Y_GlobalMutex", folder, &exists);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(exists);
    EXPECT_EQ(Platform::GetInstanceLockPath("X: Y_GlobalMutex", folder), folder + "/X: Y_GlobalMutex.lock");
    EXPECT_EQ(ModeOf(folder + "/X: Y_GlobalMutex.lock"), 0600u);

    // Another run-time folder changes nothing: the lock lies where the files it guards lie.
    ASSERT_TRUE(Platform::CreatePrivateDirectory(root + "/run"));
    setenv("XDG_RUNTIME_DIR", (root + "/run").c_str(), 1);
    // A taken lock still gives a handle; only the flag tells the second copy that it is second.
    // Both handles belong to this process, so the lock has to conflict between two handles of one
    // process, which fcntl record locks do not do.
    Platform::HINSTANCELOCK second = Platform::CreateInstanceLock("X: Y_GlobalMutex", folder, &exists);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(exists);
    EXPECT_FALSE(Platform::ActivateInstanceHolder(second)) << "the holder published no window";
    Platform::CloseInstanceLock(second);

    Platform::CloseInstanceLock(first);
    // Closing the holder's handle frees the name: the next caller becomes the holder.
    Platform::HINSTANCELOCK third = Platform::CreateInstanceLock("X: Y_GlobalMutex", folder, &exists);
    ASSERT_NE(third, nullptr);
    EXPECT_FALSE(exists);
    Platform::CloseInstanceLock(third);

    // An empty folder is the current directory.
    EXPECT_EQ(Platform::GetInstanceLockPath("Game", ""), "./Game.lock");
}

TEST_F(InstanceLock, PlantedLinkIsRefusedWithTheReason)
{
    const std::string folder = root + "/data";
    ASSERT_TRUE(Platform::CreatePrivateDirectory(folder));
    // The target does not exist, so an open that followed the link would create it; the check on
    // "victim" below would notice.
    ASSERT_EQ(symlink((root + "/victim").c_str(), (folder + "/Game.lock").c_str()), 0);
    bool exists = true;
    std::string error;
    EXPECT_EQ(Platform::CreateInstanceLock("Game", folder, &exists, &error), nullptr);
    // A failure is not reported as a running copy: the handle is null and the flag is false.
    EXPECT_FALSE(exists);
    EXPECT_FALSE(fs::exists(root + "/victim"));
    // The ending is the system's text for ELOOP, the error for opening a link when links may not
    // be followed.
    EXPECT_EQ(error, "the lock file '" + folder + "/Game.lock' cannot be opened: Too many levels of symbolic links");
}

// A folder that cannot be written still keeps a second copy out: with a lock file from an
// earlier run it is locked for reading, without one the folder itself is the lock.
TEST_F(InstanceLock, ReadOnlyFolderStillLocks)
{
    for (const bool earlierFile : {false, true}) {
        SCOPED_TRACE(earlierFile ? "with a lock file from an earlier run" : "without a lock file");
        const std::string folder = root + (earlierFile ? "/with" : "/without");
        ASSERT_TRUE(Platform::CreatePrivateDirectory(folder));
        // The temporary stream is destroyed at the end of the statement, so the file is written
        // and closed before the folder loses its write permission.
        if (earlierFile)
            std::ofstream(folder + "/Game.lock") << "pid 1\n";
        ASSERT_EQ(chmod(folder.c_str(), 0500), 0);
        {
            // Permission bits do not hold back root, so the locking runs inside the scope of this
            // guard, which ends before the mode is restored.
            TestSupport::ObeyFilePermissions ordinaryUser;
            bool exists = true;
            Platform::HINSTANCELOCK first = Platform::CreateInstanceLock("Game", folder, &exists);
            ASSERT_NE(first, nullptr);
            EXPECT_FALSE(exists);
            Platform::HINSTANCELOCK second = Platform::CreateInstanceLock("Game", folder, &exists);
            ASSERT_NE(second, nullptr);
            EXPECT_TRUE(exists);
            Platform::CloseInstanceLock(second);
            Platform::CloseInstanceLock(first);
            Platform::HINSTANCELOCK third = Platform::CreateInstanceLock("Game", folder, &exists);
            EXPECT_NE(third, nullptr);
            EXPECT_FALSE(exists);
            Platform::CloseInstanceLock(third);
        }
        // Locking left the folder's contents as they were: no file was added, and an earlier one
        // was not removed.
        EXPECT_EQ(fs::exists(folder + "/Game.lock"), earlierFile);
        // Without write permission on the folder, TearDown could not delete the lock file in it.
        ASSERT_EQ(chmod(folder.c_str(), 0700), 0);
    }
}

TEST(ModulePath, RealPathAndTestOverride)
{
    const std::string real = Platform::GetModuleFileName();
    // Relies on the test executable's name containing this text.
    EXPECT_NE(real.find("platform_win32_tests"), std::string::npos);
    const std::string fake = "/opt/game/Game.exe";
    Platform::SetTestModulePath(&fake);
    EXPECT_EQ(Platform::GetModuleFolder(), "/opt/game/");
    const std::string none;
    // An empty path is an override too, giving a program with no known location; only a null
    // pointer brings the real path back.
    Platform::SetTestModulePath(&none);
    EXPECT_EQ(Platform::GetModuleFileName(), "");
    EXPECT_EQ(Platform::GetModuleFolder(), "");
    Platform::SetTestModulePath(nullptr);
    EXPECT_EQ(Platform::GetModuleFileName(), real);
}

// The lambda below captures nothing, so it leaves what it was given in these globals.
std::string g_boxText, g_boxCaption;
uint32_t g_boxFlags = 0;

TEST(MessageBox, TextIsShownAsItIs)
{
    Platform::SetTestMessageBox([](const std::string& text, const std::string& caption, uint32_t flags) {
        g_boxText = text;
        g_boxCaption = caption;
        g_boxFlags = flags;
    });
    // The percent signs show that the text is not used as a format string: "%s" has no argument
    // here and must come out unchanged.
    EXPECT_EQ(Platform::MessageBox(0, "100% %s failed", "Application Error", Platform::MB_ICONERROR),
              Platform::IDOK);
    Platform::SetTestMessageBox(nullptr);
    EXPECT_EQ(g_boxText, "100% %s failed");
    EXPECT_EQ(g_boxCaption, "Application Error");
    EXPECT_EQ(g_boxFlags, Platform::MB_ICONERROR);
}

TEST(Clipboard, BlocksByFormatAndOpenRules)
{
    EXPECT_FALSE(Platform::SetClipboardData(Platform::CF_TEXT, {'a', 0}));  // not open
    ASSERT_TRUE(Platform::OpenClipboard(0));
    EXPECT_FALSE(Platform::OpenClipboard(0));  // already open
    EXPECT_TRUE(Platform::EmptyClipboard());
    EXPECT_TRUE(Platform::SetClipboardData(Platform::CF_TEXT, {'a', 'b', 0}));
    EXPECT_TRUE(Platform::CloseClipboard());
    EXPECT_TRUE(Platform::IsClipboardFormatAvailable(Platform::CF_TEXT));
    // Windows would offer CF_TEXT as CF_UNICODETEXT by converting it; this clipboard offers just
    // the formats that were set.
    EXPECT_FALSE(Platform::IsClipboardFormatAvailable(Platform::CF_UNICODETEXT));

    ASSERT_TRUE(Platform::OpenClipboard(0));
    std::vector<uint8_t> block;
    EXPECT_TRUE(Platform::GetClipboardData(Platform::CF_TEXT, &block));
    // The block comes back byte for byte, its terminating zero included.
    EXPECT_EQ(block, (std::vector<uint8_t>{'a', 'b', 0}));
    EXPECT_FALSE(Platform::GetClipboardData(Platform::CF_UNICODETEXT, &block));
    EXPECT_TRUE(Platform::CloseClipboard());
    EXPECT_FALSE(Platform::GetClipboardData(Platform::CF_TEXT, &block));  // closed

    Platform::SetTestClipboardBusy(true);
    EXPECT_FALSE(Platform::OpenClipboard(0));
    // The busy state outlives the test, so it is cleared for whatever opens the clipboard next.
    Platform::SetTestClipboardBusy(false);
}

TEST(Utf16, RoundTripsAndReplacesBadInput)
{
    // The four characters take one, two, three and four bytes in UTF-8, and the last needs a
    // surrogate pair in UTF-16.
    const std::u16string wide = u"A\u00e9\u4e2d\U0001F600";
    EXPECT_EQ(Platform::Utf8ToUtf16(Platform::Utf16ToUtf8(wide)), wide);
    EXPECT_EQ(Platform::Utf8ToUtf16("a\xC3"), u"a\uFFFD");
    // After E0 a valid second byte starts at A0, so 80 cannot continue it and each of the three
    // bytes is replaced separately.
    EXPECT_EQ(Platform::Utf8ToUtf16("\xE0\x80\x80"), u"\uFFFD\uFFFD\uFFFD");  // overlong
    // Half a surrogate pair has no UTF-8 form; EF BF BD is the replacement character U+FFFD.
    EXPECT_EQ(Platform::Utf16ToUtf8(std::u16string(1, u'\xD800')), "\xEF\xBF\xBD");
    // The first character fits in one byte, E9; the second has no place in the single-byte set and
    // becomes a question mark.
    EXPECT_EQ(Platform::Utf16ToAnsi(u"\u00e9\u4e2d"), "\xE9?");
    EXPECT_EQ(Platform::AnsiToUtf16("\xE9"), u"\u00e9");
}

// Set by the filter, which runs only in the death test's child, so this process must still see 0
// in the last test.
int32_t g_seenCode = 0;

int32_t WriteCodeAndReturn(Platform::ExceptionPointers* pointers)
{
    // Only async-signal-safe calls here: report through the exit path of a pipe-less write.
    const uint32_t code = pointers->record->code;
    const char* text = code == Platform::EXCEPTION_ACCESS_VIOLATION ? "access violation\n" : "other\n";
    ssize_t ignored = write(2, text, strlen(text));
    (void)ignored;
    g_seenCode = 1;
    return 1;
}

TEST(ExceptionFilterDeathTest, FaultGoesToTheFilterAndEndsTheProcess)
{
    // The threadsafe style starts the test program anew for the child instead of continuing in a
    // bare fork of this process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Platform::SetUnhandledExceptionFilter(&WriteCodeAndReturn);
            raise(SIGSEGV);
            std::_Exit(0);  // not reached: the handler ends the process
        },
        ::testing::ExitedWithCode(255), "access violation");
}

TEST(ExceptionFilter, InstallingReturnsThePreviousFilter)
{
    // The null result also shows that no earlier test left a filter installed. The two calls after
    // it check that passing null removes the filter and hands it back once.
    EXPECT_EQ(Platform::SetUnhandledExceptionFilter(&WriteCodeAndReturn), nullptr);
    EXPECT_EQ(Platform::SetUnhandledExceptionFilter(nullptr), &WriteCodeAndReturn);
    EXPECT_EQ(Platform::SetUnhandledExceptionFilter(nullptr), nullptr);
    EXPECT_EQ(g_seenCode, 0);
}

} // namespace
