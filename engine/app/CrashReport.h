#pragma once
// The four entry points of the optional crash-report library. The library lies outside this
// program: only these entry points, their arguments and the meaning of a zero reporter
// handle are fixed. A reporter handle of 0 means "not in use".
#include "platform/win32/ExceptionFilter.h"

#include <cstdint>

extern "C" {
// (library module handle, application title, five zero arguments) -> reporter handle or 0.
using Crash_InitProc = intptr_t (*)(void* module, const char* title, intptr_t, intptr_t, intptr_t, intptr_t,
                                    intptr_t);
// (reporter, file path, description) -> non-zero on success.
using Crash_AttachFileProc = int (*)(intptr_t reporter, const char* path, const char* description);
// (reporter, fault description; both pointers null when the error was not a processor fault).
// Called from a fault handler as well: it must only do what is safe there.
using Crash_ReportExceptionProc = int (*)(intptr_t reporter, const Platform::ExceptionPointers* pointers);
using Crash_DoneProc = void (*)(intptr_t reporter);
}
