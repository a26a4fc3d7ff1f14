#pragma once
// Conversions between UTF-8 engine strings and 16-bit wide strings.
//
// Both never fail: every byte sequence gives some text.
//  - WideToUTF8 encodes each 16-bit unit alone in one to three bytes;
//    surrogate units are encoded one by one (pairs are not combined).
//  - UTF8ToWide decodes one unit per sequence; a four-byte sequence gives the
//    low 16 bits of its code point; continuation bytes are not checked; bytes
//    that cannot start a sequence (0x80-0xC1, 0xF5-0xFF) come through as the
//    unit of the same value. A sequence cut short by the end of the text is
//    taken byte by byte the same way; decoding never reads past the
//    terminating zero. The result never has more units than the source has
//    bytes.
#include "engine/core/text/String.h"
#include "engine/core/text/WideString.h"

namespace Engine {

CString WideToUTF8(const CWideString& text);
CWideString UTF8ToWide(const CString& text);

} // namespace Engine
