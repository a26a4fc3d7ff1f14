/*
 * Looks up a library entry point by a UTF-16 name: the name is rewritten as UTF-8 in a stack
 * buffer, and the result goes to the platform's own lookup.
 */
#include "engine/core/io/ProcAddress.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr size_t kNameBufferSize = 512;

// UTF-16 to UTF-8 into a fixed buffer; false when the text is malformed or too long.
bool ToNarrow(const char16_t* text, char (&out)[kNameBufferSize])
{
    size_t used = 0;
    auto put = [&](uint32_t byte) {
        if (used + 1 >= kNameBufferSize) // keep room for the terminator
            return false;
        out[used++] = static_cast<char>(byte);
        return true;
    };
    for (const char16_t* p = text; *p; ++p) {
        uint32_t code = *p;
        if (code >= 0xD800 && code <= 0xDBFF) {
            // Reading p[1] stays inside the text: *p is not the terminator, so p[1] is at worst
            // the terminator, which fails the range check.
            const uint32_t low = p[1];
            if (low < 0xDC00 || low > 0xDFFF)
                return false;
            // For example D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            ++p;
        } else if (code >= 0xDC00 && code <= 0xDFFF) {
            return false;
        }
        bool ok;
        if (code < 0x80) {
            ok = put(code);
        } else if (code < 0x800) {
            ok = put(0xC0 | (code >> 6)) && put(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            ok = put(0xE0 | (code >> 12)) && put(0x80 | ((code >> 6) & 0x3F)) && put(0x80 | (code & 0x3F));
        } else {
            ok = put(0xF0 | (code >> 18)) && put(0x80 | ((code >> 12) & 0x3F)) && put(0x80 | ((code >> 6) & 0x3F)) &&
                 put(0x80 | (code & 0x3F));
        }
        // The buffer may hold part of a character here and has no terminator yet, so callers must
        // not use it after false.
        if (!ok)
            return false;
    }
    out[used] = 0;
    return true;
}

} // namespace

Platform::FARPROC GetProcAddressW(const char16_t* name, Platform::HMODULE module)
{
    if (!name)
        return nullptr;
    char buffer[kNameBufferSize];
    if (!ToNarrow(name, buffer))
        return nullptr;
    return Platform::GetProcAddress(module, buffer);
}
