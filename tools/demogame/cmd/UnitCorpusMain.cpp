// unitcorpus: writes the seed corpus of the fuzz target of a unit's saved record (a fresh
// character, a character with every field, help items and balloon ids set, and the dog), or
// checks the committed one.
//   unitcorpus <corpus folder>          writes fuzz/corpus/unit_record
//   unitcorpus --check <corpus folder>  fails when a seed is missing or differs
#include <exception>

#include "engine/core/io/AbstractFile.h"
#include "game/level/HotelUnit.h"
#include "tools/demogame/cmd/SeedCorpus.h"

namespace {

using HotelObjects::CHotelUnit;
using HotelObjects::CUnitBalloon;

SeedCorpus::Bytes Record(CHotelUnit& unit)
{
    Engine::CMemoryFile file;
    ::CArchive archive(&file, true);
    unit.Serialize(archive, 0);
    return SeedCorpus::Bytes(file.GetData(), file.GetData() + file.GetSize());
}

SeedCorpus::Seeds UnitSeeds()
{
    SeedCorpus::Seeds seeds;
    // Units without a level: the record holds everything the level would give them.
    Engine::ref_ptr<CHotelUnit> fresh(new CHotelUnit(nullptr, 50001));
    seeds.emplace_back("fresh", Record(*fresh));

    Engine::ref_ptr<CHotelUnit> busy(new CHotelUnit(nullptr, 50002));
    busy->Hint().hintActive = 1;
    busy->Hint().japCounter = 3;
    busy->Hint().hintTargetId = 18021;
    busy->Hint().hintTargetPoint = {140.5f, 120.5f};
    busy->Balloon().balloonSize = {120, 45};
    busy->facing = 1.5f;
    busy->state = 4;
    busy->roomId = 8503;
    busy->position = {132.5f, 130.25f};
    busy->Relax().relaxing = 1;
    busy->Balloon().helpText = "HELP_1";
    busy->Balloon().balloonText = "UNIT_1_NEED_0_LOW";
    busy->Balloon().balloonAlpha = 1.0f;
    busy->Needs().needFallFactor = 1.25f;
    for (int32_t need = 0; need < HotelObjects::kNeedKinds; ++need)
        busy->Needs().SetNeed(need, 0.25f * float(need + 1));
    busy->Balloon().AddHelpItem(CUnitBalloon::CHelpItem("HELP_1", false, -1, 0.0f, {}));
    busy->Balloon().AddHelpItem(CUnitBalloon::CHelpItem("HELP_2", true, 18021, 4.0f, {8503, 18501}));
    busy->Balloon().SetBalloonItemIds({18021, 18022}, 1);
    seeds.emplace_back("busy", Record(*busy));

    Engine::ref_ptr<CHotelUnit> dog(new CHotelUnit(nullptr, 50003));
    dog->Hint().barkEnabled = 1;
    dog->Balloon().SetBalloonItemIds({18022}, 2);
    seeds.emplace_back("dog", Record(*dog));
    return seeds;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        return SeedCorpus::Run("unitcorpus", "unit_record", argc, argv, [] { return UnitSeeds(); });
    } catch (const std::exception& exception) {
        std::fprintf(stderr, "unitcorpus: %s\n", exception.what());
        return 1;
    }
}
