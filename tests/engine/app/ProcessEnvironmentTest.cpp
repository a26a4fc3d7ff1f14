/*
 * Checks what the program sets up around itself at start: names and folders made from maker and
 * title, the log path, the stored start folder, the single-instance lock, the optional crash
 * library, the clipboard and the leak report. Tests that touch files run on a fixture that
 * redirects the environment, the log and the executable's path into a new folder under /tmp and
 * puts the environment back afterwards. The code under test works on process-wide state, such as
 * the log, the hard exception record and the allocation register. The tests therefore clear or
 * restore what they use, and the order of those steps matters.
 */
#include "engine/app/ProcessEnvironment.h"
#include "engine/core/io/Log.h"
#include "platform/win32/Clipboard.h"
#include "platform/win32/ModulePath.h"
#include "platform/win32/Registry.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, so a missing file shows up as a failed text
// comparison in the caller.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Uses lstat, so a symbolic link is judged by itself and not by its target. The mask drops the
// file type and keeps the permission bits together with setuid, setgid and sticky.
mode_t ModeOf(const std::string& path)
{
    struct stat info;
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// A temporary home: HOME and the XDG folders point into a fresh folder; the log goes to a file
// there; the executable's path can be set to a fake one inside.
class TemporaryHome : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/orv_app_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        // The old state is stored before anything is changed. An unset variable is kept apart from
        // an empty one, because TearDown has to unset the first and set the second.
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "ORV_TEST_CRASH_LOG"}) {
            const char* value = std::getenv(name);
            saved.push_back({name, value != nullptr, value != nullptr ? value : ""});
        }
        setenv("HOME", root.c_str(), 1);
        setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        // With this variable unset, settings are expected under HOME, in root/.config, which is
        // where the registry test looks for them.
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_RUNTIME_DIR");
        logPath = root + "/test.log";
        CLog& log = CLog::Get();
        log.SetFileName(logPath.c_str());
        log.SetIndentLevel(0);
        log.SetWriteThrough(false);
        log.Open(false);
    }
    void TearDown() override
    {
        // The crash library is released first, while the environment, the executable path and the
        // log of the test are still in place. The folder goes last, after the log file in it has
        // been closed.
        Engine::CCrashReporter::Shutdown();
        Platform::SetTestModulePath(nullptr);
        CLog::Get().Close();
        CLog::Get().SetFileName("");
        for (const auto& entry : saved) {
            if (entry.had)
                setenv(entry.name.c_str(), entry.value.c_str(), 1);
            else
                unsetenv(entry.name.c_str());
        }
        // The overload with an error code does not throw, so leftovers that cannot be deleted do
        // not fail the test.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    // Closes the log so that what was written is in the file before it is read, then opens it
    // again so that the test can go on logging.
    std::string LogText()
    {
        CLog::Get().Close();
        std::string text = ReadFile(logPath);
        CLog::Get().Open(true);
        return text;
    }

    // One environment variable as SetUp found it; the value is empty and without meaning when
    // "had" is false.
    struct Saved
    {
        std::string name;
        bool had;
        std::string value;
    };
    std::vector<Saved> saved;
    std::string root;
    std::string logPath;
};

// Each colon becomes " -" and the rest stays, so "X: Y" gets its second space from the title
// itself and "A:B:C" has none after the dashes. The registry path keeps the level of an empty
// maker as a doubled backslash, whereas the user data folder leaves that level out.
TEST(Names, TitleForPathsAndRegistryKey)
{
    EXPECT_STREQ(Engine::GetTitleForPaths("X: Y").c_str(), "X - Y");
    EXPECT_STREQ(Engine::GetTitleForPaths("A:B:C").c_str(), "A -B -C");
    EXPECT_STREQ(Engine::GetRegistryKeyPath("M", "X: Y").c_str(), "Software\\M\\X - Y");
    EXPECT_STREQ(Engine::GetRegistryKeyPath("", "X: Y").c_str(), "Software\\\\X - Y");
}

using Environment = TemporaryHome;

// In the title "../../etc" each slash and the leading dot turn into "_", which gives the single
// folder name "_._.._etc". The other dots can stay, since without a slash they no longer form a
// path step.
TEST_F(Environment, UserDataFolderIsPrivateAndNamedAfterMakerAndTitle)
{
    // The fixture only names root/data and does not create it, so the call has to make the whole
    // chain. The result ends in a slash, so a file name can be appended directly.
    const Engine::CString folder = Engine::InitUserDataFolder(true, "M", "X: Y");
    EXPECT_EQ(std::string(folder.c_str()), root + "/data/M/X - Y/");
    EXPECT_EQ(ModeOf(root + "/data/M"), 0700u);
    EXPECT_EQ(ModeOf(root + "/data/M/X - Y"), 0700u);

    // An empty maker leaves its level out.
    EXPECT_EQ(std::string(Engine::InitUserDataFolder(true, "", "X: Y").c_str()), root + "/data/X - Y/");
    // A title cannot lead the folder elsewhere.
    EXPECT_EQ(std::string(Engine::InitUserDataFolder(true, "M", "../../etc").c_str()), root + "/data/M/_._.._etc/");

    // A data folder that cannot be made: the current directory (empty).
    std::ofstream(root + "/afile") << "x";
    // The parent of this path is a regular file, so creating the folder fails even for root, whom
    // permission bits would not stop.
    setenv("XDG_DATA_HOME", (root + "/afile/data").c_str(), 1);
    EXPECT_TRUE(Engine::InitUserDataFolder(true, "M", "T").IsEmpty());
}

TEST_F(Environment, ExecutableNameGivesTheLogName)
{
    // No such file is created: the base name is taken from the text of the path alone, by cutting
    // the folder and the extension.
    const std::string fake = root + "/bin/Game.exe";
    Platform::SetTestModulePath(&fake);
    EXPECT_STREQ(Engine::GetExeBaseName().c_str(), "Game");
    EXPECT_STREQ(Engine::MakeLogPath("/d/", "").c_str(), "/d/Game.log");
    EXPECT_STREQ(Engine::MakeLogPath("", "_2").c_str(), "Game_2.log");
    const std::string plain = "/opt/orvanta";
    Platform::SetTestModulePath(&plain);
    EXPECT_STREQ(Engine::GetExeBaseName().c_str(), "orvanta");
    // An empty executable path leaves nothing to cut a name from, so the fixed name "Application"
    // is used.
    const std::string none;
    Platform::SetTestModulePath(&none);
    EXPECT_STREQ(Engine::GetExeBaseName().c_str(), "Application");
}

TEST_F(Environment, StartupPathGoesToTheRegistryFile)
{
    Engine::WriteStartupPath("M", "X: Y");
    Platform::HKEY key = nullptr;
    // The key is addressed with the title in its path form, "X - Y", just as the writer stores it.
    // A failure here ends the test, because the steps below need a valid key.
    ASSERT_EQ(Platform::RegCreateKey(Platform::RegistryRoot::CurrentUser, u"Software\\M\\X - Y", &key),
              Platform::kRegistrySuccess);
    std::u16string value;
    ASSERT_EQ(Platform::RegQueryStringValue(key, "StartupPath", &value), Platform::kRegistrySuccess);
    Platform::RegCloseKey(key);
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // The folder is widened byte by byte, which equals the stored UTF-16 text as long as the
    // current directory is plain ASCII.
    EXPECT_EQ(value, std::u16string(cwd, cwd + std::strlen(cwd)));
    EXPECT_TRUE(fs::exists(root + "/.config/M/X - Y/Registry"));

    // An empty maker leaves its level out; a settings folder that cannot be made is ignored.
    Engine::WriteStartupPath("", "Z");
    EXPECT_TRUE(fs::exists(root + "/.config/Z/Registry"));
    std::ofstream(root + "/afile") << "x";
    setenv("XDG_CONFIG_HOME", (root + "/afile/config").c_str(), 1);
    // The call has to come back without an exception, and the check after it shows that the value
    // is not diverted to the .config folder under HOME.
    Engine::WriteStartupPath("M", "Lost");
    EXPECT_FALSE(fs::exists(root + "/.config/M/Lost"));
}

// All instances live in one process, so the lock must conflict between two openings of the file by
// the same process. POSIX record locks belong to the process and would let the second instance in.
TEST_F(Environment, SecondInstanceSeesTheFirst)
{
    Engine::CSingleInstance first;
    EXPECT_FALSE(first.IsAlreadyRunning("M", "X: Y"));
    EXPECT_EQ(first.GetState(), Engine::CSingleInstance::EState::First);
    // The lock lies in the user data folder, named after the raw title.
    EXPECT_TRUE(fs::exists(root + "/data/M/X - Y/X: Y_GlobalMutex.lock"));
    {
        // Another run-time folder (another session, sudo) finds the same lock.
        const std::string runtime = root + "/run";
        ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        Engine::CSingleInstance second;
        EXPECT_TRUE(second.IsAlreadyRunning("M", "X: Y"));
        EXPECT_EQ(second.GetState(), Engine::CSingleInstance::EState::AlreadyRunning);
        EXPECT_FALSE(second.ActivateHolder()) << "the first published no window";
        // Another title has another folder and lock name, so it starts as a first instance while
        // "X: Y" is still held.
        Engine::CSingleInstance other;
        EXPECT_FALSE(other.IsAlreadyRunning("M", "Other"));
    }
    // Closing gives the lock up and resets the state, after which a third instance can be the
    // first again.
    first.Close();
    EXPECT_EQ(first.GetState(), Engine::CSingleInstance::EState::None);
    Engine::CSingleInstance third;
    EXPECT_FALSE(third.IsAlreadyRunning("M", "X: Y"));
}

// No lock can be taken (a link planted at its name): that is not a free way in, the start is
// refused with the reason.
TEST_F(Environment, LockThatCannotBeTakenRefusesTheStart)
{
    const std::string folder = root + "/data/M/Z";
    fs::create_directories(folder);
    // The link points to nothing, so an open that followed it could create a file at a place of
    // the link's choosing. Refusing links makes the open fail with ELOOP, whose system text ends
    // the expected message.
    ASSERT_EQ(symlink((root + "/elsewhere").c_str(), (folder + "/Z_GlobalMutex.lock").c_str()), 0);
    Engine::CSingleInstance instance;
    // The answer is true for a failed lock as well as for a running holder, so a caller that only
    // asks this question does not start. GetState and GetError tell the two cases apart.
    EXPECT_TRUE(instance.IsAlreadyRunning("M", "Z"));
    EXPECT_EQ(instance.GetState(), Engine::CSingleInstance::EState::LockFailed);
    EXPECT_EQ(instance.GetError(),
              "the lock file '" + folder + "/Z_GlobalMutex.lock' cannot be opened: Too many levels of symbolic links");
}

// The bin folder holds no library, yet the initialisation succeeds and fills in the paths: crash
// reporting is optional, the log is not. ModeOf would fail on a missing file, so the log must
// already exist with mode 0600 when the call returns.
TEST_F(Environment, WithoutCrashLibraryTheLogPathIsSetAndMadePrivate)
{
    const std::string bin = root + "/bin";
    ASSERT_EQ(mkdir(bin.c_str(), 0755), 0);
    const std::string fake = bin + "/Game";
    Platform::SetTestModulePath(&fake);
    Engine::SProcessPaths paths;
    EXPECT_TRUE(Engine::InitCrashReporter(true, "M", "X: Y", "", &paths));
    EXPECT_EQ(std::string(paths.userDataFolder.c_str()), root + "/data/M/X - Y/");
    EXPECT_EQ(std::string(paths.logPath.c_str()), root + "/data/M/X - Y/Game.log");
    EXPECT_EQ(ModeOf(paths.logPath.c_str()), 0600u);
    EXPECT_FALSE(Engine::CCrashReporter::IsInUse());
    EXPECT_EQ(Engine::CCrashReporter::GetRefusal(), "not found");
    EXPECT_FALSE(Engine::CCrashReporter::ReportException());
}

// Crash reporter: the test libraries are copied into a fake executable folder.
class CrashReporter : public TemporaryHome
{
protected:
    // The base class has to run first because it creates root, on which the paths here are built.
    void SetUp() override
    {
        TemporaryHome::SetUp();
        bin = root + "/bin";
        ASSERT_EQ(mkdir(bin.c_str(), 0755), 0);
        // mkdir is subject to the umask, chmod is not; this gives exactly 0755 whatever umask the
        // tests run under.
        chmod(bin.c_str(), 0755);
        exe = bin + "/Game";
        Platform::SetTestModulePath(&exe);
        crashLog = root + "/crash.txt";
        setenv("ORV_TEST_CRASH_LOG", crashLog.c_str(), 1);
    }
    // Replaces an earlier copy, so one test can install several libraries in turn. The mode is set
    // afterwards because the copy takes over the permissions of its source.
    void Install(const char* source, mode_t mode)
    {
        const std::string target = bin + "/" + Engine::CCrashReporter::kLibraryName;
        fs::copy_file(source, target, fs::copy_options::overwrite_existing);
        chmod(target.c_str(), mode);
    }
    std::string bin;
    std::string exe;
    std::string crashLog;
};

TEST_F(CrashReporter, CompleteLibraryIsStartedGivenTheFilesAndReleased)
{
    Install(ORV_TEST_CRASH_FULL, 0755);
    Engine::SProcessPaths paths;
    ASSERT_TRUE(Engine::InitCrashReporter(true, "M", "X: Y", "", &paths));
    ASSERT_TRUE(Engine::CCrashReporter::IsInUse()) << Engine::CCrashReporter::GetRefusal();
    EXPECT_EQ(Engine::CCrashReporter::GetHandle(), 77);
    // The exception record is process-wide and may hold a fault from another test. Cleared, it
    // makes the library log "report without fault".
    Engine::ClearHardException();
    EXPECT_TRUE(Engine::CCrashReporter::ReportException());
    // Releasing the library makes it write its "done" line, so this has to come before the file is
    // read.
    Engine::CCrashReporter::Shutdown();
    EXPECT_FALSE(Engine::CCrashReporter::IsInUse());
    EXPECT_EQ(ReadFile(crashLog), "init X: Y ok\n"
                                  "attach " + std::string(paths.logPath.c_str()) + " | Application Log File\n"
                                  "attach Install.log | Installation Log File\n"
                                  "attach Settings.xml | Settings File\n"
                                  "report without fault\n"
                                  "done\n");
}

// Each step spoils one condition and puts the others right again, so that the refusal text can
// only come from the condition under test.
TEST_F(CrashReporter, UnsafeIncompleteOrRefusingLibrariesAreNotUsed)
{
    // Write permission for the group is enough for a refusal.
    Install(ORV_TEST_CRASH_FULL, 0775);
    EXPECT_FALSE(Engine::CCrashReporter::Start("X"));
    EXPECT_EQ(Engine::CCrashReporter::GetRefusal(), "writable by others");

    Install(ORV_TEST_CRASH_FULL, 0755);
    // The library itself is in order again; only its folder is open, which would let others swap
    // the file. The mode is put back before the next step.
    chmod(bin.c_str(), 0777);
    EXPECT_FALSE(Engine::CCrashReporter::Start("X"));
    EXPECT_EQ(Engine::CCrashReporter::GetRefusal(), "folder writable by others");
    chmod(bin.c_str(), 0755);

    // A link in place of the library is not followed.
    const std::string target = bin + "/" + Engine::CCrashReporter::kLibraryName;
    // The real library stays in the same folder with good permissions, so the link is the only
    // reason left to refuse.
    fs::rename(target, bin + "/real.so");
    fs::create_symlink(bin + "/real.so", target);
    EXPECT_FALSE(Engine::CCrashReporter::Start("X"));
    EXPECT_EQ(Engine::CCrashReporter::GetRefusal(), "not a regular file");
    // Removes the link, not its target. Otherwise the next Install would copy through the link
    // into real.so and the link would still be there.
    fs::remove(target);

    Install(ORV_TEST_CRASH_INCOMPLETE, 0755);
    EXPECT_FALSE(Engine::CCrashReporter::Start("X"));
    EXPECT_EQ(Engine::CCrashReporter::GetRefusal(), "entry point missing");

    Install(ORV_TEST_CRASH_FULL, 0755);
    // This title makes the test library return 0 from its init function, so the start fails after
    // the library was loaded and called.
    EXPECT_FALSE(Engine::CCrashReporter::Start("Refuse"));
    EXPECT_EQ(Engine::CCrashReporter::GetRefusal(), "Crash_Init returned 0");
    EXPECT_FALSE(Engine::CCrashReporter::IsInUse());
    // Only the refusing Init reached the library; nothing was attached or reported.
    EXPECT_EQ(ReadFile(crashLog), "init Refuse ok\n");
}

TEST_F(CrashReporter, FaultIsHandedToTheReporterAndEndsTheProcess)
{
    // The child is forked here (not started afresh), so that it shares this test's folders.
    GTEST_FLAG_SET(death_test_style, "fast");
    Install(ORV_TEST_CRASH_FULL, 0755);
    // The exit codes tell the outcomes apart: 3 means the library did not start, 4 that raise
    // returned, and 255 is expected from the fault handling. _Exit skips destructors and exit
    // handlers, so the child leaves the parent's folder alone.
    EXPECT_EXIT(
        {
            if (!Engine::CCrashReporter::Start("X"))
                std::_Exit(3);
            raise(SIGSEGV);
            std::_Exit(4);
        },
        ::testing::ExitedWithCode(255), "");
    // The parent reads what the child wrote. There is no "done" line, because the process ends
    // without releasing the library.
    EXPECT_EQ(ReadFile(crashLog), "init X ok\nreport signal 11 nested cleared\n");
}

TEST(HardException, FilterCopiesTheFaultAndClearsTheNestedLink)
{
    Engine::ClearHardException();
    EXPECT_EQ(Engine::GetHardException().pointers.record, nullptr);
    Platform::ExceptionRecord nested;
    Platform::ExceptionRecord record;
    record.code = Platform::EXCEPTION_ACCESS_VIOLATION;
    record.nested = &nested;
    Platform::ExceptionContext context;
    context.registers[3] = 0x1234;
    Platform::ExceptionPointers pointers{&record, &context};
    Engine::TopLevelExceptionFilter(&pointers);
    const Engine::SHardException& hard = Engine::GetHardException();
    EXPECT_TRUE(hard.flag);
    // The pointers must lead to the copies inside the record and not to the caller's objects,
    // which are gone once the handler's frame has ended.
    ASSERT_EQ(hard.pointers.record, &hard.record);
    EXPECT_EQ(hard.record.code, Platform::EXCEPTION_ACCESS_VIOLATION);
    // The link is cut in the copy only. The caller's record keeps its own, as the next check
    // shows.
    EXPECT_EQ(hard.record.nested, nullptr);
    EXPECT_EQ(record.nested, &nested);
    ASSERT_EQ(hard.pointers.context, &hard.context);
    EXPECT_EQ(hard.context.registers[3], 0x1234u);
    Engine::ClearHardException();
    EXPECT_FALSE(Engine::GetHardException().flag);
}

// Builds the string from the reported length and not from a terminator. Text that cannot be
// fetched arrives here as an empty string.
std::u16string ClipboardText()
{
    const Engine::CWideString text = Engine::Clipboard::GetText(0);
    return std::u16string(text.c_str(), static_cast<size_t>(text.GetLength()));
}

TEST(ClipboardText, UnicodeAndAnsiEntries)
{
    Engine::Clipboard::SetText(0, u"abc");
    // The clipboard is opened directly to see both stored formats. It must be closed again before
    // the next SetText or GetText, which need to open it themselves.
    ASSERT_TRUE(Platform::OpenClipboard(0));
    std::vector<uint8_t> unicode, ansi;
    ASSERT_TRUE(Platform::GetClipboardData(Platform::CF_UNICODETEXT, &unicode));
    ASSERT_TRUE(Platform::GetClipboardData(Platform::CF_TEXT, &ansi));
    Platform::CloseClipboard();
    // Three characters and the terminator, two bytes each: 4 x 2 = 8.
    EXPECT_EQ(unicode.size(), 8u);
    EXPECT_EQ(ansi, (std::vector<uint8_t>{'a', 'b', 'c', 0}));
    EXPECT_EQ(ClipboardText(), u"abc");

    // The second character has no single-byte form, so getting it back proves that the Unicode
    // entry is the one read.
    Engine::Clipboard::SetText(0, u"\u00e9\u4e2d");
    EXPECT_EQ(ClipboardText(), u"\u00e9\u4e2d");

    // Only single-byte text there: it is converted.
    ASSERT_TRUE(Platform::OpenClipboard(0));
    // Removes the Unicode entry left by the previous step, which would otherwise be read in
    // preference to the single-byte one.
    Platform::EmptyClipboard();
    Platform::SetClipboardData(Platform::CF_TEXT, {'x', 0xE9, 0});
    Platform::CloseClipboard();
    EXPECT_EQ(ClipboardText(), u"x\u00e9");

    // Setting an empty text leaves the clipboard without a text entry, not with an entry of zero
    // length.
    Engine::Clipboard::SetText(0, u"");
    EXPECT_FALSE(Platform::IsClipboardFormatAvailable(Platform::CF_TEXT));
    EXPECT_EQ(ClipboardText(), u"");

    Engine::Clipboard::SetText(0, u"kept");
    // While the clipboard is busy, writing is dropped and reading gives an empty text. "kept" is
    // still there afterwards, so the failed write did not empty the clipboard first.
    Platform::SetTestClipboardBusy(true);
    Engine::Clipboard::SetText(0, u"lost");
    EXPECT_EQ(ClipboardText(), u"");
    Platform::SetTestClipboardBusy(false);
    EXPECT_EQ(ClipboardText(), u"kept");
}

using LeakReport = TemporaryHome;

TEST_F(LeakReport, RecordsSinceTheStartAreReportedOnce)
{
    // The register is shared by the whole process, so it is emptied before the test and again at
    // its end, which also drops the addresses of the local blocks. An empty register writes no
    // report, not even the header.
    Engine::AllocationRegister& allocations = Engine::AllocationRegister::Get();
    allocations.Clear();
    Engine::WriteMemoryLeakReport(allocations);
    EXPECT_EQ(LogText().find("Memory Leaks"), std::string::npos);

    // Only the addresses serve as keys, the contents are not used. An array gives them a known
    // order.
    static char blocks[4];
    allocations.Add(&blocks[0], "before.cpp", 1, 10);  // made before the start
    // The mark lies one past the current counter, so "before.cpp" falls below it and the next
    // allocation is the first to be reported.
    allocations.SetStartMark(allocations.GetSerialCounter() + 1);
    // The later allocation sits before the earlier one in the map's order.
    allocations.Add(&blocks[3], "late.cpp", 30, 300);
    // The "%s" in the name must reach the log as it stands, so names may not be used as format
    // strings.
    allocations.Add(&blocks[2], "early%s.cpp", 20, 200);
    Engine::WriteMemoryLeakReport(allocations);
    std::string text = LogText();
    EXPECT_EQ(text.find("before.cpp"), std::string::npos) << text;
    EXPECT_NE(text.find("[Memory Leaks begin]\n"), std::string::npos);
    EXPECT_NE(text.find("]     File : early%s.cpp, Line : 20, Size : 200, Allocated : 1\n"), std::string::npos);
    EXPECT_NE(text.find("]     File : late.cpp, Line : 30, Size : 300, Allocated : 1\n"), std::string::npos);
    EXPECT_NE(text.find("[Memory Leaks end]\n"), std::string::npos);
    // The report follows the addresses and not the time of allocation: block 2 was added after
    // block 3 but is listed first.
    EXPECT_LT(text.find("early%s.cpp"), text.find("late.cpp"));

    // A second report lists nothing old.
    allocations.Add(&blocks[1], "newer.cpp", 40, 4);
    // The first report moves the start on, so only "newer.cpp" is listed now. It has a lower
    // address than the two reported blocks, which shows that age and not position decides. Equal
    // results of find and rfind mean that "late.cpp" was not listed again.
    Engine::WriteMemoryLeakReport(allocations);
    text = LogText();
    EXPECT_EQ(text.find("late.cpp"), text.rfind("late.cpp"));
    EXPECT_NE(text.find("newer.cpp"), std::string::npos);
    allocations.Clear();
}

} // namespace
