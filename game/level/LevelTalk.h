#pragma once
// CLevelTalk: the talk between two units, owned by the level. The player sends the selected
// unit to the unit under the pointer: the pointed one waits, the selected one walks up to it
// (the unit-to-unit order: RequestWalkTogether, kept here until the talk starts or the walk is
// stopped), and once it has arrived the two exchange a line in the talk dialog (the game
// screen in mode 258, where only UpdateTalk runs) until a click closes it. The lines are the
// locale texts "<stage - 1>_<a>_2" (the walker's) and "<stage - 1>_<b>_2a" (the reply), a and b
// the unit ids minus 50000; a missing text shows its key. The two talking units are handed to
// the level's interaction modes (their talkUnits) for the dialog's close.
//
// It reaches the units, the in-game interface, the game screen, the quests, the tutorial and
// the named values through the level it belongs to (which outlives it).
#include <cstdint>
#include <vector>

#include "engine/core/base/Referenced.h"
#include "engine/core/geometry/Geometry.h"
#include "engine/core/text/String.h"
#include "engine/keyframer/OneTimeCurves.h"

class CHotelLevel;
class IHotelTalkDialog;
namespace HotelObjects {
class CHotelActorObject;
}

class CLevelTalk
{
public:
    explicit CLevelTalk(CHotelLevel& level);
    CLevelTalk(const CLevelTalk&) = delete;
    CLevelTalk& operator=(const CLevelTalk&) = delete;

    // One reply of the talk: its locale key and how many lines it has.
    struct STalkEntry
    {
        Engine::CString key;
        int32_t lines = 1;
    };

    // Starts the walk together when the selected unit and the active object are both live
    // units (flag word bit 0x1); otherwise nothing happens.
    void BringUnitsTogether();
    // The unit-to-unit order: the walker walks up to the waiter (who is the one talked to).
    void RequestWalkTogether(int32_t walkerId, int32_t waiterId);
    bool IsWalkTogetherRequested() const { return m_unitOrderActive; }
    int32_t GetWalkerId() const { return m_unitOrderFirst; }
    int32_t GetWaiterId() const { return m_unitOrderSecond; }
    // The order is dropped, and the units on a walk together (walking to, or waiting for,
    // another unit) end it; other orders go on.
    void StopWalkingTogether();
    // The receptionist (null when the scene has none), and whether a talk balloon is on screen,
    // a unit's or the receptionist's.
    HotelObjects::CHotelActorObject* GetReceptionist() const;
    bool IsAnyoneTalking() const;
    // Every level step: the requested talk starts once the walking unit has no pattern left.
    void CheckTalkStart();
    // In mode 258 in place of the level's update; acts on the application's input step.
    void UpdateTalk(double dt, double time);
    // Where a unit stops to talk to another (LevelTalkPosition.cpp): moves the target (cells)
    // onto the first free cell of a circle around it, tried from the walker's side on:
    // "TALK_POSITION_RADIUS_GOOD" cells away, in "TALK_POSITION_ANGLE_STEPS" steps of which
    // all but the last are tried. A cell outside the grid counts as blocked; with every
    // candidate blocked the target stays as it was.
    void FindTalkPosition(const Engine::Geometry::CVector2& walker, Engine::Geometry::CVector2& target) const;
    // Unit A's text set from the stage and the two unit indices (1 .. 3); the entry receives
    // the reply's key. Always true.
    bool ComposeTalkLine(int32_t stage, int32_t indexA, int32_t indexB, STalkEntry& entry);

    // The talk's state, for the game screen and the tests.
    const std::vector<STalkEntry>& GetTalkEntries() const { return m_talkEntries; }
    bool IsTalkEnded() const { return m_talkEnded; }
    bool IsTalkLinePhase() const { return bool(m_talkLineCurve); }
    bool IsTalkReplyPhase() const { return bool(m_talkReplyCurve); }

private:
    void StartTalkLine(bool first);
    void ShowTalkReply();
    void StartTalkReply();
    // Small services over the talk dialog; a missing balloon throws the controls' lookup
    // failure, a missing optional text is skipped.
    void SetTalkBalloonAlpha(int32_t id, float alpha);
    void LayoutTalkControl(int32_t id);
    void PlaceTalkBalloon(int32_t id);
    void SetTalkTextColours(int32_t index, uint32_t colourA, uint32_t colourB);
    void MoveTalkControl(int32_t id, double start, double duration, int32_t dx, int32_t dy);
    void SetTalkUnitIcon(int32_t unitId, int32_t controlId);
    IHotelTalkDialog* GetTalkDialog() const;
    // A colour named value (hex or components); throws when the value is of another kind.
    uint32_t GetTalkColourSetting(const char* name) const;

    CHotelLevel& m_level;
    // The unit-to-unit order: its flag and the two unit ids (the walker first).
    bool m_unitOrderActive = false;
    int32_t m_unitOrderFirst = -1;
    int32_t m_unitOrderSecond = -1;
    std::vector<STalkEntry> m_talkEntries;
    bool m_talkEnded = false;
    bool m_talkFirstLine = false;
    Engine::ref_ptr<Engine::KeyFramer::COneTimeEasyCurve<float>> m_talkLineCurve;
    Engine::ref_ptr<Engine::KeyFramer::COneTimeEasyCurve<float>> m_talkReplyCurve;
    float m_talkHistoryAlpha = 0.0f;
};
