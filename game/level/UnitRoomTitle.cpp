// The title of the room a unit has entered: the room's name fades in, holds and fades out on
// the level's clock. The level shows it for the selected unit and draws it in its overlay.
#include "engine/core/io/Locale.h"
#include "game/level/HotelLevel.h"
#include "game/shell/HotelGameApplication.h"
#include "game/level/HotelUnit.h"
#include "game/level/UnitRoomTitle.h"

namespace HotelObjects {

using Engine::CString;
using Engine::KeyFramer::COneTimeCurveList;
using Engine::KeyFramer::COneTimeEasyCurve;

namespace {

constexpr const char* kTitleFadeInTime = "ROOM_TITLE_FADE_IN_TIME";
constexpr const char* kTitleFadeOutTime = "ROOM_TITLE_FADE_OUT_TIME";
constexpr const char* kTitleDisplayTime = "ROOM_TITLE_DISPLAY_TIME";
constexpr const char* kRoomNameFormat = "ROOM_%i";
constexpr const char* kUnnamedRoomFormat = "ENTERING ROOM_%i";

} // namespace

void CUnitRoomTitle::ShowRoomTitle(int32_t roomId)
{
    // 1. Not while the player holds the unit or lets it go.
    if (m_unit.held || m_unit.released || !m_unit.level)
        return;
    // 2.-3. The same room again shows nothing new; room 0 is no title.
    if (roomId == titleRoomId || roomId == 0) {
        titleRoomId = roomId;
        return;
    }
    // 4. The fade: in, hold, out. The hold takes the fade-out time and the fade-out the
    //    display time.
    titleRoomId = roomId;
    const double fadeIn = m_unit.level->Resources().GetFloatSetting(kTitleFadeInTime);
    const double hold = m_unit.level->Resources().GetFloatSetting(kTitleFadeOutTime);
    const double fadeOut = m_unit.level->Resources().GetFloatSetting(kTitleDisplayTime);
    Engine::ref_ptr<COneTimeCurveList<double>> curve(new COneTimeCurveList<double>(nullptr, m_unit.level->GetCurrentTime()));
    curve->Update(m_unit.level->GetCurrentTime(), 0.0);
    const Engine::ref_ptr<Engine::KeyFramer::CBaseTimeObject> parent(curve.Get());
    ReleaseRoomTitle();
    auto append = [&](double length, double from, double to, double ease) {
        return Engine::ref_ptr<COneTimeEasyCurve<double>>(
            new COneTimeEasyCurve<double>(parent, curve->GetLength(), length, from, to, ease, ease));
    };
    m_titleSegments[0] = append(fadeIn, 0.0, 1.0, 1.0);
    m_titleSegments[1] = append(hold, 1.0, 1.0, 0.0);
    m_titleSegments[2] = append(fadeOut, 1.0, 0.0, 1.0);
    m_titleCurve = curve;
    // 5. The room's name, or a made-up one.
    Engine::CLocaleManager* locale = GetHotelLocale();
    const CString key = Engine::FormatString(kRoomNameFormat, roomId);
    if (locale && locale->HasString(key.c_str()))
        m_titleText = locale->FindString(key.c_str());
    else
        m_titleText = Engine::FormatString(kUnnamedRoomFormat, roomId);
}

void CUnitRoomTitle::UpdateRoomTitle(float dt)
{
    if (!m_titleCurve)
        return;
    m_titleCurve->Update(m_unit.level->GetCurrentTime(), dt);
    if (m_titleCurve->GetTime() > m_titleCurve->GetStart() + m_titleCurve->GetLength())
        ReleaseRoomTitle();
}

void CUnitRoomTitle::ReleaseRoomTitle()
{
    for (auto& segment : m_titleSegments)
        segment.Reset();
    m_titleCurve.Reset();
}

float CUnitRoomTitle::GetRoomTitleAlpha() const
{
    if (!m_titleCurve)
        return 0.0f;
    Engine::KeyFramer::CBaseOneTimeCurve<double>* segment = m_titleCurve->GetCurrentCurve();
    return segment ? float(segment->GetValue()) : 0.0f;
}

} // namespace HotelObjects
