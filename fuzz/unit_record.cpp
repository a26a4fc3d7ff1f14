// Fuzz target of a unit's record in a saved game: the bytes are read by the first character's
// Serialize, as the level reads each unit from a saved game. The game runs once per process as
// the program starts it, on a Direct3D 8 device of the layer's null backend, over the demo data
// set, with the data set's level loaded once; every input goes to the same unit. A refused
// record must fail with an Engine::CException; a record that loads must leave the unit at full
// opacity with its balloon hidden and only live points of interest, and storing it, loading
// that into the second character and storing again must give the same bytes.
//
// Seeds: fuzz/corpus/unit_record/, written by tools/demogame (unitcorpus).
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/base/Exception.h"
#include "engine/core/io/File.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/support/FuzzLevel.h"
#include "game/level/HotelLevel.h"
#include "game/level/HotelUnit.h"
#include "game/level/SceneObjects.h"

namespace {

// The game of this target, with the data set's level loaded once.
struct SGame : Fuzz::SFuzzLevelGame
{
    SGame() : SFuzzLevelGame("orv-fuzz-unit-data-XXXXXX", "unit record") {}
};

std::vector<uint8_t> Store(HotelObjects::CHotelUnit& unit)
{
    return Fuzz::StoredBytes([&](::CArchive& archive) { unit.Serialize(archive, 0); });
}

SGame& Game()
{
    static SGame game;
    return game;
}

} // namespace

// The game is made before the first input: generating the data set and starting the game take
// longer than an input may (under the sanitizers on a loaded machine, over the run's timeout).
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Game();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SGame& game = Game();
    const Engine::ref_ptr<HotelObjects::CHotelUnit> unit = game.level->Units().FindUnit(50001);
    const Engine::ref_ptr<HotelObjects::CHotelUnit> copy = game.level->Units().FindUnit(50002);
    FUZZ_CHECK(unit && copy);
    std::vector<uint8_t> input(data, data + size);
    try {
        Engine::CMemoryFile file(input.data(), int32_t(input.size()));
        ::CArchive archive(&file, false);
        unit->Serialize(archive, 0);
    } catch (const Engine::CException&) {
        // A damaged record is refused with the archive's message.
        return 0;
    }
    FUZZ_CHECK(unit->alpha == 1.0f);
    FUZZ_CHECK(unit->Balloon().balloonAlpha == 0.0f);
    for (const HotelObjects::IGameObject* point :
         {unit->GetLastPointOfInterest().Get(), unit->GetPointOfInterestTarget().Get()})
        FUZZ_CHECK(!point || Engine::DynamicCast<const HotelObjects::CHotelPOI>(point));
    const std::vector<uint8_t> first = Store(*unit);
    // A record may keep the room its object is in even when the level has no such room (the
    // object's own data named it); the copy stands where the unit stands, so that the record
    // reads back into it as it did into the unit.
    copy->roomId = unit->roomId;
    Engine::CMemoryFile file(const_cast<uint8_t*>(first.data()), int32_t(first.size()));
    ::CArchive archive(&file, false);
    copy->Serialize(archive, 0);
    FUZZ_CHECK(Store(*copy) == first);
    return 0;
}
