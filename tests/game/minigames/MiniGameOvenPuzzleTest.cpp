// The oven puzzle's rules without a window: presses, the pointer's move and the switch at its
// end, baking and locks, the pointer's angle and its ease, the closing, and a solving sequence
// searched from the start state. Steps are 1/8 s long unless a case needs others.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <queue>
#include <string>
#include <vector>

#include "engine/placefile/PlaceObjectGeometry.h"
#include "game/minigames/MiniGameOvenPuzzle.h"
#include "tests/engine/placefile/PlaceFileTestSupport.h"
#include "tests/support/StartupRegistration.h"
#include "tools/demogame/PlaceBuilder.h"

namespace MiniGameOvenPuzzleTest {

// An eighth of a second is exact in binary floating point, so sums of steps land exactly on values
// such as 1.0 and the tests can rely on which update passes a limit.
constexpr float kStep = 0.125f;

class CCountedSounds : public IOvenSounds
{
public:
    // Counting the calls lets the tests tell a switch on, which sounds once, from a switch off,
    // which is silent.
    void PlayDuff() override { ++duffs; }
    int duffs = 0;
};

// One update of the screen, without the result flow: baking, then the move.
void Advance(COvenPuzzle& puzzle, float step = kStep)
{
    // Baking goes first, so a place switched on at the end of a move gets its first baking time
    // only in the following update. The timings in the baking test count on this order.
    puzzle.AdvanceBaking(step);
    puzzle.AdvanceMove(step);
}
void Bake(COvenPuzzle& puzzle, float seconds, float step = kStep)
{
    // Adding 0.5 rounds to the nearest whole number of steps, so a quotient that falls just short
    // in floating point loses no update: 1.25 s gives 10 steps, 1.125 s gives 9.
    for (int i = 0; i < int(seconds / step + 0.5f); ++i)
        Advance(puzzle, step);
}

// The shortest sequence of presses (3 or 4) from the start state to the target pattern, by a
// search over the pointer's place and the pattern.
std::vector<int32_t> SolvingPresses()
{
    using State = std::pair<int32_t, int32_t>;  // place, pattern bits
    // Bit i stands for place i, so a whole pattern fits in one integer and can be part of a map
    // key.
    int32_t target = 0;
    for (int32_t i = 0; i < COvenPuzzle::kPlaces; ++i)
        if (COvenPuzzle::kTarget[size_t(i)])
            target |= 1 << i;
    // Maps each reached state to the state before it and the press that led there. It doubles as
    // the visited set, which keeps the search from going round in circles.
    std::map<State, std::pair<State, int32_t>> from;
    std::queue<State> open;
    const State start{COvenPuzzle::kStartPointer, 0};
    open.push(start);
    // The start is entered as its own predecessor so that it is not queued again; the walk back
    // stops there and never reads its press of 0.
    from[start] = {start, 0};
    while (!open.empty()) {
        const State s = open.front();
        open.pop();
        // The queue yields states in order of press count, so the first one with the target
        // pattern ends a shortest sequence, wherever the pointer stands.
        if (s.second == target) {
            std::vector<int32_t> presses;
            // The walk runs from the last press to the first, so each press is inserted at the
            // front to restore playing order.
            for (State at = s; at != start; at = from[at].first)
                presses.insert(presses.begin(), from[at].second);
            return presses;
        }
        for (int32_t steps : {3, 4}) {
            const int32_t place = (s.first + steps) % COvenPuzzle::kPlaces;
            // The exclusive or toggles the place the pointer lands on, as the end of a move does:
            // a second visit switches it off again.
            const State next{place, s.second ^ (1 << place)};
            if (!from.count(next)) {
                from[next] = {s, steps};
                open.push(next);
            }
        }
    }
    // With 7 places there are at most 7 * 128 = 896 states, so the search ends. An empty result
    // means that the pattern was not reached, and the caller asserts against it.
    return {};
}

TEST(OvenPuzzle, AFirstPressSwitchesThePlaceThreeOrFourAhead)
{
    // The pointer starts at 6, so 3 steps lead to 9, which is place 2 (9 % 7), and 4 steps lead to
    // 10, which is place 3.
    for (const auto& [steps, place] : std::vector<std::pair<int32_t, int32_t>>{{3, 2}, {4, 3}}) {
        CCountedSounds sounds;
        COvenPuzzle puzzle(sounds);
        ASSERT_TRUE(puzzle.Press(steps, false));
        EXPECT_EQ(puzzle.pointerTarget, 6 + steps);
        // The move ends on the ninth step, at 1.125 s, the first time beyond one second; the tenth
        // step is a margin.
        Bake(puzzle, 1.25f);
        EXPECT_FALSE(puzzle.moving);
        EXPECT_EQ(puzzle.pointer, 6 + steps) << "the pointer counts on without wrapping";
        for (int32_t i = 0; i < COvenPuzzle::kPlaces; ++i)
            EXPECT_EQ(puzzle.states[size_t(i)], i == place) << steps << " " << i;
        EXPECT_EQ(sounds.duffs, 1);
    }
}

TEST(OvenPuzzle, PressesDuringAMoveAreDroppedAndTheMoveEndsOnlyPastOneSecond)
{
    CCountedSounds sounds;
    COvenPuzzle puzzle(sounds);
    EXPECT_FALSE(puzzle.Press(3, true)) << "a finished game takes no press";
    ASSERT_TRUE(puzzle.Press(3, false));
    // Four quarter-second steps add up to exactly 1.0, which is needed to hit the limit itself
    // below.
    Advance(puzzle, 0.25f);
    EXPECT_FALSE(puzzle.Press(4, false));
    EXPECT_EQ(puzzle.pointerTarget, 9);
    Advance(puzzle, 0.25f);
    Advance(puzzle, 0.25f);
    Advance(puzzle, 0.25f);
    EXPECT_FLOAT_EQ(puzzle.moveTime, 1.0f);
    EXPECT_TRUE(puzzle.moving) << "exactly one second keeps the move for one more update";
    Advance(puzzle, 0.25f);
    EXPECT_FALSE(puzzle.moving);
    EXPECT_TRUE(puzzle.states[2]);
    EXPECT_TRUE(puzzle.Press(4, false)) << "the next update's press is taken";
    Bake(puzzle, 1.25f);
    // 9 + 4 = 13, and 13 % 7 is place 6.
    EXPECT_EQ(puzzle.pointer, 13);
    EXPECT_TRUE(puzzle.states[6]);
    // Pressing back onto a place switches it off: no duff.
    CCountedSounds again;
    COvenPuzzle twice(again);
    for (int32_t steps : {3, 4, 4, 3}) {  // 6 -> 2 -> 6 -> 3 -> 6: place 6 on, then off
        ASSERT_TRUE(twice.Press(steps, false));
        Bake(twice, 1.25f);
    }
    EXPECT_FALSE(twice.states[6]);
    EXPECT_TRUE(twice.states[2]);
    EXPECT_TRUE(twice.states[3]);
    // Four moves but three sounds: the last one switches place 6 off.
    EXPECT_EQ(again.duffs, 3);
}

TEST(OvenPuzzle, PlacesBakeTheirCookiesAndShowTheirLocksWhenSwitchedOff)
{
    CCountedSounds sounds;
    COvenPuzzle puzzle(sounds);
    for (int32_t i = 0; i < COvenPuzzle::kPlaces; ++i) {
        EXPECT_FALSE(puzzle.IsLockShown(i)) << "a place never on shows no lock";
        EXPECT_FLOAT_EQ(puzzle.FlameAlpha(i), 0.0f);
    }
    puzzle.Press(3, false);
    Bake(puzzle, 1.125f);  // the move ends in this update: place 2 is on, its bake starts next
    ASSERT_TRUE(puzzle.states[2]);
    EXPECT_FALSE(puzzle.IsLockShown(2));
    Bake(puzzle, 0.5f);
    // The flame rises linearly over 0.9 s, while the cookie stays hidden at this point.
    EXPECT_NEAR(puzzle.FlameAlpha(2), 0.5f / 0.9f, 1e-4f);
    EXPECT_FLOAT_EQ(puzzle.CookieAlpha(2), 0.0f);
    EXPECT_FALSE(puzzle.IsEmitting(2));
    Bake(puzzle, 1.0f);
    EXPECT_FLOAT_EQ(puzzle.FlameAlpha(2), 1.0f);
    EXPECT_GT(puzzle.CookieAlpha(2), 0.0f);
    EXPECT_TRUE(puzzle.IsEmitting(2)) << "the cookie is appearing";
    Bake(puzzle, 1.5f);
    EXPECT_FLOAT_EQ(puzzle.CookieAlpha(2), 1.0f);
    EXPECT_FALSE(puzzle.IsEmitting(2)) << "a baked cookie has no particles";
    // Around to place 2 again (2 -> 5 -> 2): switched off, the cookie and flame go at once.
    puzzle.Press(3, false);
    // The pointer goes from 9 to 12 (place 5) and then to 16 (place 2).
    Bake(puzzle, 1.25f);
    puzzle.Press(4, false);
    Bake(puzzle, 1.125f);
    ASSERT_FALSE(puzzle.states[2]);
    // The move ended after that update's baking step, so one more update is needed before the
    // flame and cookie drop to zero. It also puts the first 0.125 s on the lock's time.
    Advance(puzzle);
    EXPECT_FLOAT_EQ(puzzle.CookieAlpha(2), 0.0f);
    EXPECT_FLOAT_EQ(puzzle.FlameAlpha(2), 0.0f);
    EXPECT_TRUE(puzzle.IsLockShown(2));
    Bake(puzzle, 0.75f);
    EXPECT_TRUE(puzzle.IsLockShown(2)) << "0.875 s: still inside 0.99 s";
    // This brings the lock's time to 1.125 s, past its limit.
    Bake(puzzle, 0.25f);
    EXPECT_FALSE(puzzle.IsLockShown(2));
}

TEST(OvenPuzzle, APlaceSwitchedOffBeforeItsCookieNeverShowsIt)
{
    CCountedSounds sounds;
    COvenPuzzle puzzle(sounds);
    // Setting the fields directly switches the place on without a press and its move of over a
    // second.
    puzzle.states[4] = true;
    puzzle.lockTimer[4] = 0.0f;
    float largest = 0.0f;
    for (int i = 0; i < 6; ++i) {  // 0.75 s on
        Advance(puzzle);
        largest = std::max(largest, puzzle.CookieAlpha(4));
    }
    EXPECT_GT(puzzle.FlameAlpha(4), 0.5f);
    puzzle.states[4] = false;
    Advance(puzzle);
    EXPECT_FLOAT_EQ(largest, 0.0f);
    EXPECT_FLOAT_EQ(puzzle.FlameAlpha(4), 0.0f);
}

TEST(OvenPuzzle, ThePointerTurnsForwardEasedAcrossTheFullTurn)
{
    CCountedSounds sounds;
    COvenPuzzle puzzle(sounds);
    EXPECT_FLOAT_EQ(puzzle.PointerAngle(1.0f, 2.0f), 1.0f) << "no move: the start stop's angle";
    puzzle.Press(3, false);
    // The move time is set by hand to sample the ease: 2 * 0.25² = 0.125 here, and 1 - 2 * 0.25² =
    // 0.875 at 0.75 s.
    puzzle.moveTime = 0.25f;
    EXPECT_FLOAT_EQ(puzzle.PointerAngle(1.0f, 2.0f), 1.0f + 0.125f);
    puzzle.moveTime = 0.75f;
    EXPECT_FLOAT_EQ(puzzle.PointerAngle(1.0f, 2.0f), 1.0f + 0.875f);
    // A target stop with a smaller angle lies a full turn further on.
    puzzle.moveTime = 0.5f;
    // The target becomes 1 + 2π, about 7.283, so half-way the pointer is at about 6.142 instead of
    // turning back towards 1.
    EXPECT_FLOAT_EQ(puzzle.PointerAngle(5.0f, 1.0f), 5.0f + 0.5f * (1.0f + 6.2831855f - 5.0f));
    struct SCase
    {
        // t is the share of the move's time; a and d are the shares spent speeding up and slowing
        // down. When they add up to more than 1 they are scaled down, so 1 and 1 act as 0.5 and
        // 0.5. With both at 0 the ease is linear.
        float t, a, d, expected;
    };
    for (const SCase& c : std::vector<SCase>{{0.25f, 1.0f, 1.0f, 0.125f},
                                             {0.5f, 1.0f, 1.0f, 0.5f},
                                             {0.9f, 1.0f, 1.0f, 1.0f - 2.0f * 0.01f},
                                             {0.3f, 0.0f, 0.0f, 0.3f},
                                             {0.5f, 0.25f, 0.25f, 0.5f},
                                             {0.1f, 0.25f, 0.25f, 0.1f * 0.1f / (1.5f * 0.25f)},
                                             {0.95f, 0.5f, 0.0f, 1.0f - 0.05f * 2.0f / 1.5f}}) {
        EXPECT_NEAR(COvenPuzzle::EaseInOut(c.t, c.a, c.d), c.expected, 1e-5f) << c.t << " " << c.a << " " << c.d;
    }
}

TEST(OvenPuzzle, ASearchedSequenceReachesTheTargetAndTheClosingTakesTwoSeconds)
{
    const std::vector<int32_t> presses = SolvingPresses();
    ASSERT_FALSE(presses.empty());
    CCountedSounds sounds;
    COvenPuzzle puzzle(sounds);
    for (size_t i = 0; i < presses.size(); ++i) {
        // A shortest sequence meets the target pattern only after its last press, so each earlier
        // check must fail.
        EXPECT_FALSE(puzzle.IsPatternSolved()) << i;
        ASSERT_TRUE(puzzle.Press(presses[i], false));
        Bake(puzzle, 1.25f);
    }
    EXPECT_TRUE(puzzle.IsPatternSolved());
    int updates = 0;
    // The call that returns true is not counted, hence the + 1 below: 16 steps of 0.125 s are two
    // seconds. The bound of 100 keeps a closing that never ends from hanging the test.
    while (!puzzle.AdvanceClosing(kStep) && updates < 100)
        ++updates;
    EXPECT_EQ(updates + 1, 16) << "endTime grows at half the rate of time";
    EXPECT_FLOAT_EQ(puzzle.GrilleShift(), 300.0f);
    EXPECT_TRUE(puzzle.AdvanceClosing(kStep)) << "and stays over";
}

// The particle-region accessor of place files: a sprite object in its place is refused by name.
class OvenPlaceRegions : public PlaceFileTest::CPlaceFileFixture
{
};

TEST_F(OvenPlaceRegions, AnEmitterMustBeAParticleObject)
{
    TestSupport::RunStartupRegistrationOnce();
    DemoGame::CPlaceBuilder place(1024, 768);
    // An area and a point are two different kinds of object that are not particles; both must be
    // refused with the same message, which carries the object's own name.
    place.Area(place.Layer("Emitters"), "emitter0", 0.0f, 0.0f, 10.0f, 10.0f);
    place.Point(place.Layer("Emitters"), "emitter1", 5.0f, 5.0f);
    m_folder.SaveBytes("place/oven-regions.place", place.Bytes());
    Engine::ref_ptr<Engine::Graphics::PlaceFile::CPlaceFileLocalManager> screen =
        new Engine::Graphics::PlaceFile::CPlaceFileLocalManager(m_driver.get());
    Engine::ref_ptr<Engine::Graphics::PlaceFile::CPlaceFile> file = screen->LoadPlaceFile("place/oven-regions.place", false);
    ASSERT_TRUE(file);
    for (const char* name : {"emitter0", "emitter1"})
        EXPECT_EQ(PlaceFileTest::MessageOf(
                      [&] {
                          Engine::Graphics::PlaceFile::GetVulkRegion(
                              *Engine::Graphics::PlaceFile::GetObject(*file->GetLayer("Emitters"), name));
                      }),
                  std::string("Incompatible region type in '") + name + "', VulkObject requested");
    // The file is released before the manager that loaded it.
    file.Reset();
    screen.Reset();
}

} // namespace MiniGameOvenPuzzleTest
