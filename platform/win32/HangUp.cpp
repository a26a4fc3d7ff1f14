/*
 * Passes SIGHUP on as SIGTERM while its handler is installed, and keeps the previous action so
 * that removal can restore it.
 */
#include "platform/win32/HangUp.h"

#include <signal.h>

namespace Platform {
namespace {

bool g_hangUpInstalled = false;
struct sigaction g_hangUpPrevious;

void OnHangUp(int)
{
    // raise is async-signal-safe; SDL's SIGTERM handler only marks its quit as pending.
    raise(SIGTERM);
}

} // namespace

bool InstallHangUpHandler()
{
    if (g_hangUpInstalled)
        return true;
    struct sigaction current;
    struct sigaction term;
    if (sigaction(SIGHUP, nullptr, &current) != 0 || sigaction(SIGTERM, nullptr, &term) != 0)
        return false;
    // With SA_SIGINFO set the action holds the other handler form, so the flag is tested before
    // sa_handler is compared.
    if ((current.sa_flags & SA_SIGINFO) || current.sa_handler != SIG_DFL)
        return false;
    if (!(term.sa_flags & SA_SIGINFO) && (term.sa_handler == SIG_DFL || term.sa_handler == SIG_IGN))
        return false;
    struct sigaction action = {};
    action.sa_handler = &OnHangUp;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets many system calls interrupted by the signal resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    if (sigaction(SIGHUP, &action, &g_hangUpPrevious) != 0)
        return false;
    g_hangUpInstalled = true;
    return true;
}

void RemoveHangUpHandler()
{
    if (!g_hangUpInstalled)
        return;
    sigaction(SIGHUP, &g_hangUpPrevious, nullptr);
    g_hangUpInstalled = false;
}

} // namespace Platform
