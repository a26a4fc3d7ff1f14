#pragma once
// CAmbientSoundSource: one looping sample tied to an object of the hotel. It sounds while its
// switch is on and the object's room is active, louder the nearer the object stands to the
// centre of the level's view and panned to its side. Three holders embed one record by
// value: the ambient-sound scene object, the charge station and the level itself.
//
// Several ambient-sound objects naming the same sample share one voice: the level links their
// records into a chain behind the first one (the head), and only the head plays, at the
// loudest volume of its chain. The records of stations and the level's own record are never
// linked. A link points at the record of another holder of the same level; holders stay in
// place for the level's life, so links stay valid as long as the level lives.
#include "engine/core/text/String.h"
#include "engine/placefile/PlaceFileObject.h"

class CAmbientSoundSource
{
public:
    CAmbientSoundSource() = default;
    CAmbientSoundSource(const CAmbientSoundSource&) = delete;
    CAmbientSoundSource& operator=(const CAmbientSoundSource&) = delete;

    // Overwrites sample, radius and volume from the place object's "AmbientSample" (string),
    // "AmbientRadius" (float) and "AmbientVolume" (float, a percentage, times 0.01), each only
    // when the object has it. A property of another type throws a message naming the object
    // and the property.
    void ReadProperties(Engine::Graphics::PlaceFile::CPlaceFileObject& object);

    // The next record of the chain this record heads or belongs to (not owned).
    CAmbientSoundSource* next = nullptr;
    // The record plays its sample itself; cleared for a record linked behind another.
    bool head = true;
    Engine::CString sample;
    // World pixels from the view centre at which the volume falls to 0; 0 keeps it silent.
    float radius = 0.0f;
    float volume = 1.0f;
    // Worked out for the current step; -100 and 0 while silent.
    float currentVolume = 0.0f;
    float pan = 0.0f;
};
