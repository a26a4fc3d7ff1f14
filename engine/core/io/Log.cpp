/*
 * Formats messages into one buffer that grows on demand and writes them line by line to a file, so
 * that each line can get its own time and indentation. The four printf-style calls differ only in
 * the flags they pass to FormatAndFlush, which fills the buffer and hands it to Flush. Messages
 * are dropped until Open allocates the buffer and again after Close frees it. The methods call
 * each other while holding m_lock, so the lock must let its owner enter it again.
 */
#include "engine/core/io/Log.h"

#include <cstdarg>
#include <cstring>

#include "platform/base/Time.h"

namespace {
constexpr size_t kInitialBufferSize = 4096;
}

CLog& CLog::Get()
{
    // Never destroyed: code that runs during process exit may still write.
    static CLog* instance = new CLog;
    return *instance;
}

CLog::~CLog() = default;

void CLog::SetFileName(const char* path)
{
    Platform::CCriticalSectionLock hold(m_lock);
    m_fileName = path;
    m_disabled = m_fileName.IsEmpty();
}

const char* CLog::GetFileName() const
{
    return m_fileName.c_str();
}

bool CLog::Open(bool append)
{
    Platform::CCriticalSectionLock hold(m_lock);
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    if (!m_fileName.IsEmpty())
        m_file = std::fopen(m_fileName.c_str(), append ? "a" : "w");
    // The open above still matters in write-through mode: without append it empties the file once,
    // and Flush then reopens it only for appending.
    if (m_writeThrough && m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    // This runs even if no file could be opened, because a non-empty buffer is what lets
    // FormatAndFlush go on.
    m_buffer.assign(kInitialBufferSize, '\0');
    m_length = 0;
    return true;
}

int CLog::Close()
{
    Platform::CCriticalSectionLock hold(m_lock);
    m_sections.clear();
    // Swapping with an empty vector releases the memory, which clear() would not, and the empty
    // buffer makes later writes return early.
    std::vector<char>().swap(m_buffer);
    m_length = 0;
    int result = 0;
    if (m_file) {
        result = std::fclose(m_file);
        m_file = nullptr;
    }
    return result;
}

void CLog::Write(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatAndFlush(EKind::Plain, true, format, args);
    va_end(args);
}

void CLog::WriteLine(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatAndFlush(EKind::Line, true, format, args);
    va_end(args);
}

void CLog::WriteRaw(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatAndFlush(EKind::Plain, false, format, args);
    va_end(args);
}

void CLog::WriteRawLine(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatAndFlush(EKind::Line, false, format, args);
    va_end(args);
}

void CLog::FormatAndFlush(EKind kind, bool stamp, const char* format, va_list args)
{
    Platform::CCriticalSectionLock hold(m_lock);
    if (m_disabled || m_buffer.empty())
        return;

    // The line variants keep room for the newline they append.
    const size_t reserved = kind == EKind::Line ? 2 : 1;
    // Example for a line call with 5000 characters: the 4096-byte buffer allows 4094, vsnprintf
    // reports 5000, the buffer doubles to 8192 and the second pass fits.
    for (;;) {
        const size_t maxChars = m_buffer.size() - reserved;
        va_list copy;
        // vsnprintf uses up its va_list, so each pass needs a copy of its own.
        va_copy(copy, args);
        const int written = std::vsnprintf(m_buffer.data(), maxChars + 1, format ? format : "", copy);
        va_end(copy);
        if (written < 0) {
            // An encoding error: nothing sensible to write.
            m_length = 0;
            m_buffer[0] = '\0';
            break;
        }
        if (static_cast<size_t>(written) <= maxChars) {
            m_length = static_cast<size_t>(written);
            break;
        }
        m_buffer.assign(m_buffer.size() * 2, '\0');
    }
    if (kind == EKind::Line) {
        // With the longest text that fits, the newline takes the last byte but one and the
        // terminator the last.
        m_buffer[m_length++] = '\n';
        m_buffer[m_length] = '\0';
    }
    Flush(stamp);
}

void CLog::WriteText(const char* text, size_t length)
{
    if (m_file && length > 0)
        std::fwrite(text, 1, length, m_file);
}

void CLog::WriteStamp()
{
    Platform::CCriticalSectionLock hold(m_lock);
    if (!m_file)
        return;
    Platform::SystemTime now;
    Platform::GetLocalTime(&now);
    std::fprintf(m_file, "[%02d:%02d:%02d] ", now.hour, now.minute, now.second);
    for (int i = 0; i < m_indentLevel; ++i)
        WriteText("    ", 4);
}

void CLog::Flush(bool stamp)
{
    Platform::CCriticalSectionLock hold(m_lock);
    if (m_writeThrough && !m_file && !m_fileName.IsEmpty())
        m_file = std::fopen(m_fileName.c_str(), "a");

    const char* text = m_buffer.empty() ? "" : m_buffer.data();
    size_t rest = m_buffer.empty() ? 0 : m_length;
    for (;;) {
        // A newline at the very end stays with the last piece, so no stamp follows it: "a\nb\n"
        // gives two stamped lines, "a" and "b".
        const char* newline = static_cast<const char*>(std::memchr(text, '\n', rest));
        if (!newline || newline == text + rest - 1)
            break;
        const size_t lineLength = static_cast<size_t>(newline - text);
        if (stamp)
            WriteStamp();
        // The characters are data, never a format.
        WriteText(text, lineLength);
        WriteText("\n", 1);
        text = newline + 1;
        rest -= lineLength + 1;
    }
    if (stamp)
        WriteStamp();
    WriteText(text, rest);

    if (m_writeThrough && m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
}

void CLog::BeginSection(const char* name)
{
    BeginSection(Engine::CString(name));
}

void CLog::BeginSection(const Engine::CString& name)
{
    Platform::CCriticalSectionLock hold(m_lock);
    if (m_disabled)
        return;
    // Before Open the begin line is dropped, but the section and its indentation still count.
    m_sections.push_back(name);
    Write("[%s begin]\n", name.c_str());
    ++m_indentLevel;
}

void CLog::EndSection()
{
    Platform::CCriticalSectionLock hold(m_lock);
    if (m_disabled || m_sections.empty())
        return;
    --m_indentLevel;
    const Engine::CString name = m_sections.back();
    Write("[%s end]\n", name.c_str());
    m_sections.pop_back();
}
