#pragma once
// Conversions between UTF-8 (the system's file names and texts) and the 16-bit text of the
// program's wide strings, plus the single-byte "ANSI" code page (Latin-1 here).
#include <string>

namespace Platform {

// Invalid UTF-8 sequences become U+FFFD; characters above U+FFFF become surrogate pairs.
std::u16string Utf8ToUtf16(const std::string& text);
// Unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(const std::u16string& text);
// One byte per 16-bit unit; units above 0xFF become '?'.
std::string Utf16ToAnsi(const std::u16string& text);
std::u16string AnsiToUtf16(const std::string& text);

} // namespace Platform
