// Fuzz target of the characters' dance file: the bytes are "xml/dance.xml", read as the level
// reads it at load (CLevelDance::ReadDanceScripts) and its first two scripts parsed by fresh
// characters of a level of the demo data set (CHotelUnit::LoadDance). The game runs once per
// process as the program starts it, on a Direct3D 8 device of the layer's null backend; a
// second folder in front of the data set holds the input. A file that does not open or parse
// must be refused with an Engine::CException; the steps of a script must follow one another
// from 0 with positive finite lengths, frame counts that match their frames and a total that
// is their sum, and the frame shown at any clock must lie within the step's frames.
//
// Seeds: fuzz/corpus/dance_file/ (the generator's dance file and two odd ones).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/base/Exception.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/support/FuzzLevel.h"
#include "game/level/HotelLevel.h"
#include "game/level/HotelUnit.h"

namespace {

struct SGame : Fuzz::SFuzzLevelGame
{
    SGame() : SFuzzLevelGame("orv-fuzz-dance-data-XXXXXX", "dance file", "orv-fuzz-dance-XXXXXX") {}
};

SGame& Game()
{
    static SGame game;
    return game;
}

void CheckDance(CHotelLevel& level, HotelObjects::CHotelUnit& unit)
{
    const auto& steps = unit.Dance().GetDanceSteps();
    float start = 0.0f;
    for (const auto& step : steps) {
        FUZZ_CHECK(step.start == start);
        FUZZ_CHECK(std::isfinite(step.length) && step.length > 0.0f);
        FUZZ_CHECK(step.frameCount == std::abs(step.lastFrame - step.firstFrame) + 1);
        FUZZ_CHECK(step.firstFrame >= -1 && step.lastFrame >= -1);
        start += step.length;
    }
    FUZZ_CHECK(unit.Dance().GetDanceLength() == start);
    unit.Dance().danceFps = level.Resources().GetFloatSetting("UNIT_DANCE_FPS");
    unit.Dance().danceStartDelay = 0.0f;
    unit.animationClock = 1.0f;
    for (const float clock : {0.0f, 0.37f, 5.0f, 123.4f}) {
        unit.Dance().danceClock = clock;
        Engine::CString action;
        int32_t frame = 0;
        bool mirrored = false;
        FUZZ_CHECK(unit.Dance().GetDanceFrame(action, frame, mirrored));
        bool inStep = steps.empty() && frame == 0;
        for (const auto& step : steps)
            inStep = inStep || (frame >= std::min(step.firstFrame, step.lastFrame) &&
                                frame <= std::max(step.firstFrame, step.lastFrame));
        FUZZ_CHECK(inStep);
    }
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
    const std::filesystem::path path = game.override / "xml" / "dance.xml";
    std::filesystem::create_directories(path.parent_path());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0)
        std::abort();
    std::vector<Engine::CString> scripts;
    try {
        scripts = CLevelDance::ReadDanceScripts("xml/dance.xml");
    } catch (const Engine::CException&) {
        // A file that does not parse is refused with a message naming it.
        return 0;
    }
    for (size_t i = 0; i < scripts.size() && i < 2; ++i) {
        Engine::ref_ptr<HotelObjects::CHotelUnit> unit(
            new HotelObjects::CHotelUnit(game.level.get(), HotelObjects::kFirstCharacterId + int32_t(i)));
        unit->Dance().LoadDance(scripts[i].c_str());
        CheckDance(*game.level, *unit);
    }
    return 0;
}
