#pragma once
// The units of a small generated level: the lobby with one point of interest, loaded as the
// game screen loads it (with a game screen, so the characters get their emitters), and the
// three real units the level makes.
//
// The behaviour patterns reach a unit only through the operations table that the pattern
// classes install (game/level/UnitPatternView.h). The tests install a scripted pattern there:
// it says what kind it is and which command runs, records its steps and aborts, and lets a
// test act on the unit from inside the pattern's step, so the order of the unit's update can
// be seen from the pattern's side.
#include <functional>
#include <string>
#include <vector>

#include "game/level/HotelUnit.h"
#include "game/level/UnitPatterns.h"
#include "game/level/UnitPatternView.h"
#include "tests/game/level/LevelFixture.h"
#include "tests/game/level/LevelRecorders.h"

namespace UnitTest {

using Engine::ref_ptr;
using HotelObjects::CHotelUnit;

inline constexpr int32_t kPointOfInterestId = 18701;
inline constexpr int32_t kItemId = 18702;

// A pattern whose view the test writes: it records its steps and its abort and runs the
// test's code inside its step.
struct SScriptedPattern : HotelPatterns::CBasePattern
{
    explicit SScriptedPattern(CHotelUnit* unit = nullptr) : HotelPatterns::CBasePattern(unit) {}

    HotelObjects::SPatternView Describe() const override { return view; }
    bool Update(double, double) override
    {
        ++steps;
        if (onStep)
            onStep();
        return --stepsLeft > 0;
    }
    void Abort() override
    {
        if (aborted)
            *aborted = true;
        HotelPatterns::CBasePattern::Abort();
    }

    HotelObjects::SPatternView view;
    // Answers of the next steps (true: still running); once empty the pattern finishes.
    int32_t stepsLeft = 1000;
    int32_t steps = 0;
    bool* aborted = nullptr;
    std::function<void()> onStep;
};

class CUnitFixture : public LevelTest::CLevelFixture
{
protected:
    void SetUp() override
    {
        CLevelFixture::SetUp();
    }
    void TearDown() override
    {
        CLevelFixture::TearDown();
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

    ref_ptr<CHotelUnit> Unit(int32_t id) const { return m_level->Units().FindUnit(id); }

    // A scripted pattern handed to the unit (the unit owns it from then on).
    SScriptedPattern& GivePattern(CHotelUnit& unit, int32_t kind, int32_t commandKind)
    {
        auto* pattern = new SScriptedPattern(&unit);
        pattern->view.kind = kind;
        pattern->view.commandKind = commandKind;
        unit.SetPattern(pattern);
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
