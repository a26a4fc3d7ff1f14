/*
 * Turns fatal processor signals into one call of a registered filter and then ends the process.
 * SetUnhandledExceptionFilter swaps the filter pointer, and it installs or removes FaultHandler
 * only when going from no filter to one or back. On a fault the handler fills static records from
 * the signal information and the saved registers and passes pointers to them to the filter, whose
 * return value is ignored.
 */
#include "platform/win32/ExceptionFilter.h"

#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace Platform {

namespace {

const int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
constexpr int kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);

std::atomic<TopLevelExceptionFilterProc> g_filter{nullptr};
// The actions found at installation, index for index with kSignals, so that removal can put each
// one back.
struct sigaction g_previous[kSignalCount];
bool g_installed = false;

// The fault description lives in static storage: nothing is allocated inside the handler.
ExceptionRecord g_record;
ExceptionContext g_context;
ExceptionPointers g_pointers;
std::atomic<int> g_inHandler{0};

// A stack of its own, so that a stack overflow can still be reported.
alignas(16) unsigned char g_alternateStack[64 * 1024];

uint32_t CodeOf(int signal, int code)
{
    switch (signal) {
    case SIGSEGV: return EXCEPTION_ACCESS_VIOLATION;
    case SIGBUS: return EXCEPTION_IN_PAGE_ERROR;
    case SIGILL: return EXCEPTION_ILLEGAL_INSTRUCTION;
    // SIGFPE covers integer faults as well; FPE_INTDIV is singled out, and the other codes are
    // reported as an invalid floating-point operation.
    case SIGFPE: return code == FPE_INTDIV ? EXCEPTION_INT_DIVIDE_BY_ZERO : EXCEPTION_FLT_INVALID_OPERATION;
    default: return 0;
    }
}

void FaultHandler(int signal, siginfo_t* info, void* rawContext)
{
    // A second fault while reporting the first ends the process at once.
    if (g_inHandler.fetch_add(1) != 0)
        _exit(255);
    g_record = ExceptionRecord{};
    g_record.code = CodeOf(signal, info != nullptr ? info->si_code : 0);
    g_record.signal = signal;
    g_record.signalCode = info != nullptr ? info->si_code : 0;
    g_record.faultAddress = info != nullptr ? info->si_addr : nullptr;
    g_context = ExceptionContext{};
#if defined(__x86_64__)
    if (rawContext != nullptr) {
        const auto* context = static_cast<const ucontext_t*>(rawContext);
        // The loop below writes NGREG slots, so the build must stop if the register array were
        // smaller than that.
        static_assert(NGREG <= ExceptionContext::kRegisterCount);
        for (int i = 0; i < NGREG; ++i)
            g_context.registers[i] = static_cast<uint64_t>(context->uc_mcontext.gregs[i]);
        g_context.registerCount = NGREG;
        g_record.address = reinterpret_cast<void*>(context->uc_mcontext.gregs[REG_RIP]);
    }
#else
    (void)rawContext;
#endif
    g_pointers.record = &g_record;
    g_pointers.context = &g_context;
    if (TopLevelExceptionFilterProc filter = g_filter.load())
        filter(&g_pointers);
    // The fault context is no place to unwind or continue from: end the process here.
    _exit(255);
}

} // namespace

TopLevelExceptionFilterProc SetUnhandledExceptionFilter(TopLevelExceptionFilterProc filter)
{
    // Swapped before the handlers go in, so a fault right after installation already finds the
    // filter. During removal a fault may find null; the handler then just ends the process.
    TopLevelExceptionFilterProc previous = g_filter.exchange(filter);
    // Replacing one filter by another leaves the handlers alone; installing twice would save
    // FaultHandler itself as the previous action.
    if (filter != nullptr && !g_installed) {
        stack_t current;
        // An alternate stack that is already set up is kept. The setting belongs to the calling
        // thread alone.
        if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) != 0) {
            stack_t stack;
            stack.ss_sp = g_alternateStack;
            stack.ss_size = sizeof g_alternateStack;
            stack.ss_flags = 0;
            sigaltstack(&stack, nullptr);
        }
        struct sigaction action;
        std::memset(&action, 0, sizeof action);
        action.sa_sigaction = &FaultHandler;
        // SA_SIGINFO selects the three-argument handler form; SA_ONSTACK makes it run on the
        // alternate stack.
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        for (int i = 0; i < kSignalCount; ++i)
            sigaction(kSignals[i], &action, &g_previous[i]);
        g_installed = true;
    } else if (filter == nullptr && g_installed) {
        for (int i = 0; i < kSignalCount; ++i)
            sigaction(kSignals[i], &g_previous[i], nullptr);
        g_installed = false;
    }
    return previous;
}

} // namespace Platform
