#pragma once
// The melody puzzle's own rules, apart from the mini-game screen that shows it: the note
// buttons taken from the scene file, the melody, how far the player has come, the three
// one-shot timers (start, note, wrong) and the per-step judgement of the pointer. The screen
// (CHotelMiniGameMelody) feeds it the time and the pointer once per frame, asks it whether
// the tune has been played back, and draws what it reports; the sounds go out through
// IMelodySounds. Keeping the rules here lets them run without a window or a sound device.
//
// A step, in the screen's order: Advance (timers, the active button, the cursor, the glow,
// the start of the demonstration), then the screen's solved test, then HandleInput (the press
// and the release). Times are in seconds; the pointer is in field pixels (the screen's pixels
// minus the menu's offset).
//
// Main thread only.
#include <cstdint>
#include <vector>

#include "engine/core/base/Referenced.h"
#include "engine/keyframer/OneTimeCurves.h"
#include "engine/render2d/DrawCommand.h"

namespace Engine::Graphics::PlaceFile {
class CPlaceFile;
}

class IMelodySounds
{
public:
    // The note of button `button` ("melody_note%d"); also for notes of the melody that have no
    // button in the scene.
    virtual void PlayNote(int32_t button) = 0;
    // The buzzer of a wrong note ("melody_wrong").
    virtual void PlayWrong() = 0;

protected:
    ~IMelodySounds() = default;
};

// What the pointer does in this step.
struct SMelodyPointer
{
    float x = 0.0f;
    float y = 0.0f;
    bool leftDown = false;     // the left button is down now
    bool leftWasDown = false;  // it was down at the previous input poll
    bool dragInput = false;    // the application's drag-input mode: nothing hovers
};

class CMelodyPuzzle
{
public:
    struct CNoteButton
    {
        // The button's sprite (its place object's instance; owned by the sprite file).
        Engine::Graphics::CAnimSpriteInstance* sprite = nullptr;
        float glow = 0.0f;
        float left = 0.0f;
        float top = 0.0f;
        float regionLeft = 0.0f;
        float regionTop = 0.0f;
        float regionWidth = 0.0f;
        float regionHeight = 0.0f;
    };

    // Cursor kinds the screen gives its dialog.
    static constexpr int32_t kCursorArrow = 1;
    static constexpr int32_t kCursorBusy = 11;
    static constexpr int32_t kCursorHand = 12;

    static constexpr double kStartLength = 1.0;
    static constexpr double kNoteLength = 0.5;
    static constexpr double kWrongLength = 1.0;
    // Glow gained or lost per second.
    static constexpr float kGlowSpeed = 4.0f;

    explicit CMelodyPuzzle(IMelodySounds& sounds) : m_sounds(sounds) {}

    // The melody and the buttons from the scene: layer "Buttons" (one button per object, in
    // order) and the clickable region template "ActiveRgn" of layer "ButtonsActiveRgn", placed
    // relative to the first button; the layers the screen draws ("Back", "Indicator") must
    // exist as well. Throws the scene's errors for a missing layer or object,
    // "Incompatible region type in '%s', SpriteObject requested" for an object that is not a
    // sprite, and "Melody puzzle: layer '%s' holds no note button" for an empty "Buttons".
    void Build(Engine::Graphics::PlaceFile::CPlaceFile& file);

    // The timers, the active button, the glow and the start of the demonstration; returns the
    // cursor kind for this step.
    int32_t Advance(double time, double dt, const SMelodyPointer& pointer);
    // The whole melody has been played back.
    bool IsSolved() const { return m_notesToRepeat > int32_t(m_melody.size()); }
    // The press and the release over the active button; true when a press ended the step
    // (nothing else runs in it).
    bool HandleInput(double time, const SMelodyPointer& pointer);

    // True when the point lies in the button's clickable region, bounds included.
    bool IsPointInRect(const CNoteButton& button, float x, float y) const;

    // ---- What the screen draws ----
    // 1 (lit) for the pressed button and, while the demonstration plays, for its note; 0 else.
    int32_t FrameOf(int32_t button) const;
    // The glow overlay is drawn: glow above 0 and the button is neither lit by a press nor by
    // the demonstration.
    bool ShowsGlow(int32_t button) const;
    // The wrong timer's value, 0 without it.
    float WrongValue() const;
    bool IsWrongRunning() const { return m_wrongTimer.IsAlive(); }

    // ---- State, for the screen and the tests ----
    const std::vector<CNoteButton>& GetButtons() const { return m_buttons; }
    const std::vector<int32_t>& GetMelody() const { return m_melody; }
    int32_t GetNotesToRepeat() const { return m_notesToRepeat; }
    int32_t GetPosition() const { return m_position; }
    int32_t GetPressed() const { return m_pressed; }
    int32_t GetActive() const { return m_active; }
    bool IsStartRunning() const { return m_startTimer.IsAlive(); }
    bool IsNoteRunning() const { return m_noteTimer.IsAlive(); }
    // The demonstrated note when the note timer runs, else -1.
    int32_t DemonstratedNote() const;

private:
    using Timer = Engine::ref_ptr<Engine::KeyFramer::COneTimeEasyCurve<float>>;

    static Timer MakeTimer(double time, double length, double ease);
    void StartPlayback(double time);
    void AdvanceWrongTimer(double time, double dt);
    void AdvanceNoteTimer(double time, double dt);
    void FindActiveButton(const SMelodyPointer& pointer);
    void UpdateGlow(double dt);
    void AdvanceStartTimer(double time, double dt);
    int32_t NoteAt(int32_t position) const;

    IMelodySounds& m_sounds;
    std::vector<CNoteButton> m_buttons;
    int32_t m_notesToRepeat = 1;
    int32_t m_position = 0;
    bool m_firstUpdate = true;
    int32_t m_pressed = -1;
    Timer m_noteTimer;
    Timer m_wrongTimer;
    Timer m_startTimer;
    std::vector<int32_t> m_melody;
    // Found in this step's Advance for its HandleInput.
    int32_t m_active = -1;
    bool m_hover = false;
};
