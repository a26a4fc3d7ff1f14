// A crash-report library for the tests: it appends one line per call to the file named by
// ORV_TEST_CRASH_LOG, using only calls that are safe inside a fault handler.
#include "engine/app/CrashReport.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

// Joins up to five pieces and a newline into one line of the log. Unused pieces default to empty
// strings, which write nothing. The file is opened and closed within the call, so no descriptor is
// kept between calls. Without the variable, or if the open fails, the call does nothing.
void Append(const char* a, const char* b = "", const char* c = "", const char* d = "", const char* e = "")
{
    const char* path = std::getenv("ORV_TEST_CRASH_LOG");
    if (path == nullptr)
        return;
    // O_APPEND keeps the lines of earlier calls.
    const int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const char* parts[] = {a, b, c, d, e, "\n"};
    for (const char* part : parts) {
        ssize_t ignored = write(fd, part, strlen(part));
        (void)ignored;
    }
    close(fd);
}

// Shared by all calls of Number, so a result lasts until the next call and one line can carry one
// number.
char g_number[32];

const char* Number(long value)
{
    char digits[24];
    int n = 0;
    const bool negative = value < 0;
    // Negating in unsigned arithmetic keeps the lowest long from overflowing.
    unsigned long magnitude = negative ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    // The digits come out lowest first, 139 as 9, 3, 1, and are reversed below. Testing at the end
    // gives zero its one digit.
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    int i = 0;
    if (negative)
        g_number[i++] = '-';
    while (n > 0)
        g_number[i++] = digits[--n];
    g_number[i] = '\0';
    return g_number;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) intptr_t Crash_Init(void* module, const char* title, intptr_t a, intptr_t b,
                                                            intptr_t c, intptr_t d, intptr_t e)
{
    // The OR is zero only when all five arguments are zero.
    Append("init ", title, (module != nullptr && (a | b | c | d | e) == 0) ? " ok" : " bad");
    // 77 is the handle the other functions expect back; they log a question mark for any other.
    return std::strcmp(title, "Refuse") == 0 ? 0 : 77;
}

__attribute__((visibility("default"))) int Crash_AttachFile(intptr_t reporter, const char* path,
                                                          const char* description)
{
    Append(reporter == 77 ? "attach " : "attach? ", path, " | ", description);
    return 1;
}

__attribute__((visibility("default"))) int Crash_ReportException(intptr_t reporter,
                                                               const Platform::ExceptionPointers* pointers)
{
    // Checked before the record is read below.
    if (pointers == nullptr || pointers->record == nullptr) {
        Append(reporter == 77 ? "report" : "report?", " without fault");
        return 1;
    }
    Append("report signal ", Number(pointers->record->signal),
           pointers->record->nested == nullptr ? " nested cleared" : " nested kept");
    return 1;
}

#ifndef ORV_TEST_CRASH_WITHOUT_DONE
__attribute__((visibility("default"))) void Crash_Done(intptr_t reporter)
{
    Append(reporter == 77 ? "done" : "done?");
}
#endif
}
