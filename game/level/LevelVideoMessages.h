#pragma once
// CLevelVideoMessages: the video messages of the level (see LevelVideoMessages.cpp). A recorded
// conversation played back in the in-game interface's video dialog: up to five speakers, one
// line after the other from the locale ("VIDEO_<id>_<n>"), clicked through by the player, while
// the game screen is in mode 262. It owns the request (the pending video id and whether it is a
// replay from the papers) and the playback's state; it asks the level it is made with for the
// dialog, the objects, the settings, the sounds and the music.
#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/base/Referenced.h"
#include "engine/core/text/String.h"
#include "engine/keyframer/OneTimeCurves.h"
#include "game/level/GameObject.h"

class CHotelLevel;
class IHotelVideoDialog;

class CLevelVideoMessages
{
public:
    using IGameObject = HotelObjects::IGameObject;
    // One line of a message: its text, its speaker code (0 the first character, 1 .. 9 the
    // message's own characters, 10 and above the second character) and whether the speaker
    // leaves after it.
    struct SLine
    {
        Engine::CString text;
        int32_t speaker = 0;
        bool leaves = false;
    };
    // The dialog has five speaker slots.
    static constexpr int32_t kSlots = 5;

    explicit CLevelVideoMessages(CHotelLevel& level) : m_level(level) {}
    CLevelVideoMessages(const CLevelVideoMessages&) = delete;
    CLevelVideoMessages& operator=(const CLevelVideoMessages&) = delete;

    // The request: the message of that id is to play (0: none), as a replay from the papers
    // or not. The game screen plays it once nothing flies into the inventory any more.
    void Request(int32_t videoId) { m_pendingId = videoId; }
    void SetReplay(bool replay) { m_replay = replay; }
    int32_t GetRequestedId() const { return m_pendingId; }
    bool IsReplay() const { return m_replay; }

    // The game screen starts the pending message (false: it has no line, or no dialog to show
    // it in; the pending id is then cleared and the reason logged, and the screen stays as it
    // was).
    bool Start(double time, double dt);
    // Every step in mode 262, in place of the level's update.
    void Update(double dt, double time);
    // The lines of the pending video id, read from the locale.
    void PrepareLines();
    // A line's locale text split into speaker code, leaves flag and text.
    static SLine ParseLine(const Engine::CString& text);
    void ShowNextLine(bool first, double time, double dt);
    // The next line into its balloon; true when there is none.
    bool AdvanceLine();
    // The message's object becomes a readable paper in the inventory (first viewing).
    void GiveObject(IGameObject* object);
    // Hands over now what the message on show hands over at its end (a save takes no message).
    void SettlePendingObject();
    // The locale key of a speaker's name and the frame of "more-avatars" that shows it, for a
    // sprite of frameCount frames.
    Engine::CString GetSpeakerNameKey(int32_t speaker) const;
    int32_t GetSpeakerFrame(int32_t speaker, int32_t frameCount) const;
    const std::vector<SLine>& GetLines() const { return m_lines; }
    const std::map<int32_t, int32_t>& GetSpeakerSlots() const { return m_slots; }
    int32_t GetLineIndex() const { return m_lineIndex; }
    int32_t GetCurrentSlot() const { return m_currentSlot; }
    bool IsClosing() const { return m_closing; }
    float GetTapeClock() const { return m_tapeClock; }

private:
    // The speakers' slots are laid out, when the first line is shown.
    void LayOutDialog(IHotelVideoDialog& dialog);
    // The step's line curve and letter effect (while a line is on show).
    void UpdateLineFade(IHotelVideoDialog& dialog, bool clicked, double time, double dt);
    IHotelVideoDialog* GetDialog() const;

    CHotelLevel& m_level;
    int32_t m_pendingId = 0;
    bool m_replay = false;
    // The line on show is the message's first (the talk keeps a flag of the same meaning).
    bool m_firstLine = false;
    std::vector<SLine> m_lines;
    std::map<int32_t, int32_t> m_slots;
    float m_tapeClock = 0.0f;
    bool m_closing = false;
    int32_t m_lineIndex = -1;
    int32_t m_currentSlot = -1;
    int32_t m_previousSlot = -1;
    bool m_currentLeaves = false;
    bool m_previousLeaves = false;
    Engine::ref_ptr<Engine::KeyFramer::COneTimeEasyCurve<float>> m_lineCurve;
};
