#pragma once
// The units of a small generated level: the lobby with one point of interest, loaded as the
// game screen loads it (with a game screen, so the characters get their emitters), and the
// three real units the level makes.
//
// The behaviour patterns reach a unit only through the operations table that the pattern
// classes install (game/units/UnitPatternLink.h). The tests install a scripted pattern there:
// it says what kind it is and which command runs, records its steps and aborts, and lets a
// test act on the unit from inside the pattern's step, so the order of the unit's update can
// be seen from the pattern's side.
#include <functional>
#include <string>
#include <vector>

#include "game/units/HotelUnit.h"
#include "game/units/UnitPatternLink.h"
#include "tests/game/level/LevelFixture.h"
#include "tests/game/level/LevelRecorders.h"

namespace UnitTest {

using Engine::ref_ptr;
using HotelObjects::CHotelUnit;

inline constexpr int32_t kPointOfInterestId = 18701;
inline constexpr int32_t kItemId = 18702;

struct SScriptedPattern
{
    HotelObjects::SPatternView view;
    // Answers of the next steps (true: still running); once empty the pattern finishes.
    int32_t stepsLeft = 1000;
    int32_t steps = 0;
    bool* aborted = nullptr;
    std::function<void()> onStep;
};

inline HotelPatterns::CBasePattern* AsPattern(SScriptedPattern* pattern)
{
    return reinterpret_cast<HotelPatterns::CBasePattern*>(pattern);
}
inline SScriptedPattern* AsScripted(HotelPatterns::CBasePattern* pattern)
{
    return reinterpret_cast<SScriptedPattern*>(pattern);
}

inline const HotelObjects::SUnitPatternOps& ScriptedOps()
{
    static const HotelObjects::SUnitPatternOps ops{
        [](HotelPatterns::CBasePattern& pattern, double, double) {
            SScriptedPattern* scripted = AsScripted(&pattern);
            ++scripted->steps;
            if (scripted->onStep)
                scripted->onStep();
            return --scripted->stepsLeft > 0;
        },
        [](HotelPatterns::CBasePattern* pattern) {
            SScriptedPattern* scripted = AsScripted(pattern);
            if (scripted->aborted)
                *scripted->aborted = true;
            delete scripted;
        },
        [](const HotelPatterns::CBasePattern& pattern) {
            return reinterpret_cast<const SScriptedPattern*>(&pattern)->view;
        },
    };
    return ops;
}

class CUnitFixture : public LevelTest::CLevelFixture
{
protected:
    void SetUp() override
    {
        CLevelFixture::SetUp();
        HotelObjects::InstallUnitPatternOps(&ScriptedOps());
    }
    void TearDown() override
    {
        CLevelFixture::TearDown();
        HotelObjects::InstallUnitPatternOps(nullptr);
    }

    // The game started once (named values given to LoadLobby must come before it).
    void StartOnce()
    {
        if (!m_started)
            Start();
        m_started = true;
    }
    // The lobby with a point of interest and an item, with the named values given.
    CHotelLevel& LoadLobby(const std::map<std::string, std::string>& values = {})
    {
        if (!values.empty())
            OverrideValues(values);
        StartOnce();
        Builder().Room("lobby", DemoGame::HotelIds::kLobby, DemoGame::HotelCells::kLobby, true);
        const DemoGame::CPlaceBuilder::SPoint p = DemoGame::CellToWorld(130, 130);
        m_builder->Object("POI", "spot", "HotelObjects::CHotelPOI", kPointOfInterestId, p.x, p.y, 48, 24);
        m_builder->Object("ObjectsActive", "key", "HotelObjects::CInventoryItem", kItemId, p.x + 40, p.y, 20, 20);
        Builder().Layer("PostObjectsLayer");
        WriteOverride("place/level01.place", m_builder->Bytes());
        MakeResources();
        CHotelLevel& level = ConstructLevel();
        level.SetGameScreen(&m_screen);
        level.Load();
        return level;
    }

    ref_ptr<CHotelUnit> Unit(int32_t id) const { return m_level->FindUnit(id); }

    // A scripted pattern handed to the unit (the unit owns it from then on).
    SScriptedPattern& GivePattern(CHotelUnit& unit, int32_t kind, int32_t commandKind)
    {
        auto* pattern = new SScriptedPattern;
        pattern->view.kind = kind;
        pattern->view.commandKind = commandKind;
        EXPECT_TRUE(unit.SetPattern(AsPattern(pattern)));
        return *pattern;
    }

    size_t LogCount(const std::string& part) const
    {
        const std::string log = m_work->LogText();
        size_t count = 0;
        for (size_t at = log.find(part); at != std::string::npos; at = log.find(part, at + 1))
            ++count;
        return count;
    }

    LevelTest::CScreenRecorder m_screen;
    bool m_started = false;
};

} // namespace UnitTest
