#pragma once
// The place-file writer of the tools and tests: a document that bundles a place file with its
// plain factory and its sprite and emitter libraries, whole-file writing and reading through
// the engine's archive (body and scene trailer), and the sample files that serve as test data
// and as the seed corpus of the place-file fuzz target (fuzz/corpus/place_file/, written by
// the command placecorpus).
//
// The reflected types must be registered first (Engine::RunEngineRegistration, which the program's list runs).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/place/PlaceEmitters.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceObjectFactory.h"
#include "engine/place/PlaceSprites.h"

namespace Tools {

// A place file with its collaborators, destroyed in the right order.
class CPlaceDocument
{
public:
    CPlaceDocument();
    ~CPlaceDocument();

    PlaceSDK::CPlaceFile& File() { return *m_file; }
    PlaceSDK::CPlaceSpriteLib& Sprites() { return m_sprites; }
    PlaceSDK::CPlaceEmitterLibrary& Emitters() { return m_emitters; }
    PlaceSDK::CPlaceStdObjectFactory& Factory() { return m_factory; }

    // The whole file as the engine stores it: the body, then the scene trailer with the
    // file's scene chunk, or the chunk of an empty scene when the file has none.
    std::vector<uint8_t> Write();
    // Clears the file and reads the bytes: the body, the scene trailer, then the references
    // resolved. Throws what the readers throw.
    void Read(const std::vector<uint8_t>& bytes);

    // Helpers for building files in code.
    PlaceSDK::CFileChunk* AddSpriteReference(const char* spriteFile, const char* sprite);
    PlaceSDK::CPlaceEmitterInstance* AddEmitterInstance(PlaceSDK::CPlaceVulkObject& object, const char* particleFile,
                                                        const char* emitter);

private:
    PlaceSDK::CPlaceStdObjectFactory m_factory;
    PlaceSDK::CPlaceSpriteLib m_sprites;
    PlaceSDK::CPlaceEmitterLibrary m_emitters;
    std::unique_ptr<PlaceSDK::CPlaceFile> m_file;
};

// Fills a document with a file that uses every object kind, every property type, nested
// groups, transform parents, a mask, cameras with layers, an active camera, sprite references,
// an emitter, editor entries and strings.
void BuildSamplePlace(CPlaceDocument& document);

struct CPlaceSample
{
    std::string name;
    std::vector<uint8_t> bytes;
};

// The seed files: the full sample, the sample with an opaque scene chunk, an empty file, and
// the animated room with its scene (PlaceSceneWriter.h).
std::vector<CPlaceSample> MakePlaceSamples();

} // namespace Tools
