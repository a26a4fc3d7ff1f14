/*
 * Connects the application to the system around it: settles where the user's files go, keeps a
 * second copy out, runs an optional crash library, moves text through the clipboard and reports
 * allocations still registered. InitCrashReporter is the start-up path: it takes the folder from
 * InitUserDataFolder, starts CCrashReporter, then names and attaches the log. The instance guard
 * asks for the same folder by itself, because it may run earlier. The reporter and the fault
 * filter share g_crash and g_hard, and a non-zero g_crash.handle marks the reporter as in use.
 * Shutdown undoes the steps of Start in reverse order.
 */
#include "engine/app/ProcessEnvironment.h"

#include "engine/core/io/Log.h"
#include "platform/base/SystemInfo.h"
#include "platform/base/Utf16.h"
#include "platform/win32/Clipboard.h"
#include "platform/win32/Folders.h"
#include "platform/win32/ModulePath.h"
#include "platform/win32/Registry.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <vector>

namespace Engine {

// --- Names ------------------------------------------------------------------------------

CString GetTitleForPaths(const CString& title)
{
    CString result = title;
    // Only the colon is replaced, so a space after it has to come from the title itself: "X:Y"
    // becomes "X -Y".
    result.Replace(":", " -");
    return result;
}

CString GetRegistryKeyPath(const CString& maker, const CString& title)
{
    // Only the title goes through the colon replacement. The maker's name is used as it stands, so
    // a backslash in it would add a key level.
    return CString("Software\\") + maker + "\\" + GetTitleForPaths(title);
}

// --- Registry ---------------------------------------------------------------------------

void WriteStartupPath(const CString& maker, const CString& title)
{
    char directory[PATH_MAX];
    // getcwd fails when the path does not fit the buffer or the directory is gone. Nothing has
    // been opened by then, so there is nothing to release.
    if (getcwd(directory, sizeof directory) == nullptr)
        return;
    Platform::HKEY key = nullptr;
    const std::u16string keyPath = Platform::Utf8ToUtf16(GetRegistryKeyPath(maker, title).c_str());
    if (Platform::RegCreateKey(Platform::RegistryRoot::CurrentUser, keyPath, &key) != Platform::kRegistrySuccess)
        return;
    std::u16string value = Platform::Utf8ToUtf16(directory);
    value.push_back(u'\0');  // the terminating zero belongs to the data
    Platform::RegSetStringValue(key, "StartupPath", value);
    // The key is closed whether or not the value could be written; the result of the write is not
    // looked at.
    Platform::RegCloseKey(key);
}

// --- Single instance --------------------------------------------------------------------

bool CSingleInstance::IsAlreadyRunning(const CString& maker, const CString& title)
{
    // Asking again first gives up the lock of an earlier call and clears its error text.
    Close();
    // The guard runs before the application starts up, so the folder is asked for (and made)
    // here already.
    const CString folder = InitUserDataFolder(true, maker, title);
    bool alreadyExists = false;
    m_lock = Platform::CreateInstanceLock((title + "_GlobalMutex").c_str(), folder.c_str(), &alreadyExists, &m_error);
    // A null lock says nothing about other copies, so it gets a state of its own. When another
    // process is the holder, the handle is kept all the same, because ActivateHolder needs it.
    if (!m_lock)
        m_state = EState::LockFailed;
    else
        m_state = alreadyExists ? EState::AlreadyRunning : EState::First;
    return m_state != EState::First;
}

void CSingleInstance::PublishWindow(Platform::WindowHandle window)
{
    // A copy in the state AlreadyRunning has a lock handle too, so the state is tested and not the
    // handle; otherwise that copy would offer its own window as the holder's.
    if (m_state == EState::First)
        Platform::PublishInstanceWindow(m_lock, window);
}

bool CSingleInstance::ActivateHolder()
{
    return m_state == EState::AlreadyRunning && Platform::ActivateInstanceHolder(m_lock);
}

void CSingleInstance::Close()
{
    // This also runs when nothing is held, from the destructor and at the start of
    // IsAlreadyRunning. Resetting m_lock keeps a second call from closing the same lock again.
    Platform::CloseInstanceLock(m_lock);
    m_lock = nullptr;
    m_state = EState::None;
    m_error.clear();
}

// --- Folders ----------------------------------------------------------------------------

CString InitUserDataFolder(bool useUserDataFolder, const CString& maker, const CString& title)
{
    // IsVistaOrLater returns true in this build, so this return is not taken and the folder is
    // used even with the flag off.
    if (!useUserDataFolder && !IsVistaOrLater())
        return CString();
    std::string folder;
    if (!Platform::GetAppDataFolder(&folder))
        return CString();
    // The folder is the user's own (mode 0700), never one shared with other users.
    const std::string makerPart = Platform::SafePathComponent(maker.c_str());
    // Built in place: "/" + part trips a false -Wrestrict in g++ 12 at -O2 and above.
    if (!makerPart.empty()) {
        folder.push_back('/');
        folder.append(makerPart);
        // The result is not checked here: without this level the title's folder below cannot be
        // made either, and that failure is checked.
        Platform::CreatePrivateDirectory(folder);
    }
    folder.push_back('/');
    folder.append(Platform::SafePathComponent(GetTitleForPaths(title).c_str()));
    if (!Platform::CreatePrivateDirectory(folder))
        return CString();
    // The '/' goes on last so that callers can append a file name directly. With the data folder
    // "/data", maker "M" and title "X: Y" the result is "/data/M/X - Y/", provided
    // SafePathComponent leaves both parts unchanged.
    folder.push_back('/');
    return CString(folder.c_str());
}

CString GetExeBaseName()
{
    const std::string path = Platform::GetModuleFileName();
    if (path.empty())
        return CString("Application");
    const size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Only the last extension goes: "run.x86.bin" becomes "run.x86". A dot at index 0 begins the
    // name and no extension, so ".game" stays whole.
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot != 0)
        name.resize(dot);
    return CString(name.c_str());
}

CString MakeLogPath(const CString& userDataFolder, const CString& logNameSuffix)
{
    // No separator is added, since the folder brings its own '/'. An empty folder leaves a bare
    // file name, which lands in the current directory. "/data/X/", program "game" and suffix "_a"
    // give "/data/X/game_a.log".
    return userDataFolder + GetExeBaseName() + logNameSuffix + ".log";
}

// --- Operating-system tests -------------------------------------------------------------

namespace {

int g_win9x = -1;  // -1 not known yet

} // namespace

bool IsWin9x()
{
    if (g_win9x < 0) {
        Platform::OsVersion version;
        // A failed query answers false without storing it, so the next call asks the system again.
        if (!Platform::GetOsVersion(&version))
            return false;
        g_win9x = version.platformId == Platform::kPlatformWindows9x ? 1 : 0;
    }
    return g_win9x == 1;
}

bool IsVistaOrLater()
{
    // The version test of the original system asks for per-user folders and the newer
    // security model; every system this build runs on has both, whatever its kernel's number.
    return true;
}

// --- Crash reporter ---------------------------------------------------------------------

namespace {

// What Start sets up and Shutdown takes down. The four entry points lead into the library's code,
// so they are valid only while it is loaded.
struct SCrashState
{
    Platform::HMODULE library = nullptr;
    Crash_InitProc init = nullptr;
    Crash_AttachFileProc attachFile = nullptr;
    Crash_ReportExceptionProc reportException = nullptr;
    Crash_DoneProc done = nullptr;
    // Zero means not in use. AttachFile, ReportException and Shutdown test only this before they
    // call an entry point.
    intptr_t handle = 0;
    // The filter in force before Start, put back by Shutdown.
    Platform::TopLevelExceptionFilterProc previousFilter = nullptr;
    // FreeCrashLibrary leaves this alone, so the reason can still be read after a failed Start.
    std::string refusal;
};

SCrashState g_crash;
// Static storage for the filter's copies: it needs no allocation in the handler, and the data
// stays readable after the handler's own is gone.
SHardException g_hard;

// A file may be loaded into the process only when nobody but its owner (this user or the
// system) can change it or the folder it lies in.
bool IsSafeToLoad(const std::string& folder, const std::string& file, std::string* why)
{
    struct stat info;
    // lstat does not follow a symbolic link, so a link in place of the folder fails the S_ISDIR
    // test, as a link in place of the file fails S_ISREG below.
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        *why = "folder not found";
        return false;
    }
    // Mode 0755 masked with the two write bits (022) gives 0 and passes; 0775 gives 020 and is
    // refused. The folder counts as well as the file, because whoever can write to it can replace
    // the files in it.
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0 || (info.st_uid != getuid() && info.st_uid != 0)) {
        *why = "folder writable by others";
        return false;
    }
    // info is reused: from here on it describes the file.
    if (lstat(file.c_str(), &info) != 0) {
        *why = "not found";
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        *why = "not a regular file";
        return false;
    }
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0 || (info.st_uid != getuid() && info.st_uid != 0)) {
        *why = "writable by others";
        return false;
    }
    return true;
}

template <class T>
T Resolve(Platform::HMODULE library, const char* name)
{
    // A null address stays null through the cast, which the check in Start relies on.
    return reinterpret_cast<T>(Platform::GetProcAddress(library, name));
}

void FreeCrashLibrary()
{
    // The entry points are cleared together with the library, since they would lead into unloaded
    // code.
    Platform::FreeLibrary(g_crash.library);
    g_crash.library = nullptr;
    g_crash.init = nullptr;
    g_crash.attachFile = nullptr;
    g_crash.reportException = nullptr;
    g_crash.done = nullptr;
    g_crash.handle = 0;
}

} // namespace

bool CCrashReporter::Start(const CString& title)
{
    // A second call must not reach the end of this method: it would save TopLevelExceptionFilter
    // as its own predecessor, and Shutdown could no longer restore the real one.
    if (g_crash.handle != 0)
        return true;
    g_crash.refusal.clear();
    const std::string folder = Platform::GetModuleFolder();
    if (folder.empty()) {
        g_crash.refusal = "executable folder unknown";
        return false;
    }
    const std::string path = folder + kLibraryName;
    // The folder's trailing '/' is cut off for the check, because with it lstat would follow a
    // symbolic link to the folder.
    if (!IsSafeToLoad(folder.substr(0, folder.size() - 1), path, &g_crash.refusal))
        return false;
    g_crash.library = Platform::LoadLibrary(path);
    if (g_crash.library == nullptr) {
        g_crash.refusal = "cannot be loaded";
        return false;
    }
    g_crash.init = Resolve<Crash_InitProc>(g_crash.library, "Crash_Init");
    g_crash.attachFile = Resolve<Crash_AttachFileProc>(g_crash.library, "Crash_AttachFile");
    g_crash.reportException = Resolve<Crash_ReportExceptionProc>(g_crash.library, "Crash_ReportException");
    g_crash.done = Resolve<Crash_DoneProc>(g_crash.library, "Crash_Done");
    // All four or none: the later calls go through these pointers without testing each one.
    if (g_crash.init == nullptr || g_crash.attachFile == nullptr || g_crash.reportException == nullptr ||
        g_crash.done == nullptr) {
        g_crash.refusal = "entry point missing";
        FreeCrashLibrary();
        return false;
    }
    g_crash.handle = g_crash.init(g_crash.library, title.c_str(), 0, 0, 0, 0, 0);
    if (g_crash.handle == 0) {
        g_crash.refusal = "Crash_Init returned 0";
        FreeCrashLibrary();
        return false;
    }
    // Installed last, when the handle and the entry points are complete, so that the first fault
    // to arrive can already be reported.
    g_crash.previousFilter = Platform::SetUnhandledExceptionFilter(&TopLevelExceptionFilter);
    return true;
}

bool CCrashReporter::IsInUse()
{
    return g_crash.handle != 0;
}

intptr_t CCrashReporter::GetHandle()
{
    return g_crash.handle;
}

void CCrashReporter::AttachFile(const CString& path, const char* description)
{
    if (g_crash.handle != 0)
        g_crash.attachFile(g_crash.handle, path.c_str(), description);
}

bool CCrashReporter::ReportException()
{
    if (g_crash.handle == 0)
        return false;
    // The fault stays in g_hard until ClearHardException, so a second call reports the same one
    // again.
    g_crash.reportException(g_crash.handle, &g_hard.pointers);
    return true;
}

void CCrashReporter::Shutdown()
{
    if (g_crash.handle == 0)
        return;
    // The old filter goes back first, so a fault during the next steps no longer reaches a
    // reporter being taken down. The library is freed last, because the code of done lies in it.
    Platform::SetUnhandledExceptionFilter(g_crash.previousFilter);
    g_crash.previousFilter = nullptr;
    g_crash.done(g_crash.handle);
    FreeCrashLibrary();
}

const std::string& CCrashReporter::GetRefusal()
{
    return g_crash.refusal;
}

SHardException& GetHardException()
{
    return g_hard;
}

void ClearHardException()
{
    // Only the flag and the pointers are reset. The copies keep their old bytes, but
    // g_hard.pointers no longer leads to them.
    g_hard.flag = false;
    g_hard.pointers = Platform::ExceptionPointers{};
}

int32_t TopLevelExceptionFilter(Platform::ExceptionPointers* pointers)
{
    // Signal context: copies and one call, nothing that allocates, locks or throws.
    if (pointers != nullptr) {
        if (pointers->record != nullptr) {
            std::memcpy(&g_hard.record, pointers->record, sizeof g_hard.record);
            // The link still leads into memory the copy does not own, so the chain is cut here.
            g_hard.record.nested = nullptr;
            g_hard.pointers.record = &g_hard.record;
        }
        if (pointers->context != nullptr) {
            std::memcpy(&g_hard.context, pointers->context, sizeof g_hard.context);
            g_hard.pointers.context = &g_hard.context;
        }
    }
    // Set before the reporter is called, so the fault is on record even if that call does not
    // return.
    g_hard.flag = true;
    if (g_crash.handle != 0 && g_crash.reportException != nullptr)
        g_crash.reportException(g_crash.handle, &g_hard.pointers);
    return 1;
}

bool InitCrashReporter(bool useUserDataFolder, const CString& maker, const CString& title,
                       const CString& logNameSuffix, SProcessPaths* paths)
{
    paths->userDataFolder = InitUserDataFolder(useUserDataFolder, maker, title);
    // The result is ignored: the reporter is optional, and start-up goes on without it.
    CCrashReporter::Start(title);
    paths->logPath = MakeLogPath(paths->userDataFolder, logNameSuffix);
    // The log is made private before the log opens it; opening keeps the mode.
    if (!paths->userDataFolder.IsEmpty())
        Platform::EnsurePrivateFile(paths->logPath.c_str());
    if (CCrashReporter::IsInUse()) {
        CCrashReporter::AttachFile(paths->logPath, "Application Log File");
        // This name and the next are relative, so they mean files in the current directory, while
        // the log may lie in the user's folder.
        CCrashReporter::AttachFile(CString("Install.log"), "Installation Log File");
        CCrashReporter::AttachFile(CString("Settings.xml"), "Settings File");
    }
    return true;
}

// --- Clipboard --------------------------------------------------------------------------

namespace Clipboard {

void SetText(Platform::WindowHandle window, const CWideString& wide)
{
    // Built with an explicit length, so a zero inside the text does not cut the copy short.
    const std::u16string text(wide.c_str(), static_cast<size_t>(wide.GetLength()));
    if (!Platform::OpenClipboard(window))
        return;
    Platform::EmptyClipboard();
    if (!text.empty()) {
        // One unit more than the text, filled with zeros, supplies the terminator: "Hi" takes (2 +
        // 1) * 2 = 6 bytes, of which 4 are copied.
        std::vector<uint8_t> unicode((text.size() + 1) * sizeof(char16_t), 0);
        std::memcpy(unicode.data(), text.data(), text.size() * sizeof(char16_t));
        Platform::SetClipboardData(Platform::CF_UNICODETEXT, unicode);
        const std::string ansi = Platform::Utf16ToAnsi(text);
        std::vector<uint8_t> bytes(ansi.begin(), ansi.end());
        bytes.push_back(0);
        Platform::SetClipboardData(Platform::CF_TEXT, bytes);
    }
    Platform::CloseClipboard();
}

CWideString GetText(Platform::WindowHandle window)
{
    if (!Platform::OpenClipboard(window))
        return CWideString();
    std::u16string text;
    std::vector<uint8_t> block;
    if (Platform::GetClipboardData(Platform::CF_UNICODETEXT, &block)) {
        // An odd last byte is dropped: a block of 7 bytes gives 7 / 2 = 3 units, and 6 bytes are
        // copied.
        text.resize(block.size() / sizeof(char16_t));
        std::memcpy(text.data(), block.data(), text.size() * sizeof(char16_t));
    } else if (Platform::GetClipboardData(Platform::CF_TEXT, &block)) {
        text = Platform::AnsiToUtf16(std::string(block.begin(), block.end()));
    }
    Platform::CloseClipboard();
    // The text ends at its terminator; a block without one ends with the block.
    const size_t zero = text.find(u'\0');
    if (zero != std::u16string::npos)
        text.resize(zero);
    return CWideString(text.data(), static_cast<int>(text.size()));
}

} // namespace Clipboard

// --- Allocation register ----------------------------------------------------------------

AllocationRegister& AllocationRegister::Get()
{
    static AllocationRegister instance;
    return instance;
}

void AllocationRegister::Add(const void* allocation, const char* file, int line, size_t size)
{
    // An address that is still registered keeps its record: file, line, size and serial are
    // overwritten, and allocated rises from 1 to 2. After Remove it starts afresh.
    Record& record = m_records[allocation];
    record.file = file != nullptr ? file : "";
    record.line = line;
    record.size = size;
    // The increment comes first, so serials begin at 1 and the initial start mark of 0 lets every
    // record into the report.
    record.serial = ++m_serial;
    record.allocated += 1;
}

void AllocationRegister::Remove(const void* allocation)
{
    m_records.erase(allocation);
}

void AllocationRegister::Clear()
{
    // The serial counter and the start mark stay, so records made later continue with higher
    // serials.
    m_records.clear();
}

void WriteMemoryLeakReport(AllocationRegister& allocations)
{
    CLog& log = CLog::Get();
    const uint32_t mark = allocations.GetStartMark();
    uint32_t highest = 0;
    bool opened = false;
    for (const auto& [allocation, record] : allocations.GetRecords()) {
        (void)allocation;
        // Every record made since the start mark is reported, whatever its place in the map.
        if (record.serial < mark)
            continue;
        if (!opened) {
            log.BeginSection("Memory Leaks");
            opened = true;
        }
        log.WriteLine("File : %s, Line : %d, Size : %d, Allocated : %d", record.file.c_str(), record.line,
                      static_cast<int>(record.size), record.allocated);
        // The map is ordered by address and not by age, so the highest serial has to be searched
        // for: 5, 2 and 4 give 5, and the new mark becomes 6.
        if (record.serial > highest)
            highest = record.serial;
    }
    if (opened) {
        log.EndSection();
        // A later report lists only what was made after this one.
        allocations.SetStartMark(highest + 1);
    }
}

} // namespace Engine
