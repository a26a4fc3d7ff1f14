#pragma once
// HotelObjects::CUnitRoomTitle: the title of the room a unit has entered. The room's name
// fades in, holds and fades out on the level's clock; the level shows it for the selected
// unit and draws it in its overlay.
//
// It reads back from its unit: the level (named values and clock) and whether the player
// holds or releases the unit.
#include <cstdint>

#include "engine/core/text/String.h"
#include "engine/keyframer/OneTimeCurves.h"

namespace HotelObjects {

class CHotelUnit;

class CUnitRoomTitle
{
public:
    explicit CUnitRoomTitle(CHotelUnit& unit) : m_unit(unit) {}
    CUnitRoomTitle(const CUnitRoomTitle&) = delete;
    CUnitRoomTitle& operator=(const CUnitRoomTitle&) = delete;

    // The room's title fades in and out when the unit enters the room (0: none).
    void ShowRoomTitle(int32_t roomId);
    const Engine::CString& GetRoomTitleText() const { return m_titleText; }
    // The title's opacity now (0 without a title).
    float GetRoomTitleAlpha() const;
    bool HasRoomTitle() const { return m_titleCurve.IsAlive(); }
    // The unit's update: the fade advances; a fade that is over is released.
    void UpdateRoomTitle(float dt);

    // The room whose title shows (0: none).
    int32_t titleRoomId = 0;

private:
    void ReleaseRoomTitle();

    CHotelUnit& m_unit;
    Engine::CString m_titleText;
    Engine::ref_ptr<Engine::KeyFramer::COneTimeCurveList<double>> m_titleCurve;
    // The list's three segments (fade in, hold, fade out); the list only points at them.
    // Declared after the list: they go first, and each leaves the list as it goes.
    Engine::ref_ptr<Engine::KeyFramer::COneTimeEasyCurve<double>> m_titleSegments[3];
};

} // namespace HotelObjects
