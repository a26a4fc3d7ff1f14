#pragma once
// CLevelFinalCut: the game's ending (see LevelFinalCut.cpp), its fades and the end scroller.
// After the last stage the quest manager arms the final cut (the level's finalCutRunning,
// saved); the level's update then runs this sequence: wait "FINAL_CUT_BEGIN_TIME", play the
// first video message, fade, run the scene "main" of "place/finalcut.place" with the helicopter
// dying away, play the second video message, roll the credits, save the game with its end flag
// and return to the main menu. It owns the sequence's state, the two fades and the scroller;
// nothing of it is saved, so a game loaded after the arming starts the sequence again from its
// beginning.
#include <cstdint>

#include "engine/core/base/Referenced.h"
#include "engine/keyframer/OneTimeCurves.h"

class CHotelLevel;
class CHotelScroller;

class CLevelFinalCut
{
public:
    using CFade = Engine::KeyFramer::COneTimeEasyCurve<float>;

    explicit CLevelFinalCut(CHotelLevel& level);
    ~CLevelFinalCut();
    CLevelFinalCut(const CLevelFinalCut&) = delete;
    CLevelFinalCut& operator=(const CLevelFinalCut&) = delete;

    // At load: the scroller with the entries of "xml/scroller.xml".
    void CreateScroller();
    // A one-shot fade from 0 to 1 over duration seconds from time; nothing while one runs.
    void StartFadeToBlack(double duration, double time);
    void StartFadeFromBlack(double duration, double time);
    bool IsFading() const;
    // The full-screen black overlay of the running fade (the game screen draws it after the
    // level); nothing without a fade.
    void DrawFade();
    // Each level step: the fades advance, and go once they are over.
    void UpdateFades(double dt, double t);
    // Each level step while the final cut is armed: one step of the sequence.
    void Update(double dt, double t);
    // The helicopter's sound dies away over "FINAL_CUT_CHOPPER_DECAY_TIME" once the scene phase
    // or the credits have started (also while a video message plays).
    void UpdateHelicopter(double dt);
    // Each level step: the credits roll while they run.
    void UpdateCredits(double dt);
    // The final-cut scene and the credits instead of the level; false when the level draws as
    // usual.
    bool Draw();

    // The scroller the load made (null before the load).
    CHotelScroller* GetScroller() const;
    const Engine::ref_ptr<CFade>& GetFadeToBlack() const { return m_fadeToBlack; }
    const Engine::ref_ptr<CFade>& GetFadeFromBlack() const { return m_fadeFromBlack; }
    // The sequence's state: its clock since it was armed, the start (input and music off), the
    // fade in after the first video, the scene phase, the credits, the end, and the helicopter's
    // clock from the scene phase on.
    float GetClock() const { return m_clock; }
    bool IsStarted() const { return m_started; }
    bool IsFadeInRequested() const { return m_fadeInRequested; }
    bool IsSecondStage() const { return m_secondStage; }
    bool AreCreditsRunning() const { return m_creditsRunning; }
    bool IsFinished() const { return m_finished; }
    double GetHelicopterClock() const { return m_helicopterClock; }
    // For a level stepped by a tool or a test: the sequence taken as started (the update then
    // leaves the music and the input alone), without its wait.
    void SetStarted(bool started) { m_started = started; }

private:
    CHotelLevel& m_level;
    float m_clock = 0.0f;
    bool m_started = false;
    bool m_firstVideoRequested = false;
    bool m_fadeInRequested = false;
    bool m_secondStage = false;
    bool m_creditsRunning = false;
    bool m_finished = false;
    double m_helicopterClock = 0.0;
    Engine::ref_ptr<CFade> m_fadeToBlack;
    Engine::ref_ptr<CFade> m_fadeFromBlack;
    Engine::ref_ptr<CHotelScroller> m_scroller;
};
