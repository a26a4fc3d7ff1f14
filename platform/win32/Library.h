#pragma once
// Run-time library loading, shaped after LoadLibrary / GetProcAddress / FreeLibrary.
//
// Two kinds of library go through this one table:
//  - built-in libraries: our own layers (d3d8, ddraw, dinput, dsound...) register a table of
//    exports under a library name at start-up (RegisterBuiltinLibrary, called explicitly;
//    nothing registers itself from a static initialiser);
//  - files on disk (a path containing '/'), opened with dlopen and resolved with dlsym.
// Tests can make any library absent with SetLibraryAbsent, so the callers' fallbacks run.
#include <cstddef>
#include <initializer_list>
#include <string>

namespace Platform {

struct LibraryRecord;
using HMODULE = LibraryRecord*;

// A generic function pointer, as returned by GetProcAddress; the caller casts it to the
// export's real type.
using FARPROC = void (*)();

struct LibraryExport
{
    const char* name;
    FARPROC function;
};

// Registers (or replaces) the exports of a built-in library. Names compare without regard
// to case, as library names do on the original system ("DINPUT.DLL" finds "dinput.dll").
void RegisterBuiltinLibrary(const std::string& name, std::initializer_list<LibraryExport> exports);
void RegisterBuiltinLibrary(const std::string& name, const LibraryExport* exports, size_t count);
// Removes a built-in library (handles already returned stay valid until freed).
void UnregisterBuiltinLibrary(const std::string& name);

// Test switch: while absent, LoadLibrary(name) fails as if the library were not installed.
// Applies to built-in names and to files on disk (matched by full path or by file name).
void SetLibraryAbsent(const std::string& name, bool absent);
// Clears every absence set by tests.
void ClearAbsentLibraries();

// Loads a library: a built-in one by name, or a file when the name holds a '/'. A plain name
// that is not built-in is not searched for on any path: it fails. Returns nullptr on failure.
// Each successful call must be matched by FreeLibrary.
HMODULE LoadLibrary(const std::string& name);
// Releases a handle returned by LoadLibrary; nullptr is ignored. Returns false for nullptr.
bool FreeLibrary(HMODULE module);
// Looks up an export; nullptr when the handle is null or the export is missing.
FARPROC GetProcAddress(HMODULE module, const char* name);

// The text of the last loading failure on this thread (for log lines), empty if none.
std::string GetLastLibraryError();

} // namespace Platform
