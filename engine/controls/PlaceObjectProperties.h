#pragma once
// Typed reading of a place object's custom properties, as the controls read their style and
// attribute words, ids, classes and texts. Each reader is false (and leaves the value) when
// the object lacks the property or holds it as another type.
#include <cstddef>
#include <cstdint>

#include "engine/core/text/String.h"

namespace PlaceSDK {
class CPlaceObject;
}
namespace Engine::Graphics::SprFile {
class CAnimSpriteInstance;
}

namespace Engine::Controls {

bool ReadBoolProperty(const PlaceSDK::CPlaceObject& object, const char* name, bool& value);
bool ReadIntProperty(const PlaceSDK::CPlaceObject& object, const char* name, int32_t& value);
bool ReadFloatProperty(const PlaceSDK::CPlaceObject& object, const char* name, float& value);
bool ReadStringProperty(const PlaceSDK::CPlaceObject& object, const char* name, CString& value);
bool HasPlaceProperty(const PlaceSDK::CPlaceObject& object, const char* name);

// A boolean attribute word of a place object and the style bit it sets or clears.
struct SStyleWord
{
    const char* word;
    uint32_t bit;
};
// The style with each word the object carries applied in order: the bit set to the word's
// value; a word the object lacks leaves its bit unchanged.
template <size_t N>
uint32_t ApplyStyleWords(const PlaceSDK::CPlaceObject& object, const SStyleWord (&words)[N], uint32_t style)
{
    for (const SStyleWord& word : words) {
        bool on = false;
        if (ReadBoolProperty(object, word.word, on))
            style = on ? (style | word.bit) : (style & ~word.bit);
    }
    return style;
}

// The object's rectangle from its transform: position minus pivot times size times scale,
// and size times scale, each rounded to the nearest integer (floor(v + 0.5)).
void GetPlaceObjectRect(const PlaceSDK::CPlaceObject& object, int32_t& x, int32_t& y, int32_t& width,
                        int32_t& height);

// The sprite instance of a sprite object bound to its sprite file; null for any other
// object and for a sprite object without an instance.
Graphics::SprFile::CAnimSpriteInstance* GetPlaceSpriteInstance(PlaceSDK::CPlaceObject& object);

} // namespace Engine::Controls
