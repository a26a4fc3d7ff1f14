/*
 * Runs a repeat-the-tune puzzle: it demonstrates a melody on the note buttons, then judges the
 * player's attempt to click it back. Build fills the melody and the button rectangles from the
 * scene and has to come before the first step. In a step, Advance moves the timers and settles
 * which button is active, and HandleInput then works on that same m_active, so it must follow
 * Advance. Both phases share m_position: it counts demonstrated notes while the note timer lives
 * and the player's correct notes afterwards. A wrong note leads back to the demonstration.
 */
#include "game/minigames/MiniGameMelodyPuzzle.h"

#include <algorithm>

#include "engine/core/base/Exception.h"
#include "engine/placefile/PlaceFile.h"
#include "engine/placefile/PlaceObjectGeometry.h"

namespace {

namespace PF = Engine::Graphics::PlaceFile;

constexpr const char* kMelodyButtonsLayer = "Buttons";
// Drawn every frame: checked when the puzzle is built, so that a broken scene never reaches a
// frame.
constexpr const char* kMelodyDrawnLayers[] = {"Back", "Indicator"};
constexpr const char* kMelodyRegionLayer = "ButtonsActiveRgn";
constexpr const char* kMelodyRegionObject = "ActiveRgn";
// The tune, as button numbers.
constexpr int32_t kMelodyNotes[] = {4, 0, 2, 3, 1, 6, 5};

struct SSpriteRect
{
    float left = 0.0f;
    float top = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// The sprite rectangle of a sprite object, unrounded: position less size times scale times
// pivot, and size times scale.
SSpriteRect SpriteRectOf(PF::CPlaceFileSpriteObject& object)
{
    SSpriteRect rect;
    object.GetTopLeft(rect.left, rect.top);
    object.GetSize(rect.width, rect.height);
    return rect;
}

} // namespace

void CMelodyPuzzle::Build(PF::CPlaceFile& file)
{
    for (const char* layer : kMelodyDrawnLayers)
        file.GetLayer(layer);
    m_melody.assign(std::begin(kMelodyNotes), std::end(kMelodyNotes));
    // The full length is asked for from the outset, so one faultless playback of the seven notes
    // is enough: the count then goes from 7 to 8, which exceeds the melody's size and makes
    // IsSolved true.
    m_notesToRepeat = int32_t(m_melody.size());
    PF::CPlaceFileLayer* buttons = file.GetLayer(kMelodyButtonsLayer);
    PF::CPlaceFileLayer* regionLayer = file.GetLayer(kMelodyRegionLayer);
    PF::CPlaceFileSpriteObject& region = PF::GetSpriteRegion(*PF::GetObject(*regionLayer, kMelodyRegionObject));
    const std::vector<PlaceSDK::CPlaceObject*>& objects = buttons->GetLayer()->GetObjects();
    // Every region is placed relative to the first button: an empty layer has nothing to
    // place it by.
    if (objects.empty())
        throw Engine::CException("Melody puzzle: layer '%s' holds no note button", kMelodyButtonsLayer);
    const SSpriteRect first = SpriteRectOf(PF::GetSpriteRegion(*PF::CPlaceFileObject::Of(objects.front())));
    const SSpriteRect area = SpriteRectOf(region);
    // The template's distance from the first button is carried over to the others. With the first
    // button at left 100 and the template at 110, offsetX is 10, and a button at 300 gets a region
    // starting at 310.
    const float offsetX = area.left - first.left;
    const float offsetY = area.top - first.top;
    // Emptied first, so that a repeated Build replaces the buttons instead of appending to them.
    m_buttons.clear();
    for (PlaceSDK::CPlaceObject* object : objects) {
        PF::CPlaceFileSpriteObject& sprite = PF::GetSpriteRegion(*PF::CPlaceFileObject::Of(object));
        const SSpriteRect rect = SpriteRectOf(sprite);
        CNoteButton button;
        button.sprite = sprite.instance;
        button.left = rect.left;
        button.top = rect.top;
        button.regionLeft = rect.left + offsetX;
        button.regionTop = rect.top + offsetY;
        button.regionWidth = area.width;
        button.regionHeight = area.height;
        m_buttons.push_back(button);
    }
}

CMelodyPuzzle::Timer CMelodyPuzzle::MakeTimer(double time, double length, double ease)
{
    return new Engine::KeyFramer::COneTimeEasyCurve<float>(nullptr, 0.0f, 1.0f, time, length, ease, ease);
}

void CMelodyPuzzle::StartPlayback(double time) { m_noteTimer = MakeTimer(time, kNoteLength, 1.0); }

int32_t CMelodyPuzzle::NoteAt(int32_t position) const
{
    // Positions outside the melody give -1, which matches no button index.
    return position >= 0 && position < int32_t(m_melody.size()) ? m_melody[size_t(position)] : -1;
}

int32_t CMelodyPuzzle::DemonstratedNote() const { return m_noteTimer.IsAlive() ? NoteAt(m_position) : -1; }

int32_t CMelodyPuzzle::Advance(double time, double dt, const SMelodyPointer& pointer)
{
    if (m_firstUpdate) {
        m_firstUpdate = false;
        m_startTimer = MakeTimer(time, kStartLength, 0.0);
    }
    // The end of the wrong timer starts the note timer, so both are advanced before
    // FindActiveButton, which must already see a restarted demonstration in this step.
    AdvanceWrongTimer(time, dt);
    AdvanceNoteTimer(time, dt);
    FindActiveButton(pointer);
    const int32_t cursor = m_startTimer.IsAlive() || m_noteTimer.IsAlive() || m_wrongTimer.IsAlive() ? kCursorBusy
                           : m_hover                                                                ? kCursorHand
                                                                                                    : kCursorArrow;
    UpdateGlow(dt);
    // Runs after the glow: in the step that ends the pause, m_active still comes from the pointer,
    // and the first note's glow begins to rise one step later.
    AdvanceStartTimer(time, dt);
    return cursor;
}

// After the flash the demonstration starts again from the first note.
void CMelodyPuzzle::AdvanceWrongTimer(double time, double dt)
{
    if (!m_wrongTimer.IsAlive())
        return;
    m_wrongTimer->Update(time, dt);
    if (!m_wrongTimer->IsOver())
        return;
    m_wrongTimer = nullptr;
    m_position = 0;
    m_sounds.PlayNote(NoteAt(0));
    StartPlayback(time);
}

// One note of the demonstration is over: the next one, or the player's turn from the first.
void CMelodyPuzzle::AdvanceNoteTimer(double time, double dt)
{
    if (!m_noteTimer.IsAlive())
        return;
    m_noteTimer->Update(time, dt);
    if (!m_noteTimer->IsOver())
        return;
    // Counted before the test: after the seventh note the position is 7, no longer below
    // m_notesToRepeat, so the timer is dropped. Seven notes of 0.5 s make a demonstration of about
    // 3.5 s.
    ++m_position;
    if (m_position < m_notesToRepeat) {
        m_sounds.PlayNote(NoteAt(m_position));
        StartPlayback(time);
    } else {
        m_noteTimer = nullptr;
        m_position = 0;
    }
}

void CMelodyPuzzle::FindActiveButton(const SMelodyPointer& pointer)
{
    m_hover = false;
    // During the demonstration the pointer is ignored and the note takes the place of the active
    // button, which is how UpdateGlow comes to light it. For a note without a button, every glow
    // just fades.
    if (m_noteTimer.IsAlive()) {
        m_active = NoteAt(m_position);
        return;
    }
    m_active = -1;
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        // Where regions overlap, the first button in layer order wins.
        if (IsPointInRect(m_buttons[i], pointer.x, pointer.y)) {
            m_active = int32_t(i);
            m_hover = true;
            break;
        }
    }
    // Drag input takes away only the hand cursor; m_active stays, so clicks still count.
    if (pointer.dragInput)
        m_hover = false;
}

void CMelodyPuzzle::UpdateGlow(double dt)
{
    // At 4 per second a glow fills in 0.25 s; a step of 0.05 s changes it by 0.2. The clamp lets a
    // fading glow land on exactly 0, the value ShowsGlow compares with.
    const float change = kGlowSpeed * float(dt);
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        CNoteButton& button = m_buttons[i];
        button.glow = std::clamp(button.glow + (int32_t(i) == m_active ? change : -change), 0.0f, 1.0f);
    }
}

// The end of the start pause begins the demonstration at whatever note the player reached.
void CMelodyPuzzle::AdvanceStartTimer(double time, double dt)
{
    if (!m_startTimer.IsAlive())
        return;
    m_startTimer->Update(time, dt);
    if (!m_startTimer->IsOver())
        return;
    m_sounds.PlayNote(NoteAt(m_position));
    StartPlayback(time);
    m_startTimer = nullptr;
}

bool CMelodyPuzzle::HandleInput(double time, const SMelodyPointer& pointer)
{
    // Sliding off the buttons drops the lit press. This has to precede the return below, which a
    // negative m_active also takes.
    if (m_active < 0 && m_pressed >= 0)
        m_pressed = -1;
    // The start timer is not tested, so notes played during the start pause already count.
    if (m_noteTimer.IsAlive() || m_wrongTimer.IsAlive() || m_active < 0)
        return false;
    if (pointer.leftDown && !pointer.leftWasDown) {
        m_sounds.PlayNote(m_active);
        m_pressed = m_active;
        return true;
    }
    if (!pointer.leftDown && pointer.leftWasDown) {
        // A release is judged by the button under the pointer, whatever the press was.
        m_pressed = -1;
        if (m_active == NoteAt(m_position)) {
            ++m_position;
            if (m_position >= m_notesToRepeat) {
                m_position = 0;
                ++m_notesToRepeat;
            }
        } else {
            // m_position stays where it was during the flash; AdvanceWrongTimer resets it when the
            // flash ends.
            m_wrongTimer = MakeTimer(time, kWrongLength, 0.0);
            m_sounds.PlayWrong();
        }
    }
    return false;
}

bool CMelodyPuzzle::IsPointInRect(const CNoteButton& button, float x, float y) const
{
    return x >= button.regionLeft && x <= button.regionLeft + button.regionWidth && y >= button.regionTop &&
           y <= button.regionTop + button.regionHeight;
}

int32_t CMelodyPuzzle::FrameOf(int32_t button) const
{
    // Expects a real button index: -1 would equal the idle m_pressed and count as lit.
    return button == m_pressed || button == DemonstratedNote() ? 1 : 0;
}

bool CMelodyPuzzle::ShowsGlow(int32_t button) const
{
    if (button < 0 || button >= int32_t(m_buttons.size()))
        return false;
    return m_buttons[size_t(button)].glow != 0.0f && button != m_pressed && button != DemonstratedNote();
}

float CMelodyPuzzle::WrongValue() const { return m_wrongTimer.IsAlive() ? m_wrongTimer->GetValue() : 0.0f; }
