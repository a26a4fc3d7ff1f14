// The melody puzzle's rules on scene files loaded on the Direct3D 8 null device: the demo
// hotel's generated scene and small variants of it written with the generator's builder (the
// same sprite file). Time runs in steps of 1/8 s, which the timers' lengths divide exactly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/minigames/MiniGameMelodyPuzzle.h"
#include "tests/engine/placefile/PlaceFileTestSupport.h"
#include "tests/game/minigames/PuzzleBoardFixture.h"
#include "tests/support/StartupRegistration.h"
#include "tools/demogame/MiniGameMelody.h"
#include "tools/demogame/PlaceBuilder.h"

namespace {

using Engine::ref_ptr;
using Engine::Graphics::PlaceFile::CPlaceFile;
using Engine::Graphics::PlaceFile::CPlaceFileLocalManager;
using PlaceFileTest::MessageOf;

constexpr double kDt = 0.125;
const std::vector<int32_t> kTune = {4, 0, 2, 3, 1, 6, 5};

class CRecordedSounds : public IMelodySounds
{
public:
    void PlayNote(int32_t button) override { played.push_back("melody_note" + std::to_string(button)); }
    void PlayWrong() override { played.push_back("melody_wrong"); }
    std::vector<std::string> played;
};

std::string Note(int32_t button) { return "melody_note" + std::to_string(button); }

class MelodyPuzzle : public MiniGameTest::CPuzzleBoardFixture
{
protected:
    void SetUp() override { SetUpBoard(&DemoGame::AddMiniGameMelodyFiles, {"spr/", "place/"}); }
    void TearDown() override
    {
        m_puzzle.reset();
        m_file.Reset();
        CPuzzleBoardFixture::TearDown();
    }

    // The generated scene, or one saved under that name, built into a new puzzle.
    void Load(const char* name = "place/MiniGameMelody.place")
    {
        m_file = m_screen->LoadPlaceFile(name, false);
        ASSERT_TRUE(m_file);
        m_puzzle = std::make_unique<CMelodyPuzzle>(m_sounds);
        m_puzzle->Build(*m_file);
    }

    // A scene of pads at the given top-left corners (each kMelodyPadSize square) and a region
    // template at the given rectangle.
    static std::vector<uint8_t> PadsPlace(const std::vector<DemoGame::CPlaceBuilder::SPoint>& pads, float rx, float ry,
                                          float rw, float rh)
    {
        DemoGame::CPlaceBuilder place(1024, 768);
        place.Layer("Back");
        PlaceSDK::CPlaceLayer* buttons = place.Layer("Buttons");
        for (size_t i = 0; i < pads.size(); ++i)
            place.Sprite(buttons, "pad" + std::to_string(i), "spr/minigame-melody.spr",
                         ("melody-pad-" + std::to_string(i)).c_str(), 0, pads[i].x, pads[i].y,
                         DemoGame::kMelodyPadSize, DemoGame::kMelodyPadSize);
        place.Sprite(place.Layer("ButtonsActiveRgn"), "ActiveRgn", "spr/minigame-melody.spr", "melody-region", 0, rx,
                     ry, rw, rh);
        place.Layer("Indicator");
        return place.Bytes();
    }

    // ---- One step of the screen: the puzzle's advance, the solved test, the input ----
    void Step()
    {
        m_cursor = m_puzzle->Advance(m_time, kDt, m_pointer);
        if (!m_puzzle->IsSolved())
            m_puzzle->HandleInput(m_time, m_pointer);
        m_pointer.leftWasDown = m_pointer.leftDown;
        m_time += kDt;
    }
    void Run(double seconds)
    {
        for (int i = 0; i < int(seconds / kDt + 0.5); ++i)
            Step();
    }
    // Steps until the player's turn (no timer runs); fails after 30 seconds.
    void RunUntilListening()
    {
        for (int i = 0; i < 240; ++i) {
            Step();
            if (!m_puzzle->IsStartRunning() && !m_puzzle->IsNoteRunning() && !m_puzzle->IsWrongRunning())
                return;
        }
        FAIL() << "the demonstration never ended";
    }
    void PointAt(float x, float y)
    {
        m_pointer.x = x;
        m_pointer.y = y;
    }
    // The centre of a button's clickable region.
    void PointAtButton(int32_t button)
    {
        const CMelodyPuzzle::CNoteButton& b = m_puzzle->GetButtons().at(size_t(button));
        PointAt(b.regionLeft + b.regionWidth / 2.0f, b.regionTop + b.regionHeight / 2.0f);
    }
    void Press()
    {
        m_pointer.leftDown = true;
        Step();
    }
    void Release()
    {
        m_pointer.leftDown = false;
        Step();
    }
    void Click(int32_t button)
    {
        PointAtButton(button);
        Step();
        Press();
        Release();
    }
    // The notes played since the last call.
    std::vector<std::string> Played()
    {
        std::vector<std::string> played = std::move(m_sounds.played);
        m_sounds.played.clear();
        return played;
    }
    std::vector<std::string> TuneSounds(size_t notes = 7)
    {
        std::vector<std::string> sounds;
        for (size_t i = 0; i < notes; ++i)
            sounds.push_back(Note(kTune[i]));
        return sounds;
    }

    CRecordedSounds m_sounds;
    ref_ptr<CPlaceFile> m_file;
    std::unique_ptr<CMelodyPuzzle> m_puzzle;
    SMelodyPointer m_pointer;
    double m_time = 10.0;
    int32_t m_cursor = 0;
};

TEST_F(MelodyPuzzle, BuildsSevenButtonsWithTheRegionTemplateFromTheGeneratedScene)
{
    Load();
    EXPECT_EQ(m_puzzle->GetMelody(), kTune);
    EXPECT_EQ(m_puzzle->GetNotesToRepeat(), 7);
    ASSERT_EQ(m_puzzle->GetButtons().size(), 7u);
    for (size_t i = 0; i < 7; ++i) {
        const CMelodyPuzzle::CNoteButton& b = m_puzzle->GetButtons()[i];
        SCOPED_TRACE(i);
        EXPECT_NE(b.sprite, nullptr);
        EXPECT_FLOAT_EQ(b.left, DemoGame::kMelodyPadLeft + float(i) * DemoGame::kMelodyPadStep);
        EXPECT_FLOAT_EQ(b.top, DemoGame::kMelodyPadTop);
        EXPECT_FLOAT_EQ(b.regionLeft, b.left + DemoGame::kMelodyRegionInset);
        EXPECT_FLOAT_EQ(b.regionTop, b.top + DemoGame::kMelodyRegionInset);
        EXPECT_FLOAT_EQ(b.regionWidth, DemoGame::kMelodyRegionSize);
        EXPECT_FLOAT_EQ(b.regionHeight, DemoGame::kMelodyRegionSize);
        EXPECT_EQ(b.glow, 0.0f);
    }
}

// The start pause, then the seven notes half a second each, each lit while it sounds; the
// pointer's cursor is the busy one throughout, then the hand over a pad and the arrow elsewhere.
TEST_F(MelodyPuzzle, DemonstratesTheTuneAfterTheStartPauseThenListens)
{
    Load();
    PointAtButton(0);
    Step();
    EXPECT_TRUE(m_puzzle->IsStartRunning());
    EXPECT_EQ(m_cursor, CMelodyPuzzle::kCursorBusy);
    Run(1.0);
    EXPECT_TRUE(m_puzzle->IsStartRunning()) << "a timer is over only once time has passed its end";
    EXPECT_TRUE(Played().empty()) << "nothing sounds during the start pause";
    Step();
    EXPECT_FALSE(m_puzzle->IsStartRunning());
    EXPECT_EQ(Played(), std::vector<std::string>{Note(4)});
    std::vector<int32_t> lit;
    for (int i = 0; i < 60 && m_puzzle->IsNoteRunning(); ++i) {
        const int32_t note = m_puzzle->DemonstratedNote();
        if (lit.empty() || lit.back() != note)
            lit.push_back(note);
        EXPECT_EQ(m_puzzle->FrameOf(note), 1);
        EXPECT_EQ(m_cursor, CMelodyPuzzle::kCursorBusy);
        Step();
    }
    EXPECT_EQ(lit, kTune);
    const std::vector<std::string> tune = TuneSounds();
    EXPECT_EQ(Played(), std::vector<std::string>(tune.begin() + 1, tune.end()));
    EXPECT_EQ(m_puzzle->GetPosition(), 0);
    Step();
    EXPECT_EQ(m_cursor, CMelodyPuzzle::kCursorHand);
    PointAt(5.0f, 5.0f);
    Step();
    EXPECT_EQ(m_cursor, CMelodyPuzzle::kCursorArrow);
    m_pointer.dragInput = true;
    PointAtButton(0);
    Step();
    EXPECT_EQ(m_cursor, CMelodyPuzzle::kCursorArrow) << "nothing hovers in drag-input mode";
    EXPECT_EQ(m_puzzle->GetActive(), 0) << "but the button is still active";
}

TEST_F(MelodyPuzzle, TheTunePlayedBackSolvesItOnTheSeventhRelease)
{
    Load();
    RunUntilListening();
    Played();
    for (size_t i = 0; i < kTune.size(); ++i) {
        EXPECT_FALSE(m_puzzle->IsSolved()) << i;
        PointAtButton(kTune[i]);
        Step();
        Press();
        EXPECT_EQ(m_puzzle->GetPressed(), kTune[i]);
        EXPECT_EQ(m_puzzle->FrameOf(kTune[i]), 1);
        Release();
        EXPECT_EQ(m_puzzle->GetPressed(), -1);
        EXPECT_EQ(m_puzzle->GetPosition(), int32_t(i + 1) % 7);
    }
    EXPECT_TRUE(m_puzzle->IsSolved());
    EXPECT_EQ(m_puzzle->GetNotesToRepeat(), 8);
    EXPECT_EQ(Played(), TuneSounds()) << "each press sounds its own note, and nothing more";
}

// A wrong note at any place: the buzzer, a second of flash in which input is ignored, then the
// whole tune again from the first note, and the player starts over.
TEST_F(MelodyPuzzle, AWrongNoteFlashesAndRestartsTheWholeTune)
{
    for (const int wrongAt : {0, 3, 6}) {
        SCOPED_TRACE(wrongAt);
        Load();
        RunUntilListening();
        for (int i = 0; i < wrongAt; ++i)
            Click(kTune[size_t(i)]);
        Played();
        const int32_t wrong = (kTune[size_t(wrongAt)] + 1) % 7;
        Click(wrong);
        EXPECT_EQ(Played(), (std::vector<std::string>{Note(wrong), "melody_wrong"}));
        EXPECT_TRUE(m_puzzle->IsWrongRunning());
        EXPECT_EQ(m_cursor, CMelodyPuzzle::kCursorHand) << "the step of the release chose its cursor before";
        Step();
        EXPECT_EQ(m_cursor, CMelodyPuzzle::kCursorBusy);
        EXPECT_GT(m_puzzle->WrongValue(), 0.0f);
        // Input is ignored during the flash.
        Click(kTune[size_t(wrongAt)]);
        EXPECT_TRUE(Played().empty());
        EXPECT_EQ(m_puzzle->GetPosition(), wrongAt);
        RunUntilListening();
        EXPECT_EQ(Played(), TuneSounds()) << "the demonstration starts again from the first note";
        EXPECT_EQ(m_puzzle->GetPosition(), 0);
        EXPECT_EQ(m_puzzle->WrongValue(), 0.0f);
        for (int32_t note : kTune)
            Click(note);
        EXPECT_TRUE(m_puzzle->IsSolved());
    }
}

TEST_F(MelodyPuzzle, TheReleaseIsJudgedByTheButtonUnderThePointer)
{
    Load();
    RunUntilListening();
    Played();
    // Pressed on a wrong pad, released on the right one: the press sounded the wrong pad, the
    // release counts the right one.
    PointAtButton(1);
    Step();
    Press();
    PointAtButton(kTune[0]);
    Step();
    EXPECT_EQ(m_puzzle->GetPressed(), 1) << "moving to another button keeps the press";
    Release();
    EXPECT_EQ(Played(), std::vector<std::string>{Note(1)});
    EXPECT_EQ(m_puzzle->GetPosition(), 1);
    // Pressed on the right pad, moved off every pad: the press is dropped and the release
    // outside judges nothing.
    PointAtButton(kTune[1]);
    Step();
    Press();
    PointAt(2.0f, 2.0f);
    Step();
    EXPECT_EQ(m_puzzle->GetPressed(), -1);
    Release();
    EXPECT_FALSE(m_puzzle->IsWrongRunning());
    EXPECT_EQ(m_puzzle->GetPosition(), 1);
    EXPECT_EQ(Played(), std::vector<std::string>{Note(kTune[1])});
}

// A release counts even when its press came while input was ignored (here during the
// demonstration), and input during the start pause is judged like any other.
TEST_F(MelodyPuzzle, ReleasesCountAfterIgnoredPressesAndDuringTheStartPause)
{
    Load();
    PointAtButton(kTune[0]);
    Step();
    Press();
    EXPECT_EQ(m_puzzle->GetPressed(), kTune[0]) << "the start pause does not block input";
    Release();
    EXPECT_EQ(m_puzzle->GetPosition(), 1);
    Run(1.0);
    EXPECT_TRUE(m_puzzle->IsNoteRunning());
    EXPECT_EQ(m_puzzle->DemonstratedNote(), kTune[1]) << "the demonstration starts where the player is";
    Played();
    // Pressed over the note being demonstrated: ignored.
    PointAtButton(kTune[2]);
    Step();
    Press();
    EXPECT_EQ(m_puzzle->GetPressed(), -1);
    while (m_puzzle->IsNoteRunning())
        Step();
    Played();
    Release();
    EXPECT_EQ(m_puzzle->GetPosition(), 0) << "after the demonstration the tune's first note is expected";
    EXPECT_TRUE(m_puzzle->IsWrongRunning()) << "the release over the third note is judged, and wrong";
    EXPECT_EQ(Played(), std::vector<std::string>{"melody_wrong"});
}

TEST_F(MelodyPuzzle, GlowRisesAndFallsInAQuarterSecond)
{
    Load();
    RunUntilListening();
    PointAtButton(2);
    Step();
    EXPECT_FLOAT_EQ(m_puzzle->GetButtons()[2].glow, 0.5f);
    EXPECT_TRUE(m_puzzle->ShowsGlow(2));
    Step();
    EXPECT_FLOAT_EQ(m_puzzle->GetButtons()[2].glow, 1.0f);
    Step();
    EXPECT_FLOAT_EQ(m_puzzle->GetButtons()[2].glow, 1.0f) << "clamped at full";
    Press();
    EXPECT_FALSE(m_puzzle->ShowsGlow(2)) << "a pressed button shows its lit frame, not the glow";
    Release();
    PointAt(1.0f, 1.0f);
    Step();
    EXPECT_FLOAT_EQ(m_puzzle->GetButtons()[2].glow, 0.5f);
    Step();
    EXPECT_FLOAT_EQ(m_puzzle->GetButtons()[2].glow, 0.0f);
    EXPECT_FALSE(m_puzzle->ShowsGlow(2));
}

// Regions of overlapping buttons: the earlier button in the layer wins; the border is inside.
TEST_F(MelodyPuzzle, OverlappingRegionsAndBorders)
{
    std::vector<DemoGame::CPlaceBuilder::SPoint> pads;
    for (int i = 0; i < 7; ++i)
        pads.push_back({100.0f + 60.0f * float(i), 300.0f});
    m_folder.SaveBytes("place/overlap.place", PadsPlace(pads, 90.0f, 295.0f, 80.0f, 40.0f));
    Load("place/overlap.place");
    const CMelodyPuzzle::CNoteButton& first = m_puzzle->GetButtons()[0];
    EXPECT_FLOAT_EQ(first.regionLeft, 90.0f);
    EXPECT_FLOAT_EQ(first.regionTop, 295.0f);
    const CMelodyPuzzle::CNoteButton& second = m_puzzle->GetButtons()[1];
    EXPECT_FLOAT_EQ(second.regionLeft, 150.0f);
    struct SCase
    {
        float x, y;
        int32_t active;
    };
    RunUntilListening();
    for (const SCase& c : {SCase{155.0f, 310.0f, 0}, SCase{170.0f, 335.0f, 0}, SCase{170.01f, 310.0f, 1},
                           SCase{90.0f, 295.0f, 0}, SCase{89.99f, 310.0f, -1}, SCase{120.0f, 335.01f, -1}}) {
        PointAt(c.x, c.y);
        Step();
        EXPECT_EQ(m_puzzle->GetActive(), c.active) << c.x << ", " << c.y;
    }
}

// Fewer pads than the tune's notes: the missing notes still sound in the demonstration, no
// button lights for them, and they cannot be entered.
TEST_F(MelodyPuzzle, MissingPadsAreDemonstratedBySoundOnly)
{
    m_folder.SaveBytes("place/three.place",
                       PadsPlace({{100.0f, 300.0f}, {220.0f, 300.0f}, {340.0f, 300.0f}}, 110.0f, 310.0f, 84.0f, 84.0f));
    Load("place/three.place");
    ASSERT_EQ(m_puzzle->GetButtons().size(), 3u);
    RunUntilListening();
    EXPECT_EQ(Played(), TuneSounds());
    Click(0);
    EXPECT_TRUE(m_puzzle->IsWrongRunning()) << "the tune starts with note 4, which has no pad";
    EXPECT_FALSE(m_puzzle->IsSolved());
}

TEST_F(MelodyPuzzle, SceneErrorsAreRefusedAtBuild)
{
    struct SCase
    {
        const char* name;
        std::function<void(DemoGame::CPlaceBuilder&)> make;
        const char* message;
    };
    // Every case has the drawn layers unless it is about them.
    const std::vector<SCase> cases = {
        {"place/no-back.place", [](DemoGame::CPlaceBuilder& place) { place.Layer("Indicator"); },
         "Can't find layer 'Back' in place file 'place/no-back.place'"},
        {"place/no-indicator.place", [](DemoGame::CPlaceBuilder& place) { place.Layer("Back"); },
         "Can't find layer 'Indicator' in place file 'place/no-indicator.place'"},
        {"place/no-buttons.place",
         [](DemoGame::CPlaceBuilder& place) {
             place.Layer("Buttons");
             place.Sprite(place.Layer("ButtonsActiveRgn"), "ActiveRgn", "spr/minigame-melody.spr", "melody-region",
                          0, 0.0f, 0.0f, 10.0f, 10.0f);
         },
         "Melody puzzle: layer 'Buttons' holds no note button"},
        {"place/no-layer.place",
         [](DemoGame::CPlaceBuilder& place) {
             place.Sprite(place.Layer("ButtonsActiveRgn"), "ActiveRgn", "spr/minigame-melody.spr", "melody-region",
                          0, 0.0f, 0.0f, 10.0f, 10.0f);
         },
         "Can't find layer 'Buttons' in place file 'place/no-layer.place'"},
        {"place/no-region.place",
         [](DemoGame::CPlaceBuilder& place) {
             place.Sprite(place.Layer("Buttons"), "pad", "spr/minigame-melody.spr", "melody-pad-0", 0, 0.0f, 0.0f,
                          10.0f, 10.0f);
             place.Layer("ButtonsActiveRgn");
         },
         "Can't find object 'ActiveRgn' in place layer 'ButtonsActiveRgn'"},
        {"place/area-button.place",
         [](DemoGame::CPlaceBuilder& place) {
             place.Area(place.Layer("Buttons"), "pad", 0.0f, 0.0f, 10.0f, 10.0f);
             place.Sprite(place.Layer("ButtonsActiveRgn"), "ActiveRgn", "spr/minigame-melody.spr", "melody-region",
                          0, 0.0f, 0.0f, 10.0f, 10.0f);
         },
         "Incompatible region type in 'pad', SpriteObject requested"},
    };
    for (const SCase& c : cases) {
        DemoGame::CPlaceBuilder place(1024, 768);
        if (std::string(c.name).find("no-back") == std::string::npos &&
            std::string(c.name).find("no-indicator") == std::string::npos) {
            place.Layer("Back");
            place.Layer("Indicator");
        }
        c.make(place);
        m_folder.SaveBytes(c.name, place.Bytes());
        ref_ptr<CPlaceFile> file = m_screen->LoadPlaceFile(c.name, false);
        ASSERT_TRUE(file) << c.name;
        CMelodyPuzzle puzzle(m_sounds);
        EXPECT_EQ(MessageOf([&] { puzzle.Build(*file); }), c.message);
    }
}

} // namespace
