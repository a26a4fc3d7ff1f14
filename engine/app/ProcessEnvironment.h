#pragma once
// The application's dealings with the system outside the window and the graphics: the
// per-user data folder with the log path, the registry value "StartupPath", the single-
// instance guard, the optional crash reporter with the fault filter, the clipboard of the
// edit control, the operating-system tests and the allocation register with its leak report.
//
// The application frame calls these with its own identity (title, maker's name, log-name
// suffix, use-user-data-folder flag). Main thread only, except the fault filter.
#include "engine/app/CrashReport.h"
#include "engine/core/text/String.h"
#include "engine/core/text/WideString.h"
#include "platform/win32/ExceptionFilter.h"
#include "platform/win32/InstanceLock.h"
#include "platform/win32/Library.h"
#include "platform/win32/Window.h"

#include <cstdint>
#include <map>
#include <string>

namespace Engine {

// The title with every ':' replaced by " -" ("X: Y" becomes "X - Y").
CString GetTitleForPaths(const CString& title);
// "Software\" + maker + "\" + title for paths (an empty maker keeps both separators).
CString GetRegistryKeyPath(const CString& maker, const CString& title);

// Records the current directory as the value "StartupPath" of the registry key; any failure
// is ignored.
void WriteStartupPath(const CString& maker, const CString& title);

// The single-instance guard: the name is the raw title + "_GlobalMutex". The lock lives in
// the user data folder (the current directory when there is none), where the files two copies
// would fight over live and where every start of the user finds it, and is held until Close.
class CSingleInstance
{
public:
    enum class EState
    {
        // Not asked yet, or closed.
        None,
        // This process holds the lock.
        First,
        // Another process holds it.
        AlreadyRunning,
        // No lock could be opened or taken (GetError says why): a second copy could not be
        // kept out, so this one must not run either.
        LockFailed,
    };

    ~CSingleInstance() { Close(); }
    // True unless this process now holds the lock: another one holds it, or it could not be
    // taken.
    bool IsAlreadyRunning(const CString& maker, const CString& title);
    EState GetState() const { return m_state; }
    const std::string& GetError() const { return m_error; }
    // The holder records its window, so that a later copy can bring it to the front.
    void PublishWindow(Platform::WindowHandle window);
    // A copy that found the lock taken brings the holder's window to the front, as the window
    // layer allows; true when it did.
    bool ActivateHolder();
    void Close();

private:
    Platform::HINSTANCELOCK m_lock = nullptr;
    EState m_state = EState::None;
    std::string m_error;
};

// The user data folder: <application data>/<maker>/<title for paths>/ (every level mode
// 0700), used when the flag is set or the system has per-user folders; empty (the current
// directory) otherwise or when the folders cannot be made. Ends with '/' when not empty.
CString InitUserDataFolder(bool useUserDataFolder, const CString& maker, const CString& title);

// Base name of the executable without folder and extension; "Application" when unknown.
CString GetExeBaseName();
// Log path: folder + executable base name + suffix + ".log".
CString MakeLogPath(const CString& userDataFolder, const CString& logNameSuffix);

// Operating-system tests, cached after the first successful query.
bool IsWin9x();
bool IsVistaOrLater();

// The crash reporter: process-wide state.
class CCrashReporter
{
public:
    // The library's file name, looked up only in the executable's own folder.
    static constexpr const char* kLibraryName = "libCrash.so";

    // Loads and starts the reporter when the library is there, safe (a regular file whose
    // folder and file are not writable by group or others) and complete; installs the fault
    // filter. Returns whether the reporter is in use.
    static bool Start(const CString& title);
    static bool IsInUse();
    static intptr_t GetHandle();
    // Attaches a file to future reports (ignored when not in use).
    static void AttachFile(const CString& path, const char* description);
    // Hands the pending fault (or a null pair) to the reporter; false when not in use.
    static bool ReportException();
    // Restores the previous fault filter, ends the reporter and frees the library.
    static void Shutdown();
    // Why the library was not used (for tests and diagnostics); empty when in use.
    static const std::string& GetRefusal();
};

// The state of a processor fault seen by the filter.
struct SHardException
{
    bool flag = false;
    Platform::ExceptionRecord record;
    Platform::ExceptionContext context;
    Platform::ExceptionPointers pointers;  // both null until a fault was seen
};
SHardException& GetHardException();
void ClearHardException();

// The fault filter: saves the fault, sets the flag and hands the fault to the reporter.
// It runs in a signal handler; the process ends right after it.
int32_t TopLevelExceptionFilter(Platform::ExceptionPointers* pointers);

// The application's start-up step: user data folder, crash reporter, log path. Always true.
struct SProcessPaths
{
    CString userDataFolder;
    CString logPath;
};
bool InitCrashReporter(bool useUserDataFolder, const CString& maker, const CString& title,
                       const CString& logNameSuffix, SProcessPaths* paths);

namespace Clipboard {
// Places the text as 16-bit text and as single-byte text; an empty text only empties it.
void SetText(Platform::WindowHandle window, const CWideString& text);
// The 16-bit text when present, else the single-byte text converted; empty otherwise.
CWideString GetText(Platform::WindowHandle window);
} // namespace Clipboard

// The allocation register: entries made by whoever tracks allocations (nothing in the engine
// enters any by itself), reported at exit when they were made after the start mark.
class AllocationRegister
{
public:
    struct Record
    {
        CString file;
        int line = 0;
        size_t size = 0;
        uint32_t serial = 0;
        int allocated = 0;
    };

    static AllocationRegister& Get();

    void Add(const void* allocation, const char* file, int line, size_t size);
    void Remove(const void* allocation);
    uint32_t GetSerialCounter() const { return m_serial; }
    void SetStartMark(uint32_t mark) { m_startMark = mark; }
    uint32_t GetStartMark() const { return m_startMark; }
    const std::map<const void*, Record>& GetRecords() const { return m_records; }
    void Clear();

private:
    std::map<const void*, Record> m_records;
    uint32_t m_serial = 0;
    uint32_t m_startMark = 0;
};

// Writes the records made since the start mark into the log section "Memory Leaks"; nothing
// when there are none.
void WriteMemoryLeakReport(AllocationRegister& allocations);

} // namespace Engine
