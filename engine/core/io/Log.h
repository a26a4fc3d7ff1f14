#pragma once
// The application log: one text file per run, written through one process-wide
// instance. Every stamped line begins with the local time as "[hh:mm:ss] " and
// four blanks per open section; "[name begin]" and "[name end]" lines frame a
// section. Texts of several lines get the stamp on every line.
//
// The application owns the lifetime:
//     CLog& log = CLog::Get();
//     log.SetFileName(path);           // empty path: the log is disabled
//     log.SetIndentLevel(0);
//     log.SetWriteThrough(false);
//     if (!log.IsDisabled()) log.Open(append);
//     ...
//     log.Close();
// In write-through mode every write opens the file for appending and closes it
// again, so everything written by finished calls is on disk if the process dies.
//
// Formatted texts are data once formatted: per cent signs in arguments are
// written as they are. A text from outside is passed as the argument of "%s",
// never as the format.
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "engine/core/text/String.h"
#include "platform/base/CriticalSection.h"

class CLog
{
public:
    // The instance, built on first use and living until the process ends.
    static CLog& Get();

    // The path of the log file (copied). An empty path sets the disabled flag,
    // a non-empty one clears it.
    void SetFileName(const char* path);
    const char* GetFileName() const;

    void SetIndentLevel(int level) { m_indentLevel = level; }
    int GetIndentLevel() const { return m_indentLevel; }

    void SetWriteThrough(bool writeThrough) { m_writeThrough = writeThrough; }
    bool IsWriteThrough() const { return m_writeThrough; }

    // While disabled, every write and section operation returns at once.
    void SetDisabled(bool disabled) { m_disabled = disabled; }
    bool IsDisabled() const { return m_disabled; }

    // Opens the file, "at" when append is set (keep earlier runs), else "wt"
    // (start a new file); in write-through mode the file is closed again at once.
    // Allocates the 4096-byte format buffer. A file that cannot be opened is not
    // reported (the log runs without a file); returns true.
    bool Open(bool append);
    // Forgets the sections, frees the buffer, closes the file. Returns the result
    // of closing the file, 0 when none was open.
    int Close();
    // Whether a file is open at this moment (in write-through mode only during a write).
    bool HasFile() const { return m_file != nullptr; }

    // Stamped on every line, no newline appended.
    void Write(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Stamped on every line, newline appended: the ordinary call.
    void WriteLine(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Neither stamp nor newline.
    void WriteRaw(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // No stamp, newline appended; completes a line begun with Write.
    void WriteRawLine(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Writes "[name begin]" at the current indentation, then indents one level more.
    void BeginSection(const char* name);
    void BeginSection(const Engine::CString& name);
    // Goes back one level and writes "[name end]" in line with its begin line.
    // Without an open section it does nothing.
    void EndSection();

    // Internal steps of the writes, public for the callers that piece lines together.
    // The local time and the indentation, when a file is open.
    void WriteStamp();
    // Writes the formatted buffer line by line, stamping each line when asked.
    void Flush(bool stamp);

    // Capacity of the format buffer in bytes (0 before Open and after Close).
    size_t GetBufferCapacity() const { return m_buffer.size(); }

    CLog(const CLog&) = delete;
    CLog& operator=(const CLog&) = delete;

private:
    CLog() = default;
    ~CLog();

    enum class EKind { Plain, Line };
    void FormatAndFlush(EKind kind, bool stamp, const char* format, va_list args);
    void WriteText(const char* text, size_t length);

    bool m_writeThrough = false;
    FILE* m_file = nullptr;
    Engine::CString m_fileName;
    int m_indentLevel = 0;
    std::vector<Engine::CString> m_sections;
    bool m_disabled = false;
    // The format buffer; empty while the log has no buffer (before Open, after Close).
    std::vector<char> m_buffer;
    size_t m_length = 0;
    // The sound worker thread writes to the log as well; one writer at a time.
    Platform::CCriticalSection m_lock;
};
