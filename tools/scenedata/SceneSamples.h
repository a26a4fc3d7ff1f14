#pragma once
// Samples of scene data made by the scene writer, for the seed corpus of the scene-data
// fuzz target (fuzz/corpus/scene_data/, written by the command scenecorpus scene_data).
//
// Each sample is a sequence of object references of scene version 0x106, as the scene
// reader takes them: key-table controllers of every kind with keys, selections and
// out-of-range types, ease and multiplier curves shared between controllers, nested
// curves, a "NULL" reference, and the older animatable form (chunk 0xCCDD of version
// 0x101 with its controller sub-chunk 0x12D2), which the current writer no longer makes
// and is therefore put together field by field here; Bezier curves with every side type
// and handles, noise controllers (one in the older noise chunk without its offset, put
// together the same way), and point lists whose keys hold lists of different lengths.
//
// The scene classes must be registered (the start-up list) before the samples are made.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CArchive;

namespace Tools {

struct CSceneSample
{
    std::string name;
    std::vector<uint8_t> bytes;
};

std::vector<CSceneSample> MakeSceneSamples();

// The bytes that write() puts into a fresh archive, the object table of scene data emptied
// before and after.
std::vector<uint8_t> WrittenBytes(const std::function<void(::CArchive&)>& write);

} // namespace Tools
