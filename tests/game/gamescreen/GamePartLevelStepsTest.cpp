// What the game screen has the level do around its own steps, in the real game on the demo
// hotel: the world effects step under the level's view and everything else under the identity;
// a room revealed by its key waits for the screen's loading pass, and a save in between keeps
// it as open; the level's saved flag follows each save without entering the record; a video
// message or a mini-game request waits while an item flies into the inventory or to the object
// a character uses it on.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/io/Archive.h"
#include "engine/core/io/Profile.h"
#include "game/gamescreen/GameScreenConstants.h"
#include "game/level/HotelRoom.h"
#include "game/shell/HotelConfig.h"
#include "game/shell/HotelPartManager.h"
#include "game/shell/ShellConstants.h"
#include "game/level/GamePlaceObject.h"
#include "game/level/HotelFly.h"
#include "game/level/HotelInventory.h"
#include "game/level/HotelUnit.h"
#include "particles/VulkFileManager.h"
#include "particles/VulkParticleEmitter.h"
#include "tests/game/gamescreen/GameScreenFixture.h"
#include "tools/demogame/Level.h"
#include "tools/demogame/VideoMessages.h"

namespace GamePartLevelStepsTest {

namespace {

using Engine::ref_ptr;
using Engine::Geometry::CVector2;
using GameScreenTest::CGameScreenFixture;
using Matrix = std::array<float, 12>;
using Bytes = std::vector<uint8_t>;

constexpr int32_t kProbeId = 99970;
// A code no mini-game screen is made for: taking the request leaves the game in the level.
constexpr int32_t kUnknownMiniGame = 77;

Matrix TransformOf(const Particles::CVulkEmitterInstance& instance)
{
    Matrix m{};
    const auto* emitter = static_cast<const VulkParticles::CVulkParticleEmitter*>(instance.GetEmitter());
    std::memcpy(m.data(), emitter->GetWorldTransform(), sizeof(float) * 12);
    return m;
}

CVector2 Apply(const Matrix& m, const CVector2& p)
{
    return {m[0] * p.x + m[1] * p.y + m[3], m[4] * p.x + m[5] * p.y + m[7]};
}

// An object of the level whose sub-scene is one the screen plays: when the scene ends, in the
// middle of the screen's scene list, it notes the emitter's transform of that moment and the
// level's mapping of a few world points onto the screen.
class CSceneProbe : public HotelObjects::CGamePlaceObject
{
    ORV_CLASS_DESC_BASE(CSceneProbe, HotelObjects::CGamePlaceObject)

public:
    CSceneProbe(int32_t objectId, CHotelLevel* owner)
    {
        id = objectId;
        level = owner;
    }
    void OnSubsceneFinished() override
    {
        playingScene = -1;
        finished = true;
        if (effect)
            seen = TransformOf(*effect);
        for (const CVector2& p : worldPoints)
            expected.push_back(level->Camera().WorldPointToScreen(p));
    }

    ref_ptr<Particles::CVulkEmitterInstance> effect;
    std::vector<CVector2> worldPoints;
    std::vector<CVector2> expected;
    Matrix seen{};
    bool finished = false;
};

class GamePartLevelSteps : public CGameScreenFixture
{
protected:
    Bytes LevelRecord()
    {
        Engine::CMemoryFile stream;
        ::CArchive archive(stream, true);
        archive.WriteInt(HotelGameScreen::kSaveVersion);
        EXPECT_TRUE(Level()->Serialize(archive));
        return Bytes(stream.GetData(), stream.GetData() + stream.GetSize());
    }
    // An item of the hotel queued to fly into the inventory panel.
    void FlyKeyIntoInventory()
    {
        const ref_ptr<HotelObjects::IGameObject> key = Level()->Objects().GetObjectById(DemoGame::HotelIds::kKey);
        ASSERT_TRUE(key.IsAlive());
        Level()->GetInventory()->AddItemWithFly(key.Get(), nullptr, false, 0.0);
        ASSERT_TRUE(Level()->GetInventory()->HasFlights());
    }
    // The first character's item on its way to the bell, as a use by the pointer sends it.
    ref_ptr<CHotelFly> FlyItemToObject(float seconds)
    {
        const ref_ptr<HotelObjects::CHotelUnit> first = Level()->Units().FindUnit(HotelObjects::kFirstCharacterId);
        EXPECT_TRUE(first.IsAlive());
        ref_ptr<CHotelFly> flight(new CHotelFlyObjectUse(Level()->GetCurrentTime(), seconds, CVector2{100, 100},
                                                         CVector2{500, 400}, CHotelPlaceObject(),
                                                         DemoGame::HotelIds::kBell, Level()));
        if (first)
            first->SetFlyEffect(ref_ptr<Engine::CReferenced>(flight.Get()));
        return flight;
    }
};

TEST_F(GamePartLevelSteps, TheWorldEffectsStepUnderTheLevelsViewAndTheIdentityComesBackAfterThem)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    // A zoom other than 1 and a camera away from the origin, so that the view is no plain
    // shift.
    Level()->Camera().SetZoomTarget(0.6f);
    Level()->Camera().SetZoomPosition(0.6f);
    Level()->Camera().SetCameraPosition({1800.0f, 900.0f});
    Step();
    ASSERT_NE(Level()->Camera().GetZoomFactor(), 1.0f);

    const CVector2 centre = Level()->Camera().GetCameraPoint(true);
    const ref_ptr<Particles::CVulkEmitterInstance> effect = Level()->Emitters().AddRuntimeEmitterFromPart(
        CLevelEmitters::GetRuntimeEmitterFile(false), centre, "active-object-hint", false);
    ASSERT_TRUE(effect.IsAlive()) << m_work->LogText();

    CSceneProbe* probe = new CSceneProbe(kProbeId, Level());
    Level()->Objects().RegisterObject(probe, false, false);
    probe->effect = effect;
    probe->worldPoints = {centre, {centre.x + 200.0f, centre.y - 120.0f}, {centre.x - 300.0f, centre.y + 50.0f}};
    probe->playingScene = Game()->StartObjectScene("place/level01.place", "stranger-character", 0.2);
    ASSERT_NE(probe->playingScene, -1);
    for (int i = 0; i < 20 && !probe->finished; ++i)
        Step();
    ASSERT_TRUE(probe->finished);

    // While the scenes ran, the emitter mapped the world onto the screen as the level does.
    ASSERT_EQ(probe->expected.size(), probe->worldPoints.size());
    for (size_t i = 0; i < probe->worldPoints.size(); ++i) {
        const CVector2 mapped = Apply(probe->seen, probe->worldPoints[i]);
        EXPECT_NEAR(mapped.x, probe->expected[i].x, 0.05f) << i;
        EXPECT_NEAR(mapped.y, probe->expected[i].y, 0.05f) << i;
    }
    EXPECT_EQ(probe->seen[2], 0.0f);
    EXPECT_EQ(probe->seen[10], 1.0f);
    // After the screen's step every emitter is back on the identity, drawn where the level
    // puts it.
    const Matrix identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    EXPECT_EQ(TransformOf(*effect), identity);
}

TEST_F(GamePartLevelSteps, ARoomRevealedByItsKeyOpensAfterTheLoadingPassAndASaveBeforeKeepsItOpen)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    // The kitchen, closed at the start, is given pictures of its own: its key reveals it only
    // once they are loaded.
    CHotelRoom* kitchen = Level()->Rooms().FindRoom(DemoGame::HotelIds::kKitchen);
    ASSERT_NE(kitchen, nullptr);
    ASSERT_FALSE(kitchen->active);
    ASSERT_FALSE(kitchen->alwaysVisible);
    kitchen->hasSprite = true;

    Level()->ApplyTriggerKey(DemoGame::HotelIds::kKitchenKey, false, nullptr);
    EXPECT_TRUE(kitchen->revealPending);
    EXPECT_FALSE(kitchen->active);
    EXPECT_TRUE(Game()->loadingRequested) << "the reveal asks the screen for a loading pass";

    // A save now stores the room as open: the record equals the one of the revealed level.
    Game()->SaveGame(false);
    const Bytes saved = ProfileBytes();
    kitchen->revealPending = false;
    const Bytes closed = LevelRecord();
    kitchen->active = true;
    const Bytes open = LevelRecord();
    kitchen->active = false;
    kitchen->revealPending = true;
    EXPECT_EQ(saved, open);
    EXPECT_NE(saved, closed);

    // The screen's step ends with the loading pass, after which the level commits the reveal.
    Step();
    EXPECT_FALSE(Game()->loadingRequested);
    EXPECT_TRUE(kitchen->active);
    EXPECT_FALSE(kitchen->revealPending);
}

TEST_F(GamePartLevelSteps, TheSavedFlagFollowsEachSaveAndStaysOutOfTheRecord)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(Level()->ScreenSteps().WasSavedFinal());
    Game()->SaveGame(true);
    EXPECT_TRUE(Level()->ScreenSteps().WasSavedFinal());
    const Bytes finalRecord = ProfileBytes();
    Game()->SaveGame(false);
    EXPECT_FALSE(Level()->ScreenSteps().WasSavedFinal());
    EXPECT_FALSE(finalRecord.empty());
    EXPECT_EQ(ProfileBytes(), finalRecord);
}

TEST_F(GamePartLevelSteps, AVideoMessageWaitsWhileAnItemFliesIntoTheInventory)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    FlyKeyIntoInventory();
    ASSERT_FALSE(HasFatalFailure());
    Level()->VideoMessages().Request(DemoGame::kRecorderVideoId);
    Step();
    EXPECT_EQ(Game()->GetMode(), HotelGameScreen::kModePlay);
    EXPECT_EQ(Level()->VideoMessages().GetRequestedId(), DemoGame::kRecorderVideoId);
    for (int i = 0; i < 200 && Level()->GetInventory()->HasFlights(); ++i) {
        Step();
        ASSERT_EQ(Game()->GetMode(), HotelGameScreen::kModePlay) << "taken up at step " << i;
    }
    ASSERT_FALSE(Level()->GetInventory()->HasFlights());
    for (int i = 0; i < 3 && Game()->GetMode() != HotelGameScreen::kModeVideo; ++i)
        Step();
    EXPECT_EQ(Game()->GetMode(), HotelGameScreen::kModeVideo) << m_work->LogText();
}

TEST_F(GamePartLevelSteps, AMiniGameRequestWaitsForTheInventorysFlightsAndACharactersItemInTheAir)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    // The level takes a request only for a code whose kind has a screen: one is registered
    // while the level is asked and removed again before the game screen takes the request up.
    auto request = [this] {
        const int32_t kind = HotelShell::MiniGameKindOf(kUnknownMiniGame);
        RegisterMiniGameMaker(kind, [](CHotelPartManager&) { return ref_ptr<CHotelMiniGamePartBase>(); });
        const bool accepted = Level()->MiniGames().Request(kUnknownMiniGame, false);
        RegisterMiniGameMaker(kind, nullptr);
        ASSERT_TRUE(accepted);
    };
    // Into the inventory.
    FlyKeyIntoInventory();
    ASSERT_FALSE(HasFatalFailure());
    request();
    for (int i = 0; i < 200 && Level()->GetInventory()->HasFlights(); ++i) {
        Step();
        ASSERT_TRUE(Level()->MiniGames().IsRequested()) << "taken up at step " << i;
    }
    for (int i = 0; i < 3 && Level()->MiniGames().IsRequested(); ++i)
        Step();
    EXPECT_FALSE(Level()->MiniGames().IsRequested());

    // To the object a character uses it on.
    const ref_ptr<CHotelFly> flight = FlyItemToObject(0.8f);
    EXPECT_TRUE(Level()->Flights().IsAnyRunning());
    request();
    // The flight is asked about after the level's update: the step in which it ends may take
    // the request up.
    int steps = 0;
    for (; steps < 40; ++steps) {
        Step();
        if (!Level()->Flights().IsAnyRunning())
            break;
        ASSERT_TRUE(Level()->MiniGames().IsRequested()) << "taken up at step " << steps;
    }
    EXPECT_GE(steps, 5) << "the flight lasts 0.8 seconds";
    EXPECT_FALSE(flight->IsRunning());
    for (int i = 0; i < 3 && Level()->MiniGames().IsRequested(); ++i)
        Step();
    EXPECT_FALSE(Level()->MiniGames().IsRequested());
    EXPECT_TRUE(Logged("no mini-game of code 77")) << m_work->LogText();
}

} // namespace

} // namespace GamePartLevelStepsTest
