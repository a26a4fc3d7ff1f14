#pragma once
// Tests of files the program cannot read or write: the test suite may run as the super-user,
// who reads and writes whatever the modes say.
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace TestSupport {

// While alive, this thread obeys file permissions as an ordinary user does: a process of the
// super-user (as the tests may run) reads and writes whatever the modes say, so the
// overriding capabilities are taken out of the thread's effective set, and put back at the
// end. Nothing changes for a process without them.
class ObeyFilePermissions
{
public:
    ObeyFilePermissions()
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        if (::syscall(SYS_capget, &header, m_saved) != 0)
            return;
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        reduced[0].effective &= ~(1u << CAP_DAC_OVERRIDE | 1u << CAP_DAC_READ_SEARCH | 1u << CAP_FOWNER);
        m_changed = ::syscall(SYS_capset, &header, reduced) == 0;
    }
    ~ObeyFilePermissions()
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        if (m_changed)
            ::syscall(SYS_capset, &header, m_saved);
    }
    ObeyFilePermissions(const ObeyFilePermissions&) = delete;
    ObeyFilePermissions& operator=(const ObeyFilePermissions&) = delete;

private:
    __user_cap_data_struct m_saved[2] = {};
    bool m_changed = false;
};

} // namespace TestSupport
