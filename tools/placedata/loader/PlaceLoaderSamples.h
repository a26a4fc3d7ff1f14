#pragma once
// Place files as the engine's loader reads them, with what it reads beside them: the sprite
// file and the particle file the samples name, and the samples themselves, which are the seed
// corpus of the engine-loader fuzz target (fuzz/corpus/place_loader/, written by
// `placecorpus --loader`).
//
// The reflected types must be registered first (Engine::RunEngineRegistration, which the program's list runs).
#include <cstdint>
#include <string>
#include <vector>

#include "tools/placedata/PlaceSamples.h"

namespace Tools {

// A file of the data folder the loader reads from, by its name there.
struct CPlaceDataFile
{
    std::string name;
    std::vector<uint8_t> bytes;
};

// "spr/Sprites.spr": "red" (one red 32 x 32 frame), "walk" (a red and a blue 32 x 32 frame at
// 10 frames a second) and "blue" (one blue 16 x 16 frame); "vulk/effects.vulk": "Blue" (a
// burst of one blue 16 x 16 particle that stays) and "Spray" (blue particles sprayed upwards
// by rate, falling back, every fourth bursting into two children as it dies).
std::vector<CPlaceDataFile> MakePlaceLoaderData();

// The seeds, every one naming only what MakePlaceLoaderData holds: "animated" (the animated
// room of PlaceSceneWriter.h), "room" (every object kind: sprites tiled, flipped, forced
// opaque, blended, carried by a transform parent, animated, in a hidden group; a waving flag
// mesh; emitters from a mask, several instances, in local space, culled by bounds; a spline;
// a flat and a perspective camera; property values), "empty" (a file with nothing but its
// empty scene) and "flood" (an emitter whose rate and maximum of instances are far beyond any
// effect).
std::vector<CPlaceSample> MakePlaceLoaderSamples();

} // namespace Tools
