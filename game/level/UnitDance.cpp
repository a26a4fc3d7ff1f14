// A character's dance (UnitDance.h): the script's steps and the frame at the dance's clock.
//
// Script: steps separated by ','. A step holds two frame numbers counted from 1, the first
// run of digits and the next one after it, with a '-' somewhere in the step; 'b' anywhere
// takes the frames from "dance2", 'f' anywhere mirrors them. A step without '-', or without
// two runs of digits, ends the script: it and everything after it are ignored. A step lasts
// (|last - first| + 1) / "UNIT_DANCE_FPS" seconds.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/core/io/Log.h"
#include "engine/sound/PartSound.h"
#include "game/level/HotelLevel.h"
#include "game/shell/HotelData.h"
#include "game/level/HotelUnit.h"
#include "game/level/UnitDance.h"

namespace HotelObjects {

using Engine::CString;

namespace {

constexpr const char* kDanceFps = "UNIT_DANCE_FPS";
// Frame numbers beyond this are taken as this (no animation has that many frames, and the
// count of a step must not overflow).
constexpr int32_t kLargestFrameNumber = 1000000;

// The next run of decimal digits at or after `at` (which moves past it); false when there is
// none before `end`.
bool NextNumber(const char*& at, const char* end, int32_t& value)
{
    while (at < end && !std::isdigit(static_cast<unsigned char>(*at)))
        ++at;
    if (at == end)
        return false;
    value = 0;
    while (at < end && std::isdigit(static_cast<unsigned char>(*at))) {
        value = std::min(value * 10 + (*at - '0'), kLargestFrameNumber);
        ++at;
    }
    return true;
}

bool Holds(const char* begin, const char* end, char c) { return std::memchr(begin, c, size_t(end - begin)) != nullptr; }

} // namespace

CUnitDance::CDanceIteration::CDanceIteration(const CDanceIteration& other)
    : Engine::CReferenced(), start(other.start), length(other.length), firstFrame(other.firstFrame),
      lastFrame(other.lastFrame), mirrored(other.mirrored), actionName(other.actionName),
      frameCount(other.frameCount)
{
}

CUnitDance::CDanceIteration& CUnitDance::CDanceIteration::operator=(const CDanceIteration& other)
{
    start = other.start;
    length = other.length;
    firstFrame = other.firstFrame;
    lastFrame = other.lastFrame;
    mirrored = other.mirrored;
    actionName = other.actionName;
    frameCount = other.frameCount;
    return *this;
}

void CUnitDance::LoadDance(const char* script)
{
    if (!m_unit.level || !script)
        return;
    // The rate; a rate of 0 or less in the data would make every step endless.
    const float fps = m_unit.level->Resources().GetFloatSetting(kDanceFps);
    if (!(fps > 0.0f)) {
        CLog::Get().WriteLine("CHotelUnit::LoadDance(...) : \"%s\" is %g: unit %d gets no dance", kDanceFps,
                              double(fps), m_unit.id);
        return;
    }
    float total = 0.0f;
    // The steps, left to right.
    const char* token = script;
    const char* scriptEnd = script + std::strlen(script);
    while (token <= scriptEnd) {
        const char* comma = static_cast<const char*>(std::memchr(token, ',', size_t(scriptEnd - token)));
        const char* end = comma ? comma : scriptEnd;
        // 2.2 A step without '-' ends the script; so does one without two frame numbers.
        if (!Holds(token, end, '-'))
            break;
        const char* at = token;
        int32_t a = 0, b = 0;
        if (!NextNumber(at, end, a) || !NextNumber(at, end, b))
            break;
        // A step: mirrored with 'f', the second action with 'b', then its frames and length.
        CDanceIteration step;
        step.mirrored = Holds(token, end, 'f') ? 1 : 0;
        step.actionName = CString(Holds(token, end, 'b') ? kDanceAction2 : kDanceAction1);
        step.firstFrame = a - 1;
        step.lastFrame = b - 1;
        step.frameCount = std::abs(step.lastFrame - step.firstFrame) + 1;
        step.length = float(step.frameCount) / fps;
        step.start = total;
        m_danceSteps.push_back(step);
        total += step.length;
        if (!comma)
            break;
        token = comma + 1;
    }
    // The whole dance's length.
    m_danceLength = total;
}

bool CUnitDance::GetDanceFrame(CString& actionName, int32_t& frame, bool& isMirrored) const
{
    // Standing until the start delay has passed.
    if (danceStartDelay > m_unit.animationClock)
        return false;
    // The first frame of the first action until a step says otherwise.
    actionName = CString(kDanceAction1);
    frame = 0;
    isMirrored = false;
    // Without steps there is no length to wrap at: the first frame stays.
    if (m_danceSteps.empty() || !(m_danceLength > 0.0f))
        return true;
    // The music's clock while music plays, else the unit's own.
    double t = danceClock;
    HotelData::CHotelGameData* resources = m_unit.level ? m_unit.level->Resources().GetResourceSet().Get() : nullptr;
    Engine::Sound::CPartSound* sound = resources ? resources->GetSoundPart().Get() : nullptr;
    if (sound && sound->IsMusicPlaying())
        t = sound->GetMusicPosition();
    t = std::fmod(t, double(m_danceLength));
    if (t < 0.0)
        t += double(m_danceLength);
    // The step that holds t.
    const CDanceIteration* step = &m_danceSteps.back();
    for (const CDanceIteration& candidate : m_danceSteps)
        if (t < double(candidate.start) + double(candidate.length)) {
            step = &candidate;
            break;
        }
    // The step's action and its frame at t.
    actionName = step->actionName;
    // (Bounded, so that an odd rate from the data cannot overflow the frame number.)
    const double elapsedFrames = std::clamp(std::trunc((t - double(step->start)) * double(danceFps)), 0.0,
                                            double(kLargestFrameNumber));
    const auto d = int32_t(elapsedFrames);
    frame = step->firstFrame < step->lastFrame ? step->firstFrame + d : step->firstFrame - d;
    isMirrored = step->mirrored != 0;
    return true;
}

} // namespace HotelObjects
