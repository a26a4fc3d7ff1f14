/*
 * Loads a sound record's settings from its place object; a percentage of 50 becomes a volume of
 * 0.5, and without one volume stays.
 */
#include "game/level/AmbientSoundSource.h"

#include "game/level/PlaceProperties.h"
#include "game/level/WorldConstants.h"

void CAmbientSoundSource::ReadProperties(Engine::Graphics::PlaceFile::CPlaceFileObject& object)
{
    using namespace HotelObjects;
    ReadString(object, kPropAmbientSample, sample);
    ReadFloat(object, kPropAmbientRadius, radius);
    float percent = 0.0f;
    if (ReadFloat(object, kPropAmbientVolume, percent))
        volume = percent * 0.01f;
}
