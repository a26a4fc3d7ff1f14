// inventorycorpus: writes the seed corpus of the fuzz target of the inventory's saved record (an
// empty inventory, the demo hotel's keys and a sword, and a record naming an object the hotel
// does not have), or checks the committed one.
//   inventorycorpus <corpus folder>          writes fuzz/corpus/inventory_record
//   inventorycorpus --check <corpus folder>  fails when a seed is missing or differs
#include <exception>
#include <initializer_list>

#include "engine/core/io/AbstractFile.h"
#include "game/level/GamePlaceObject.h"
#include "game/level/HotelInventory.h"
#include "tools/demogame/Level.h"
#include "tools/demogame/cmd/SeedCorpus.h"

namespace {

// An inventory without a level holding bare objects of those ids, as its record.
SeedCorpus::Bytes Record(std::initializer_list<int32_t> ids)
{
    CHotelInventory inventory(nullptr);
    for (int32_t id : ids) {
        Engine::ref_ptr<HotelObjects::CGamePlaceObject> item(new HotelObjects::CGamePlaceObject());
        item->id = id;
        inventory.InsertItem(item.Get(), false, true);
    }
    Engine::CMemoryFile file;
    ::CArchive archive(&file, true);
    inventory.Serialize(archive);
    return SeedCorpus::Bytes(file.GetData(), file.GetData() + file.GetSize());
}

SeedCorpus::Seeds InventorySeeds()
{
    using namespace DemoGame::HotelIds;
    SeedCorpus::Seeds seeds;
    seeds.emplace_back("empty", Record({}));
    seeds.emplace_back("keys", Record({kKey, kSpareKey, kFirstSword}));
    // Refused as a whole: the last id names no object of the hotel.
    seeds.emplace_back("unknown", Record({kKey, 999999}));
    return seeds;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        return SeedCorpus::Run("inventorycorpus", "inventory_record", argc, argv, [] { return InventorySeeds(); });
    } catch (const std::exception& exception) {
        std::fprintf(stderr, "inventorycorpus: %s\n", exception.what());
        return 1;
    }
}
