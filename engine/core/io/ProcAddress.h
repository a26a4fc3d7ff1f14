#pragma once
// Looks up an optional entry point of a loaded library by a 16-bit character name.
#include "platform/win32/Library.h"

// Converts the name to the system's 8-bit encoding (UTF-8) and asks the library for it.
// Null when the name is null, does not convert, or does not fit the 512-byte name
// buffer with its terminator.
Platform::FARPROC GetProcAddressW(const char16_t* name, Platform::HMODULE module);
