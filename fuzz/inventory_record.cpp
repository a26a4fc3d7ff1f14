// Fuzz target of the inventory's record in a saved game: the bytes are read by a fresh
// inventory of the data set's level, as the level reads its inventory from a saved game. The
// game runs once per process as the program starts it, on a Direct3D 8 device of the layer's
// null backend, over the demo data set, with the data set's level loaded once. A refused record
// must fail with an Engine::CException and leave the inventory empty; a record that loads must
// hold only live objects of the level, each once, and storing it, loading that into another
// fresh inventory and storing again must give the same bytes.
//
// Seeds: fuzz/corpus/inventory_record/, written by tools/demogame (inventorycorpus).
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

#include "engine/core/base/Exception.h"
#include "engine/core/io/File.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/support/FuzzLevel.h"
#include "game/level/HotelLevel.h"
#include "game/level/HotelInventory.h"

namespace {

// The game of this target, with the data set's level loaded once.
struct SGame : Fuzz::SFuzzLevelGame
{
    SGame() : SFuzzLevelGame("orv-fuzz-inventory-data-XXXXXX", "inventory record") {}
};

std::vector<uint8_t> Store(CHotelInventory& inventory)
{
    return Fuzz::StoredBytes([&](::CArchive& archive) { inventory.Serialize(archive); });
}

SGame& Game()
{
    static SGame game;
    return game;
}

} // namespace

// The game is made before the first input: generating the data set and starting the game take
// longer than an input may.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Game();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SGame& game = Game();
    CHotelInventory inventory(game.level.get());
    std::vector<uint8_t> input(data, data + size);
    try {
        Engine::CMemoryFile file(input.data(), int32_t(input.size()));
        ::CArchive archive(&file, false);
        inventory.Serialize(archive);
    } catch (const Engine::CException&) {
        // A damaged record is refused as a whole.
        FUZZ_CHECK(inventory.GetItems().empty());
        return 0;
    }
    std::set<int32_t> ids;
    for (const auto& item : inventory.GetItems()) {
        FUZZ_CHECK(item && item->GetRefCount() > 0);
        FUZZ_CHECK(game.level->Objects().GetObjectById(item->id).Get() == item.Get());
        FUZZ_CHECK(ids.insert(item->id).second);
        FUZZ_CHECK(item->appearValue == 0.0f);
    }
    const std::vector<uint8_t> first = Store(inventory);
    CHotelInventory copy(game.level.get());
    Engine::CMemoryFile file(const_cast<uint8_t*>(first.data()), int32_t(first.size()));
    ::CArchive archive(&file, false);
    copy.Serialize(archive);
    FUZZ_CHECK(Store(copy) == first);
    return 0;
}
