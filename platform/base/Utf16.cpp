/*
 * Converts text between UTF-8, UTF-16 and single bytes. Going to UTF-16, each sequence is decoded
 * to a code point, checked, and split into surrogates when it needs them; going back, surrogate
 * pairs are joined first and AppendUtf8 writes the bytes. Malformed input never stops a
 * conversion: the Unicode paths put U+FFFD in its place.
 */
#include "platform/base/Utf16.h"

#include <cstdint>

namespace Platform {

namespace {

// Does no checking of its own: Utf16ToUtf8 has already replaced lone surrogates, and a joined pair
// cannot exceed 0x10FFFF. Example: 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace

std::u16string Utf8ToUtf16(const std::string& text)
{
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(text[i]);
        uint32_t cp = 0xFFFD;
        size_t length = 1;
        size_t extra = 0;
        uint32_t minimum = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F; extra = 1; minimum = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F; extra = 2; minimum = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07; extra = 3; minimum = 0x10000;
        } else {
            cp = 0xFFFD;
        }
        if (extra != 0) {
            bool valid = true;
            for (size_t k = 1; k <= extra; ++k) {
                if (i + k >= n) { valid = false; break; }
                const auto next = static_cast<unsigned char>(text[i + k]);
                if ((next & 0xC0) != 0x80) { valid = false; break; }
                cp = (cp << 6) | (next & 0x3F);
            }
            // The minimum rejects overlong forms: C0 AF decodes to 0x2F, below 0x80, so it is
            // refused although its bits are well formed.
            if (valid && (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)))
                valid = false;
            if (valid) {
                length = extra + 1;
            } else {
                cp = 0xFFFD;
                // Only the lead byte is consumed, so decoding resumes at the next byte and a valid
                // character after a broken sequence survives. C0 AF thus yields two U+FFFD.
                length = 1;
            }
        }
        i += length;
        if (cp >= 0x10000) {
            // Example: 0x1F600 less 0x10000 is 0xF600; its upper bits 0x3D give D83D and its low
            // ten bits 0x200 give DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string Utf16ToUtf8(const std::u16string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
                // Skips the low surrogate, which has already been used in cp.
                ++i;
            } else {
                cp = 0xFFFD;
            }
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

std::string Utf16ToAnsi(const std::u16string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char16_t unit : text)
        out += unit <= 0xFF ? static_cast<char>(unit) : '?';
    return out;
}

std::u16string AnsiToUtf16(const std::string& text)
{
    std::u16string out;
    out.reserve(text.size());
    for (char c : text)
        out += static_cast<char16_t>(static_cast<unsigned char>(c));
    return out;
}

} // namespace Platform
