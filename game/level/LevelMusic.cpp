// The level's background music: the numbered tracks "game1" .. "gameN" (N the named value
// NUM_TRACKS) played one after another on music channel 0. The level counts the tracks it has
// started; the saved game keeps the count, so a continued game goes on with the next track.
//
// A counter that has become negative (a damaged saved game) still names a track: the modulo is
// taken non-negative. A NUM_TRACKS below 1 counts as one track.
#include <algorithm>

#include "engine/core/text/String.h"
#include "engine/sound/PartSound.h"
#include "game/level/LevelMusic.h"

#include "game/level/HotelLevel.h"
#include "game/shell/HotelData.h"
#include "game/shell/HotelGameApplication.h"
#include "game/shell/HotelPartManager.h"
#include "game/level/HotelStation.h"

namespace {

constexpr const char* kGameTrackFormat = "game%i";
constexpr int32_t kGameMusicChannel = 0;

Engine::Sound::CPartSound* CommonSound(CHotelPartManager* parts)
{
    const Engine::ref_ptr<HotelData::CHotelCommonData>* common = parts ? &parts->GetCommonData() : nullptr;
    return common && *common ? (*common)->GetSoundPart().Get() : nullptr;
}

// The place in the tracks' turn (0 .. count - 1) of a track counter's value, never negative.
int32_t TrackTurn(int32_t index, int32_t count) { return ((index % count) + count) % count; }

} // namespace

Engine::CString CLevelMusic::GetTrackName(int32_t index) const
{
    const int32_t count = std::max(1, m_level.Resources().GetIntSetting(HotelLevel::kNumTracks));
    return Engine::FormatString(kGameTrackFormat, TrackTurn(index, count) + 1);
}

void CLevelMusic::PlayNextTrack()
{
    const Engine::CString name = GetTrackName(m_trackCounter);
    if (Engine::Sound::CPartSound* sound = CommonSound(m_level.GetPartManager()))
        sound->PlayMusic(kGameMusicChannel, name.c_str(), -1.0);
    m_currentTrack = name;
    m_trackClocks[0] = 0.0;
    m_trackClocks[1] = 0.0;
    // At the most a saved game may hold the counter starts again from the turn after this
    // track's: the tracks go on in turn and every save still reads back.
    if (m_trackCounter < HotelLevel::kMostSavedCounter)
        ++m_trackCounter;
    else
        m_trackCounter = TrackTurn(m_trackCounter, std::max(1, m_level.Resources().GetIntSetting(HotelLevel::kNumTracks))) + 1;
}

void CLevelMusic::Update()
{
    Engine::Sound::CPartSound* sound = CommonSound(m_level.GetPartManager());
    if (sound && sound->IsMusicFinished())
        PlayNextTrack();
}

void CHotelLevel::ResumeGameMusic()
{
    // The next game track.
    m_music.PlayNextTrack();
    // In the drag input mode the press that led into the mini-game is forgotten.
    const CHotelGameApplication* application = m_partManager ? m_partManager->GetApplication() : nullptr;
    if (application && application->touchInput) {
        m_pointerInput.ForgetTouchPress();
    }
    // The turntable plays its record again while it plays.
    if (auto* turntable = Engine::DynamicCast<HotelObjects::CHotelTurntableStation>(
                m_levelObjects.GetObjectById(HotelLevel::kTurntableId).Get()))
        turntable->ResumeMusic();
}

void CLevelMusic::UpdateDiscoMix(double dt)
{
    discoMix += m_level.Resources().GetFloatSetting(HotelLevel::kDiscoMusicFadeMul) * float(dt) * (discoMixTarget - discoMix);
    if (Engine::Sound::CPartSound* sound = CommonSound(m_level.GetPartManager())) {
        sound->SetMusicVolume(0, 1.0f - discoMix);
        sound->SetMusicVolume(1, discoMix);
    }
}
