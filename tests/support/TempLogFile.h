#pragma once
// Sends the engine log to a fresh temporary file for one test, buffered as in the game, and
// reads back what was written. Header only: a test executable that includes it links the
// library holding CLog (engine_core_io), as every library above it does.
#include "engine/core/io/Log.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace TestSupport {

class CTempLogFile
{
public:
    CTempLogFile() = default;
    CTempLogFile(const CTempLogFile&) = delete;
    CTempLogFile& operator=(const CTempLogFile&) = delete;
    ~CTempLogFile() { Stop(); }

    // Makes a file from the mkstemp pattern (ending in "XXXXXX") and opens the log on it at
    // indent level 0, not written through. False when no file could be made.
    bool Start(const char* pattern)
    {
        std::string name = pattern;
        const int fd = mkstemp(name.data());
        if (fd < 0)
            return false;
        close(fd);
        m_path = name;
        CLog& log = CLog::Get();
        log.SetFileName(m_path.c_str());
        log.SetIndentLevel(0);
        log.SetWriteThrough(false);
        log.Open(false);
        return true;
    }

    // Closes the log, leaves it without a file name and removes the file.
    void Stop()
    {
        if (m_path.empty())
            return;
        CLog::Get().Close();
        CLog::Get().SetFileName("");
        std::remove(m_path.c_str());
        m_path.clear();
    }

    // Everything written so far: the log is closed to reach the file, read, and opened again
    // for appending.
    std::string Text() const
    {
        CLog::Get().Close();
        std::ifstream in(m_path);
        std::stringstream text;
        text << in.rdbuf();
        CLog::Get().Open(true);
        return text.str();
    }

private:
    std::string m_path;
};

} // namespace TestSupport
