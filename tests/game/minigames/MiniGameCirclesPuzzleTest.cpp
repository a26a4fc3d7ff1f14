// The two circles puzzles' rules on place files loaded on the Direct3D 8 null device: the demo
// hotel's generated boards and small boards written with the generator's builder (the same
// sprite files). Time runs in steps of 1/8 s, which the one-second turn divides exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/minigames/MiniGameCircles2Puzzle.h"
#include "game/minigames/MiniGameCirclesPuzzle.h"
#include "tests/engine/placefile/PlaceFileTestSupport.h"
#include "tests/game/minigames/PuzzleBoardFixture.h"
#include "tests/support/StartupRegistration.h"
#include "tools/demogame/MiniGameCircles.h"
#include "tools/demogame/PlaceBuilder.h"

namespace CirclesPuzzleTest {

using Engine::ref_ptr;
using Engine::Graphics::PlaceFile::CPlaceFile;
using Engine::Graphics::PlaceFile::CPlaceFileLocalManager;
using PlaceFileTest::MessageOf;

constexpr double kDt = 0.125;
constexpr float kHalfPi = 1.57079632679489661923f;
constexpr const char* kSpr = "spr/minigame-circles.spr";
constexpr const char* kSpr2 = "spr/minigame-circles2.spr";

// ---- Small boards ----
struct SSign
{
    int name;
    int kind;
    float x;
    float y;
    float angle = 0.0f;
};
struct STarget
{
    int kind;
    int match;
};
struct SCircle
{
    float x;
    float y;
    int slots[4];
};

PlaceSDK::CPlaceSpriteObject* Centred(DemoGame::CPlaceBuilder& place, PlaceSDK::CPlaceLayer* layer,
                                      const std::string& name, const char* spr, const std::string& sprite, float x,
                                      float y, float size)
{
    PlaceSDK::CPlaceSpriteObject* object = place.Sprite(layer, name, spr, sprite.c_str(), 0, x, y, size, size);
    object->Transform().pivot = {0.5f, 0.5f, 0.0f};
    return object;
}

std::vector<uint8_t> CirclesBoard(const std::vector<SSign>& signs, const std::vector<STarget>& targets,
                                  const std::vector<SCircle>& circles)
{
    DemoGame::CPlaceBuilder place(1024, 768);
    place.Layer("Back");
    PlaceSDK::CPlaceLayer* signLayer = place.Layer("Signs");
    for (const SSign& sign : signs) {
        PlaceSDK::CPlaceSpriteObject* object = Centred(place, signLayer, "sign" + std::to_string(sign.name), kSpr,
                                                       "sign" + std::to_string(sign.kind), sign.x, sign.y, 88.0f);
        object->Transform().angle = sign.angle;
    }
    PlaceSDK::CPlaceLayer* targetLayer = place.Layer("StaticSigns");
    int index = 0;
    for (const STarget& target : targets) {
        PlaceSDK::CPlaceSpriteObject* object = Centred(place, targetLayer, "t" + std::to_string(index++), kSpr,
                                                       "sign" + std::to_string(target.kind), 50.0f, 50.0f, 88.0f);
        place.Int(object, "match", target.match);
    }
    PlaceSDK::CPlaceLayer* circleLayer = place.Layer("Circles");
    index = 0;
    for (const SCircle& circle : circles) {
        PlaceSDK::CPlaceSpriteObject* object = Centred(place, circleLayer, "circle" + std::to_string(index++), kSpr,
                                                       "circle", circle.x, circle.y, 240.0f);
        for (int k = 0; k < 4; ++k)
            place.Int(object, ("sign" + std::to_string(k)).c_str(), circle.slots[k]);
    }
    return place.Bytes();
}

// Two rings side by side, 200 apart (hit half-size 100), sharing place 3: ring 0 holds places
// 0, 3, 5, 2 and ring 1 places 1, 4, 6, 3 (top, right, bottom, left).
std::vector<SSign> TwoRingSigns(const int kinds[7])
{
    const float at[7][2] = {{300, 200}, {500, 200}, {200, 300}, {400, 300}, {600, 300}, {300, 400}, {500, 400}};
    std::vector<SSign> signs;
    for (int i = 0; i < 7; ++i)
        signs.push_back({i, kinds[i], at[i][0], at[i][1]});
    return signs;
}
const std::vector<SCircle> kTwoRings = {{300, 300, {0, 3, 5, 2}}, {500, 300, {1, 4, 6, 3}}};

class CirclesPuzzles : public MiniGameTest::CPuzzleBoardFixture
{
protected:
    void SetUp() override { SetUpBoard(&DemoGame::AddMiniGameCirclesFiles, {"spr/", "place/"}); }
    void TearDown() override
    {
        m_circles.reset();
        m_rings.reset();
        m_files.clear();
        CPuzzleBoardFixture::TearDown();
    }

    CPlaceFile& Load(const std::string& name, const std::vector<uint8_t>* bytes = nullptr)
    {
        if (bytes)
            m_folder.SaveBytes(name, *bytes);
        ref_ptr<CPlaceFile> file = m_screen->LoadPlaceFile(name.c_str(), false);
        EXPECT_TRUE(file) << name;
        m_files.push_back(file);
        return *file;
    }
    CCirclesPuzzle& Circles()
    {
        m_circles = std::make_unique<CCirclesPuzzle>([this](const char* name) { m_played.push_back(name); });
        return *m_circles;
    }
    CCircles2Puzzle& Rings()
    {
        m_rings = std::make_unique<CCircles2Puzzle>([this](const char* name) { m_played.push_back(name); });
        return *m_rings;
    }

    // ---- One frame of the circles screen: advance, the solved test, the turn and the click ----
    bool Frame()
    {
        m_cursor = m_circles->Advance(m_time, kDt, m_pointer);
        const bool solved = m_circles->IsSolved();
        if (!solved)
            m_circles->TurnAndClick(m_time, kDt, m_pointer);
        m_pointer.pressed = false;
        m_time += kDt;
        return solved;
    }
    void ClickAt(float x, float y)
    {
        m_pointer.x = x;
        m_pointer.y = y;
        m_pointer.pressed = true;
        Frame();
    }
    // Frames until the turn has ended and been judged.
    void FinishTurn()
    {
        for (int i = 0; i < 16 && m_circles->IsTurning(); ++i)
            Frame();
        ASSERT_FALSE(m_circles->IsTurning());
    }
    std::vector<int32_t> Kinds() const
    {
        std::vector<int32_t> kinds;
        for (const CCirclesPuzzle::CSign& sign : m_circles->GetSigns())
            kinds.push_back(sign.kind);
        return kinds;
    }

    // ---- The rings: a press, a drag and a release about the centre at a distance ----
    void RingPointer(float angle, float distance, bool down)
    {
        m_ringPointer.leftWasDown = m_ringPointer.leftDown;
        m_ringPointer.leftDown = down;
        m_ringPointer.x = m_rings->GetCentreX() + distance * std::cos(angle);
        m_ringPointer.y = m_rings->GetCentreY() + distance * std::sin(angle);
        m_ringCursor = m_rings->HandleInput(m_ringPointer);
    }
    void Drag(float from, float to, float distance)
    {
        RingPointer(from, distance, false);
        RingPointer(from, distance, true);
        RingPointer(to, distance, true);
        RingPointer(to, distance, false);
    }
    float BandOf(size_t ring) const
    {
        const auto& rings = m_rings->GetRings();
        return ring + 1 < rings.size() ? (rings[ring].grabRadius + rings[ring + 1].grabRadius) / 2.0f
                                       : rings[ring].grabRadius / 2.0f;
    }
    // Drags ring i so that it ends `miss` radians past its outer neighbour's angle.
    void DragOnto(size_t ring, float miss)
    {
        const float outer = ring == 0 ? 0.0f : m_rings->GetRings()[ring - 1].angle;
        const float turn = CCircles2Puzzle::NormalizeAngle(outer - m_rings->GetRings()[ring].angle) + miss;
        const float from = turn > 0.0f ? -2.5f : 2.5f;
        Drag(from, from + turn, BandOf(ring));
    }

    std::vector<ref_ptr<CPlaceFile>> m_files;
    std::unique_ptr<CCirclesPuzzle> m_circles;
    std::unique_ptr<CCircles2Puzzle> m_rings;
    std::vector<std::string> m_played;
    SCirclesPointer m_pointer;
    SCircles2Pointer m_ringPointer;
    int32_t m_cursor = 0;
    int32_t m_ringCursor = 0;
    double m_time = 10.0;
};

// ======================== Circles ========================

TEST_F(CirclesPuzzles, TheGeneratedBoardHasFourRingsOfFourPlacesAndEightTargets)
{
    CCirclesPuzzle& puzzle = Circles();
    puzzle.Build(Load("place/MiniGameCircles.place"), 10.0f, 20.0f);
    ASSERT_EQ(puzzle.GetCircles().size(), 4u);
    ASSERT_EQ(puzzle.GetSigns().size(), 12u);
    ASSERT_EQ(puzzle.GetStaticSigns().size(), 8u);
    EXPECT_EQ(puzzle.GetHitRadius(), DemoGame::kCirclesRadius);
    const CCirclesPuzzle::CCircle& first = puzzle.GetCircles()[0];
    EXPECT_EQ(first.centreX, DemoGame::kCirclesLeft + 10.0f);
    EXPECT_EQ(first.centreY, DemoGame::kCirclesTop + 20.0f);
    EXPECT_TRUE(first.sprite);
    // Each ring's places lie on its rim, top, right, bottom, left in turning order.
    for (const CCirclesPuzzle::CCircle& circle : puzzle.GetCircles()) {
        const float arms[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
        for (int k = 0; k < 4; ++k) {
            const CCirclesPuzzle::CSign& sign = puzzle.GetSigns()[size_t(circle.slots[k])];
            EXPECT_EQ(sign.x, circle.centreX + arms[k][0] * DemoGame::kCirclesRadius) << k;
            EXPECT_EQ(sign.y, circle.centreY + arms[k][1] * DemoGame::kCirclesRadius) << k;
        }
    }
    m_time = 0.0;
    Frame();
    EXPECT_FALSE(puzzle.IsSolved());
}

TEST_F(CirclesPuzzles, AClickTurnsTheRingAQuarterAndTheTurnIsJudgedInTheNextFrame)
{
    const int kinds[7] = {0, 1, 2, 3, 1, 2, 0};
    // Targets: place 3 needs kind 0, which the turn brings from place 0; place 0 needs the kind
    // 0 it holds at the start and loses.
    const std::vector<uint8_t> bytes = CirclesBoard(TwoRingSigns(kinds), {{0, 3}, {0, 0}}, kTwoRings);
    CCirclesPuzzle& puzzle = Circles();
    puzzle.Build(Load("place/two-rings.place", &bytes), 0.0f, 0.0f);
    m_pointer = {300.0f, 300.0f, false};
    Frame();
    EXPECT_EQ(puzzle.GetHovered(), 0);
    EXPECT_EQ(m_cursor, CCirclesPuzzle::kCursorHand);
    EXPECT_FALSE(puzzle.GetStaticSigns()[0].matched);
    EXPECT_TRUE(puzzle.GetStaticSigns()[1].matched) << "place 0 holds kind 0 at the start";
    ClickAt(300.0f, 300.0f);
    EXPECT_EQ(m_played, std::vector<std::string>{"circles_puzzle_click"});
    ASSERT_TRUE(puzzle.IsTurning());
    EXPECT_EQ(puzzle.GetTurningCircle(), 0);
    for (int place : {0, 3, 5, 2})
        EXPECT_TRUE(puzzle.GetSigns()[size_t(place)].moving) << place;
    EXPECT_FALSE(puzzle.GetSigns()[1].moving);
    // Half-way (the eased curve is at 0.5): the pictures have travelled 45 degrees clockwise
    // about the ring's centre and turned as far; the turning places match nothing.
    for (int i = 0; i < 4; ++i)
        Frame();
    EXPECT_FLOAT_EQ(puzzle.TurnValue(), 0.5f);
    EXPECT_EQ(m_cursor, CCirclesPuzzle::kCursorArrow) << "no hand while a ring turns";
    const Engine::Geometry::CVector2 top = puzzle.GetSignPosition(0);
    EXPECT_NEAR(top.x, 300.0f + 100.0f * std::sin(0.785398f), 1e-3);
    EXPECT_NEAR(top.y, 300.0f - 100.0f * std::cos(0.785398f), 1e-3);
    EXPECT_FLOAT_EQ(puzzle.GetSignAngle(0), kHalfPi / 2.0f);
    EXPECT_FLOAT_EQ(puzzle.CircleQuarters(0), 0.5f);
    EXPECT_FALSE(puzzle.GetStaticSigns()[1].matched);
    // The turn ends: slot k's picture is on slot k + 1, the last on slot 0; each turned once.
    int frames = 0;
    while (puzzle.IsTurning()) {
        EXPECT_FALSE(Frame()) << "nothing is solved before the turn has been judged";
        ++frames;
    }
    EXPECT_EQ(frames, 5) << "the curve runs out once its time has passed start + 1 s";
    EXPECT_EQ(Kinds(), (std::vector<int32_t>{2, 1, 2, 0, 1, 3, 0}));
    for (int place : {0, 3, 5, 2})
        EXPECT_EQ(puzzle.GetSigns()[size_t(place)].quarters, 1) << place;
    EXPECT_EQ(puzzle.GetSigns()[1].quarters, 0);
    EXPECT_EQ(puzzle.GetCircles()[0].turns, 1);
    // Place 3 now holds kind 0, place 0 lost its kind 0: not solved.
    EXPECT_FALSE(Frame());
    EXPECT_TRUE(puzzle.GetStaticSigns()[0].matched);
    EXPECT_FALSE(puzzle.GetStaticSigns()[1].matched);
}

TEST_F(CirclesPuzzles, ClicksDuringATurnAreIgnoredAndAClickAsATurnEndsStartsTheNext)
{
    const int kinds[7] = {0, 1, 2, 3, 1, 2, 0};
    // Ring 1's turn brings kind 1 from place 4 onto place 6.
    const std::vector<uint8_t> bytes = CirclesBoard(TwoRingSigns(kinds), {{1, 6}}, kTwoRings);
    CCirclesPuzzle& puzzle = Circles();
    puzzle.Build(Load("place/two-rings.place", &bytes), 0.0f, 0.0f);
    ClickAt(500.0f, 300.0f);
    ASSERT_TRUE(puzzle.IsTurning());
    ClickAt(300.0f, 300.0f);
    EXPECT_EQ(puzzle.GetTurningCircle(), 1) << "a click during a turn is ignored";
    EXPECT_EQ(m_played.size(), 1u);
    // A click in the frame in which the turn ends starts the next turn before the board is
    // judged: ring 1's turn has brought kind 1 onto place 6 and ring 0's turn begins ...
    for (int i = 0; i < 7; ++i)
        Frame();
    ASSERT_TRUE(puzzle.IsTurning());
    ClickAt(300.0f, 300.0f);
    EXPECT_EQ(puzzle.GetTurningCircle(), 0);
    EXPECT_EQ(puzzle.GetCircles()[1].turns, 1);
    EXPECT_EQ(puzzle.GetSigns()[6].kind, 1);
    // ... and the target at place 6 is met only once the new turn's places stop moving; place 6
    // is not ring 0's, so it matches in the next frame.
    EXPECT_TRUE(Frame());
}

TEST_F(CirclesPuzzles, EdgeBoards)
{
    const int same[7] = {0, 1, 2, 3, 1, 2, 0};
    struct SCase
    {
        const char* what;
        std::vector<STarget> targets;
        std::vector<SSign> signs;
        bool solvedAtOnce;
    };
    std::vector<SSign> turned = TwoRingSigns(same);
    turned[2].angle = 1.0f;
    const std::vector<SCase> cases = {
        {"no targets", {}, TwoRingSigns(same), true},
        {"every target met at the start", {{0, 0}, {1, 1}, {2, 2}}, TwoRingSigns(same), true},
        {"one target missed", {{0, 0}, {1, 2}}, TwoRingSigns(same), false},
        // Only the kind counts, not how the picture is turned.
        {"a turned picture", {{2, 2}}, turned, true},
    };
    for (const SCase& c : cases) {
        const std::vector<uint8_t> bytes = CirclesBoard(c.signs, c.targets, kTwoRings);
        CCirclesPuzzle& puzzle = Circles();
        puzzle.Build(Load(std::string("place/edge-") + std::to_string(&c - cases.data()) + ".place", &bytes), 0, 0);
        EXPECT_EQ(Frame(), c.solvedAtOnce) << c.what;
    }
    EXPECT_FLOAT_EQ(m_circles->GetSignAngle(2), 1.0f) << "the place object's rotation is the picture's";
}

TEST_F(CirclesPuzzles, FourTurnsRestoreTheRingAndARepeatedSlotTurnsOnce)
{
    const int kinds[7] = {0, 1, 2, 3, 1, 2, 0};
    // Ring 1 names place 3 in two slots.
    const std::vector<SCircle> circles = {{300, 300, {0, 3, 5, 2}}, {500, 300, {1, 3, 3, 6}}};
    const std::vector<uint8_t> bytes = CirclesBoard(TwoRingSigns(kinds), {{3, 6}}, circles);
    CCirclesPuzzle& puzzle = Circles();
    puzzle.Build(Load("place/repeat.place", &bytes), 0.0f, 0.0f);
    const std::vector<int32_t> start = Kinds();
    for (int turn = 0; turn < 4; ++turn) {
        ClickAt(300.0f, 300.0f);
        FinishTurn();
    }
    EXPECT_EQ(Kinds(), start);
    EXPECT_EQ(puzzle.GetSigns()[0].quarters, 4) << "the pictures look as before";
    EXPECT_EQ(puzzle.GetCircles()[0].turns, 4);
    // Ring 1: slot 3 -> 2 and 1 -> 0 move, 2 <-> 1 is skipped (the same place).
    ClickAt(500.0f, 300.0f);
    FinishTurn();
    EXPECT_EQ(Kinds(), (std::vector<int32_t>{0, 0, 2, 1, 1, 2, 3}));
    EXPECT_EQ(CCirclesPuzzle::KindsAfterTurn(puzzle.GetCircles(), start, 1), Kinds());
    // The picture now on place 3 came from place 1 (no turn yet), the one on place 6 from place
    // 3 (four turns of ring 0): each turned once more, place 3 named twice or not.
    EXPECT_EQ(puzzle.GetSigns()[3].quarters, 1);
    EXPECT_EQ(puzzle.GetSigns()[6].quarters, 5);
    EXPECT_EQ(puzzle.GetSigns()[1].quarters, 1);
}

TEST_F(CirclesPuzzles, OverlappingHitBoxesGoToTheEarlierRingAndBordersCount)
{
    const int kinds[7] = {0, 1, 2, 3, 1, 2, 0};
    const std::vector<uint8_t> bytes = CirclesBoard(TwoRingSigns(kinds), {}, kTwoRings);
    CCirclesPuzzle& puzzle = Circles();
    puzzle.Build(Load("place/hits.place", &bytes), 0.0f, 0.0f);
    EXPECT_EQ(puzzle.CircleAt(400.0f, 300.0f), 0) << "the shared edge";
    EXPECT_EQ(puzzle.CircleAt(400.5f, 300.0f), 1);
    EXPECT_EQ(puzzle.CircleAt(200.0f, 200.0f), 0) << "a corner, inclusive";
    EXPECT_EQ(puzzle.CircleAt(199.9f, 300.0f), -1);
    EXPECT_EQ(puzzle.CircleAt(600.0f, 400.1f), -1);
}

TEST_F(CirclesPuzzles, SignNamesAndBrokenReferencesAreRefusedAtBuild)
{
    struct SName
    {
        const char* name;
        int32_t kind;
    };
    for (const SName& ok : {SName{"sign3", 3}, SName{"sign-2", -2}, SName{"sign12b", 12}, SName{"sign0", 0}})
        EXPECT_EQ(CCirclesPuzzle::ParseSignSpriteName(ok.name), ok.kind) << ok.name;
    for (const char* bad : {"sig1", "sign", "signx", "sign-", "Sign1", "", "xsign1"})
        EXPECT_EQ(MessageOf([&] { CCirclesPuzzle::ParseSignSpriteName(bad); }), "Invalid sign sprite name") << bad;
    EXPECT_EQ(CCirclesPuzzle::FormatSignName(7), "sign7");

    const int kinds[7] = {0, 1, 2, 3, 1, 2, 0};
    struct SCase
    {
        const char* name;
        std::vector<STarget> targets;
        std::vector<SCircle> circles;
        const char* message;
    };
    const std::vector<SCase> cases = {
        {"place/bad-match.place", {{1, 9}}, kTwoRings,
         "Circles puzzle: property 'match' of 't0' in layer 'StaticSigns' names 'sign9', which layer 'Signs' does "
         "not hold"},
        {"place/bad-slot.place", {}, {{300, 300, {0, 3, 5, 2}}, {500, 300, {1, 4, -1, 3}}},
         "Circles puzzle: property 'sign2' of 'circle1' in layer 'Circles' names 'sign-1', which layer 'Signs' does "
         "not hold"},
        {"place/one-ring.place", {}, {{300, 300, {0, 3, 5, 2}}},
         "Can't find object 'circle1' in place layer 'Circles'"},
    };
    for (const SCase& c : cases) {
        const std::vector<uint8_t> bytes = CirclesBoard(TwoRingSigns(kinds), c.targets, c.circles);
        CPlaceFile& file = Load(c.name, &bytes);
        EXPECT_EQ(MessageOf([&] { Circles().Build(file, 0.0f, 0.0f); }), c.message) << c.name;
    }
    // No "Signs" at all, and a place whose picture is not a sign.
    DemoGame::CPlaceBuilder noSigns(1024, 768);
    noSigns.Layer("StaticSigns");
    noSigns.Layer("Circles");
    std::vector<uint8_t> bytes = noSigns.Bytes();
    CPlaceFile& withoutSigns = Load("place/no-signs.place", &bytes);
    EXPECT_EQ(MessageOf([&] { Circles().Build(withoutSigns, 0.0f, 0.0f); }),
              "Can't find layer 'Signs' in place file 'place/no-signs.place'");
    DemoGame::CPlaceBuilder badSprite(1024, 768);
    Centred(badSprite, badSprite.Layer("Signs"), "sign0", kSpr, "circle", 10.0f, 10.0f, 88.0f);
    badSprite.Layer("StaticSigns");
    PlaceSDK::CPlaceLayer* rings = badSprite.Layer("Circles");
    Centred(badSprite, rings, "circle0", kSpr, "circle", 100.0f, 100.0f, 240.0f);
    Centred(badSprite, rings, "circle1", kSpr, "circle", 300.0f, 100.0f, 240.0f);
    bytes = badSprite.Bytes();
    CPlaceFile& withBadSprite = Load("place/bad-sprite.place", &bytes);
    EXPECT_EQ(MessageOf([&] { Circles().Build(withBadSprite, 0.0f, 0.0f); }), "Invalid sign sprite name");
}

// ======================== Circles2 ========================

// Rings of the given diameters about (400, 300), outermost first; `fixed` marks rings that start
// locked.
std::vector<uint8_t> RingsBoard(const std::vector<float>& diameters, const std::vector<bool>& fixed, bool back = true)
{
    DemoGame::CPlaceBuilder place(1024, 768);
    PlaceSDK::CPlaceLayer* backLayer = place.Layer("Back");
    if (back)
        place.Sprite(backLayer, "room", kSpr2, "circles2-room", 0, 100.0f, 50.0f, 600.0f, 500.0f);
    PlaceSDK::CPlaceLayer* rings = place.Layer("Circles");
    for (size_t i = 0; i < diameters.size(); ++i) {
        PlaceSDK::CPlaceSpriteObject* object = Centred(place, rings, "ring" + std::to_string(i), kSpr2,
                                                       "ring" + std::to_string(std::min<size_t>(i, 3)), 400.0f,
                                                       300.0f, diameters[i]);
        if (i < fixed.size() && fixed[i])
            place.Bool(object, "fixed", true);
    }
    return place.Bytes();
}

TEST_F(CirclesPuzzles, TheGeneratedRingsStartTurnedAwayAndBandsAreNested)
{
    Engine::CRandom random(1234);
    CCircles2Puzzle& puzzle = Rings();
    puzzle.Build(Load("place/MiniGameCircles2.place"), random);
    ASSERT_EQ(puzzle.GetRings().size(), size_t(DemoGame::kCircles2Rings));
    EXPECT_EQ(puzzle.GetCentreX(), DemoGame::kCircles2CentreX);
    EXPECT_EQ(puzzle.GetCentreY(), DemoGame::kCircles2CentreY);
    EXPECT_EQ(puzzle.GetClip().x, 0);
    EXPECT_EQ(puzzle.GetClip().width, 1024);
    EXPECT_EQ(puzzle.GetClip().height, 768);
    for (size_t i = 0; i < puzzle.GetRings().size(); ++i) {
        const CCircles2Puzzle::CRing& ring = puzzle.GetRings()[i];
        EXPECT_FALSE(ring.locked);
        EXPECT_GT(ring.angle, 0.05f);
        EXPECT_LT(ring.angle, 6.2331853f);
        EXPECT_FLOAT_EQ(ring.scale, 1.0f) << "the pictures are drawn at their own size";
        EXPECT_EQ(ring.grabRadius, float(DemoGame::kCircles2Diameters[i]) / 2.0f - 10.0f);
    }
    EXPECT_FALSE(puzzle.AreAllRingsLocked());
    // Each ring owns the band between its grab radius and the next one's; the innermost
    // everything inside its own.
    const float bands[][2] = {{229.0f, 0}, {176.0f, 0}, {174.0f, 1}, {100.0f, 2}, {64.0f, 3}, {0.0f, 3}, {231.0f, -1}};
    for (const auto& band : bands) {
        RingPointer(0.3f, band[0], false);
        EXPECT_EQ(puzzle.GetGrabbedRing(), int32_t(band[1])) << band[0];
        EXPECT_EQ(m_ringCursor, band[1] >= 0 ? CCircles2Puzzle::kCursorHand : CCircles2Puzzle::kCursorArrow);
    }
    // Scaled objects: the picture is stretched to the object's width.
    const std::vector<uint8_t> bytes = RingsBoard({240.0f}, {});
    CCircles2Puzzle& scaled = Rings();
    scaled.Build(Load("place/scaled.place", &bytes), random);
    EXPECT_FLOAT_EQ(scaled.GetRings()[0].scale, 240.0f / float(DemoGame::kCircles2Diameters[0]));
    EXPECT_EQ(scaled.GetClip().x, 100);
    EXPECT_EQ(scaled.GetClip().height, 500);
}

TEST_F(CirclesPuzzles, ARingLetGoNearItsNeighbourLocksAndSnapsTheRingsInside)
{
    Engine::CRandom random(99);
    CCircles2Puzzle& puzzle = Rings();
    puzzle.Build(Load("place/MiniGameCircles2.place"), random);
    // The outer ring dragged to 0.06 past angle 0: no lock; the rings inside turn along.
    const float inner = puzzle.GetRings()[1].angle;
    const float before = puzzle.GetRings()[0].angle;
    DragOnto(0, 0.06f);
    EXPECT_FALSE(puzzle.GetRings()[0].locked);
    EXPECT_NEAR(puzzle.GetRings()[0].angle, 0.06f, 1e-4);
    EXPECT_NEAR(CCircles2Puzzle::NormalizeAngle(puzzle.GetRings()[1].angle - inner),
                CCircles2Puzzle::NormalizeAngle(0.06f - before), 1e-4);
    EXPECT_EQ(m_played.back(), "details_puzzle_click");
    // Then 0.04 short of it: it locks exactly on 0 and the inner rings follow the snap.
    const float innerGap = CCircles2Puzzle::NormalizeAngle(puzzle.GetRings()[1].angle - puzzle.GetRings()[0].angle);
    DragOnto(0, -0.04f);
    EXPECT_TRUE(puzzle.GetRings()[0].locked);
    EXPECT_EQ(puzzle.GetRings()[0].angle, 0.0f);
    EXPECT_NEAR(CCircles2Puzzle::NormalizeAngle(puzzle.GetRings()[1].angle - puzzle.GetRings()[0].angle), innerGap,
                1e-4);
    EXPECT_EQ(m_played.back(), "circle-ok");
    // A locked ring cannot be grabbed: its band grabs nothing.
    RingPointer(1.0f, BandOf(0), false);
    EXPECT_EQ(puzzle.GetGrabbedRing(), -1);
    RingPointer(1.0f, BandOf(0), true);
    EXPECT_FALSE(puzzle.IsDragging());
    // The third ring locked before the second: it follows the second, stays locked, and the
    // second then locks onto the first.
    DragOnto(2, 0.0f);
    ASSERT_TRUE(puzzle.GetRings()[2].locked);
    const float lockedGap = CCircles2Puzzle::NormalizeAngle(puzzle.GetRings()[2].angle - puzzle.GetRings()[1].angle);
    EXPECT_NEAR(lockedGap, 0.0f, 1e-6);
    // While the second is held within the tolerance it already shows its aligned frame.
    const float turn = CCircles2Puzzle::NormalizeAngle(puzzle.GetRings()[0].angle - puzzle.GetRings()[1].angle);
    const float from = turn > 0.0f ? -2.5f : 2.5f;
    RingPointer(from, BandOf(1), false);
    RingPointer(from, BandOf(1), true);
    EXPECT_EQ(puzzle.DrawFrame(1), 1);
    RingPointer(from + turn + 0.02f, BandOf(1), true);
    EXPECT_EQ(puzzle.DrawFrame(1), 0);
    EXPECT_EQ(puzzle.DrawFrame(3), 1);
    EXPECT_EQ(puzzle.DrawFrame(2), 0) << "locked";
    EXPECT_NEAR(puzzle.DrawAngle(3) - puzzle.GetRings()[3].angle, turn + 0.02f, 1e-4) << "inner rings turn along";
    EXPECT_EQ(puzzle.DrawAngle(0), puzzle.GetRings()[0].angle);
    RingPointer(from + turn + 0.02f, BandOf(1), false);
    EXPECT_TRUE(puzzle.GetRings()[1].locked);
    EXPECT_TRUE(puzzle.GetRings()[2].locked);
    EXPECT_EQ(puzzle.GetRings()[2].angle, puzzle.GetRings()[1].angle);
    EXPECT_FALSE(puzzle.AreAllRingsLocked());
    DragOnto(3, 0.0f);
    EXPECT_TRUE(puzzle.AreAllRingsLocked());
    for (const CCircles2Puzzle::CRing& ring : puzzle.GetRings())
        EXPECT_EQ(ring.angle, 0.0f);
}

TEST_F(CirclesPuzzles, AngleDifferencesAreNormalisedBeforeTheLockTest)
{
    // One ring released a whole turn from angle 0 counts as aligned.
    Engine::CRandom random(7);
    const std::vector<uint8_t> bytes = RingsBoard({480.0f}, {});
    CCircles2Puzzle& puzzle = Rings();
    puzzle.Build(Load("place/one.place", &bytes), random);
    const float angle = puzzle.GetRings()[0].angle;
    const float delta = 6.2831853f - angle;
    const float from = -3.1f;
    ASSERT_LT(from + delta, 3.14159f);
    Drag(from, from + delta, 100.0f);
    EXPECT_TRUE(puzzle.GetRings()[0].locked);
    EXPECT_EQ(puzzle.GetRings()[0].angle, 0.0f);

    EXPECT_FLOAT_EQ(CCircles2Puzzle::NormalizeAngle(7.0f), 7.0f - 6.2831853f);
    EXPECT_FLOAT_EQ(CCircles2Puzzle::NormalizeAngle(-4.0f), -4.0f + 6.2831853f);
    EXPECT_FLOAT_EQ(CCircles2Puzzle::NormalizeAngle(3.0f), 3.0f);
    EXPECT_NEAR(CCircles2Puzzle::NormalizeAngle(20.0f), 20.0f - 3.0f * 6.2831853f, 1e-5);
}

TEST_F(CirclesPuzzles, FixedRingsAndEmptyLayers)
{
    Engine::CRandom random(5);
    const std::vector<uint8_t> allFixed = RingsBoard({480.0f, 300.0f}, {true, true});
    CCircles2Puzzle& fixed = Rings();
    fixed.Build(Load("place/fixed.place", &allFixed), random);
    EXPECT_TRUE(fixed.AreAllRingsLocked()) << "solved in the first frame";
    EXPECT_EQ(fixed.GetRings()[0].angle, 0.0f);

    const std::vector<uint8_t> noRings = RingsBoard({}, {});
    CPlaceFile& withoutRings = Load("place/no-rings.place", &noRings);
    EXPECT_EQ(MessageOf([&] { Rings().Build(withoutRings, random); }),
              "CHotelMiniGamePart : FAILED : the board layer 'Circles' holds no object");
    const std::vector<uint8_t> noBack = RingsBoard({480.0f}, {}, false);
    CPlaceFile& withoutBack = Load("place/no-back.place", &noBack);
    EXPECT_EQ(MessageOf([&] { Rings().Build(withoutBack, random); }),
              "CHotelMiniGamePart : FAILED : the board layer 'Back' holds no object");
}

} // namespace CirclesPuzzleTest
