/*
 * Tests whether a word stands at a cursor in a text and steps past it; an empty word matches at
 * any valid position, the end included, without moving it.
 */
#include "engine/reflection/MatchWordAt.h"

#include <cstring>

bool MatchWordAt(const Engine::CString& text, int& position, const char* word)
{
    if (!word || position < 0 || position > text.GetLength())
        return false;
    const size_t wordLength = std::strlen(word);
    const size_t rest = static_cast<size_t>(text.GetLength() - position);
    if (wordLength > rest)
        return false;
    if (std::memcmp(text.c_str() + position, word, wordLength) != 0)
        return false;
    position += static_cast<int>(wordLength);
    return true;
}
