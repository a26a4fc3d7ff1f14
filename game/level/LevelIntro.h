#pragma once
// CLevelIntro: the film that opens a new game (see LevelIntro.cpp), owned by the level. It
// plays the sub-scenes of "place/intro.place" named by "xml/intro.xml", each through its own
// camera, with effects, music changes and spoken lines in the two intro balloons that the
// player clicks through. While it runs the level's update and draw do nothing else. At its end,
// or at the skip button, the part manager is asked to enter the game state again; the game
// screen then stops the intro's sounds and starts the main scene.
//
// It owns the steps and the play state; whether the intro is still to be shown is the one
// field of it that the saved game carries. It reaches the files, the sounds, the in-game
// interface and the game screen through the level it belongs to (which outlives it).
#include <cstdint>
#include <vector>

#include "engine/core/base/Referenced.h"
#include "engine/core/text/String.h"

class CHotelLevel;

namespace PlaceSDK {
class CPlaceCameraObject;
}

class CLevelIntro
{
public:
    // One step of the intro.
    class CIntroStep : public Engine::CReferenced
    {
        ORV_CLASS_DESC_BASE(CIntroStep, Engine::CReferenced)

    public:
        // The sub-scene of the intro scene that the step plays.
        Engine::CString name;
        // The step shows spoken lines and lasts until they have been clicked through.
        bool dialog = false;
        // Locale keys of the lines in pairs: 2i in balloon 0, 2i + 1 in balloon 1.
        std::vector<Engine::CString> texts;
        // The sub-scene's length over the scene's speed, in seconds.
        double duration = 0.0;
        PlaceSDK::CPlaceCameraObject* camera = nullptr;
        bool musicOff = false;
        Engine::CString sampleName;
        bool sampleLoop = false;
    };

    explicit CLevelIntro(CHotelLevel& level) : m_level(level) {}
    CLevelIntro(const CLevelIntro&) = delete;
    CLevelIntro& operator=(const CLevelIntro&) = delete;

    // Builds the steps from "xml/intro.xml" (none when the file is missing, does not parse or
    // has no "subscenes") and prepares "place/intro.place"; a missing attribute, layer, camera
    // or sub-scene throws, naming the step. Starts the music "intro".
    void Load();
    // The intro runs from its first step; the game's controls hide.
    void Start(double time);
    // The step after the current one; past the last one the intro is finished.
    void NextStep(double time);
    // One level step while the intro runs: the balloons' clicks, then the hand-over at its end.
    void Update(double time);
    // The current step's cameras, centred on the screen.
    void Draw();
    // The skip button: the hand-over is asked for at once (once).
    void Skip();
    // The hand-over to play: the intro's effects stop, the next game track starts, and the
    // intro is no longer pending.
    void StopSounds();
    // The level's own scene plays from now on; the collectibles' spots, the fire and the dog's
    // hinted object are shown as the state has them, and the game's controls come back.
    void StartMainScene(double time);
    // The game state was entered again at the intro's end: the intro no longer runs and no
    // hand-over is asked for any more.
    void EndHandOver();

    // The intro is still to be shown (a new game); a loaded game never shows it again (saved).
    bool IsPending() const { return m_pending; }
    void SetPending(bool pending) { m_pending = pending; }
    // The intro plays (the dashboards rest).
    bool IsRunning() const { return m_running; }
    // For a tool or a test that needs the intro's frame without playing its steps: the intro
    // taken as running (or not), neither skipped nor handed over.
    void SetRunning(bool running);
    bool IsSkipped() const { return m_skipped; }
    bool IsHandOverRequested() const { return m_handOverRequested; }
    bool IsFinished() const { return m_finished; }
    // The current step (-1 before the first) and its exchange of lines.
    int32_t GetStepIndex() const { return m_stepIndex; }
    int32_t GetTextPair() const { return m_textPair; }
    double GetStepStartTime() const { return m_stepStartTime; }
    const std::vector<Engine::ref_ptr<CIntroStep>>& GetSteps() const { return m_steps; }

private:
    void ShowText(CIntroStep& step);

    CHotelLevel& m_level;
    bool m_pending = true;
    bool m_running = false;
    bool m_skipped = false;
    bool m_handOverRequested = false;
    bool m_finished = false;
    int32_t m_stepIndex = -1;
    int32_t m_textPair = 0;
    double m_stepStartTime = 0.0;
    std::vector<Engine::ref_ptr<CIntroStep>> m_steps;
};
