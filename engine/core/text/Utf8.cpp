#include "engine/core/text/Utf8.h"

#include <cstdint>

namespace Engine {

CString WideToUTF8(const CWideString& text)
{
    CString result;
    const int length = text.GetLength();
    if (length == 0)
        return result;

    char* out = result.GetBuffer(4 * length + 4);
    int written = 0;
    // The terminating zero unit is encoded too (one zero byte).
    for (int i = 0; i <= length; ++i)
    {
        const unsigned u = text.c_str()[i];
        if (u < 0x80)
            out[written++] = char(u);
        else if (u < 0x800)
        {
            out[written++] = char(0xC0 | (u >> 6));
            out[written++] = char(0x80 | (u & 0x3F));
        }
        else
        {
            out[written++] = char(0xE0 | (u >> 12));
            out[written++] = char(0x80 | ((u >> 6) & 0x3F));
            out[written++] = char(0x80 | (u & 0x3F));
        }
    }
    result.ReleaseBuffer(written - 1);
    return result;
}

namespace {

// Bytes a sequence starting with lead takes.
int SequenceLength(unsigned char lead)
{
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 1;
}

} // namespace

CWideString UTF8ToWide(const CString& text)
{
    CWideString result;
    const int length = text.GetLength();
    if (length == 0)
        return result;

    const auto* in = reinterpret_cast<const unsigned char*>(text.c_str());
    char16_t* out = result.GetBuffer(length);
    int produced = 0;
    int i = 0;
    // The text is terminated at in[length]; a zero byte where a sequence
    // starts ends the text.
    while (i < length && in[i] != 0)
    {
        const unsigned char b0 = in[i];
        int need = SequenceLength(b0);
        // A sequence cut short by a zero byte (the terminator or a zero
        // inside) is not read past it: its lead byte is taken alone.
        for (int k = 1; k < need; ++k)
        {
            if (in[i + k] == 0)
            {
                need = 1;
                break;
            }
        }
        uint32_t unit;
        switch (need)
        {
        case 2:
            unit = ((b0 & 0x1Fu) << 6) | (in[i + 1] & 0x3Fu);
            break;
        case 3:
            unit = ((uint32_t(b0) << 12) | ((in[i + 1] & 0x3Fu) << 6) | (in[i + 2] & 0x3Fu)) & 0xFFFFu;
            break;
        case 4:
            unit = ((in[i + 1] & 0x0Fu) << 12) | ((in[i + 2] & 0x3Fu) << 6) | (in[i + 3] & 0x3Fu);
            break;
        default:
            unit = b0;
            break;
        }
        out[produced++] = char16_t(unit);
        i += need;
    }
    // Counted, not searched: an overlong sequence may have produced a zero unit.
    result.ReleaseBuffer(produced);
    if (produced == 0)
        result.Empty();
    return result;
}

} // namespace Engine
