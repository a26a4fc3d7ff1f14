#pragma once
#include "engine/core/text/String.h"

// True when word stands in text exactly at position, byte for byte and
// case-sensitive; position then moves past the word. False, with position
// unchanged, when the word does not fit in the rest of the text or stands
// elsewhere or nowhere. A position outside the text never matches.
bool MatchWordAt(const Engine::CString& text, int& position, const char* word);
