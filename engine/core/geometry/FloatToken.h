#pragma once
// The decimal number scanner shared by the parsers of reflected values (the
// two-component vector, floats, value lists).
#include "engine/core/text/String.h"

namespace Engine::Reflection {

// Reads an optional '-', decimal digits and an optional fraction starting at
// position, in single precision, and advances position past them. No '+', no
// exponent. A point without a digit on either side is refused (position back at
// the start of the number); a text without digits and without a point reads as 0
// (negative zero after a '-') and consumes only the '-'. False at the end of the text.
bool ParseFloatToken(int& position, const CString& text, float& result);

} // namespace Engine::Reflection
