#pragma once
// The unhandled-exception filter, shaped after SetUnhandledExceptionFilter: a processor fault
// (invalid access, bus error, arithmetic fault, illegal instruction) calls the filter with a
// description of the fault, and the process then ends at once with exit code -1 (255). The
// filter runs inside a signal handler on the faulting thread: it may only hand the fault on
// (to a crash reporter) and must not throw, allocate or lock.
#include <cstdint>

namespace Platform {

constexpr uint32_t EXCEPTION_ACCESS_VIOLATION = 0xC0000005;
constexpr uint32_t EXCEPTION_ILLEGAL_INSTRUCTION = 0xC000001D;
constexpr uint32_t EXCEPTION_INT_DIVIDE_BY_ZERO = 0xC0000094;
constexpr uint32_t EXCEPTION_FLT_INVALID_OPERATION = 0xC0000090;
constexpr uint32_t EXCEPTION_IN_PAGE_ERROR = 0xC0000006;

struct ExceptionRecord
{
    uint32_t code = 0;
    uint32_t flags = 0;
    ExceptionRecord* nested = nullptr;  // always null here
    void* address = nullptr;            // the faulting instruction, when known
    void* faultAddress = nullptr;       // the address that was accessed, for access faults
    int32_t signal = 0;
    int32_t signalCode = 0;
};

// The processor's general registers at the fault (layout of the system's signal context).
struct ExceptionContext
{
    static constexpr int kRegisterCount = 32;
    uint64_t registers[kRegisterCount] = {};
    int32_t registerCount = 0;
};

struct ExceptionPointers
{
    ExceptionRecord* record = nullptr;
    ExceptionContext* context = nullptr;
};

using TopLevelExceptionFilterProc = int32_t (*)(ExceptionPointers* pointers);

// Installs the filter for the process's fault signals and returns the previous filter
// (nullptr when none). Installing nullptr gives the faults back to the system's handling.
TopLevelExceptionFilterProc SetUnhandledExceptionFilter(TopLevelExceptionFilterProc filter);

} // namespace Platform
