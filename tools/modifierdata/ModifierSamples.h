#pragma once
// Mesh-modifier records as a mesh object stores them: the registered class name (an archive
// string), then the modifier's chunk. MakeModifierSamples gives one record per modifier class
// (and a few shapes of each) written by the modifiers' own writers; they are the seed corpus
// of the modifier fuzz target (fuzz/corpus/mesh_modifier/, written by modifiercorpus).
//
// The reflected types must be registered first (Engine::RunEngineRegistration, which the program's list runs).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/modifiers/MeshModifier.h"

namespace Tools {

struct CModifierSample
{
    std::string name;
    std::vector<uint8_t> bytes;
};

// The modifier's class name and chunk.
std::vector<uint8_t> WriteModifierRecord(PlaceSDK::CPlaceBaseMeshModifier& modifier);
// Reads one record for the mesh: the class name, the modifier made by it, its chunk. Throws
// what the readers throw.
PlaceSDK::CPlaceBaseMeshModifier* ReadModifierRecord(PlaceSDK::CPlaceMeshObject& mesh,
                                                     const std::vector<uint8_t>& bytes);

std::vector<CModifierSample> MakeModifierSamples();

} // namespace Tools
