#pragma once
// HotelObjects::CUnitDance: a character's dance. The script the level reads from
// "xml/dance.xml" becomes a list of steps, each a range of frames of "dance1" or "dance2";
// while the unit dances (state 5) the drawing asks which step and frame to show at the
// dance's clock.
//
// It reads back from its unit: the level (named values, the music's clock), its id for the
// log and its animation clock (the dance starts after the level's delay).
#include <cstdint>
#include <vector>

#include "engine/core/base/Referenced.h"
#include "engine/core/text/String.h"

namespace HotelObjects {

class CHotelUnit;

class CUnitDance
{
public:
    // The two dance animations (the drawing puts the animation set in front).
    static constexpr const char* kDanceAction1 = "dance1";
    static constexpr const char* kDanceAction2 = "dance2";
    // One step of a dance: frames first..last of the action (0-based; played backwards when
    // last < first), from `start` seconds into the dance for `length` seconds.
    class CDanceIteration : public Engine::CReferenced
    {
        ORV_CLASS_DESC_BASE(CDanceIteration, Engine::CReferenced)

    public:
        CDanceIteration() = default;
        // Every field copied (the name's buffer shared); the count of references is not.
        CDanceIteration(const CDanceIteration& other);
        CDanceIteration& operator=(const CDanceIteration& other);

        float start = 0.0f;
        float length = 0.0f;
        int32_t firstFrame = 0;
        int32_t lastFrame = 0;
        uint8_t mirrored = 0;
        // "dance1" or "dance2" (the drawing puts the animation set in front).
        Engine::CString actionName;
        int32_t frameCount = 0;
    };

    explicit CUnitDance(CHotelUnit& unit) : m_unit(unit) {}
    CUnitDance(const CUnitDance&) = delete;
    CUnitDance& operator=(const CUnitDance&) = delete;

    // Appends the steps of the script ("1-10,f10-1,b5-8": frame ranges counted from 1, 'f'
    // mirrored, 'b' from "dance2") at "UNIT_DANCE_FPS"; the total length becomes the sum of
    // the steps. A token without '-' or without two runs of digits ends the script.
    void LoadDance(const char* script);
    // The step and frame to show at the dance's clock (the music's position while music
    // plays); false before the level's dance start delay has passed.
    bool GetDanceFrame(Engine::CString& actionName, int32_t& frame, bool& mirrored) const;
    const std::vector<CDanceIteration>& GetDanceSteps() const { return m_danceSteps; }
    float GetDanceLength() const { return m_danceLength; }

    // Seconds the unit has been dancing (0 in any other state).
    float danceClock = 0.0f;
    // Pushed by the level: when and how fast dances play.
    float danceStartDelay = 0.0f;
    float danceFps = 0.0f;

private:
    CHotelUnit& m_unit;
    std::vector<CDanceIteration> m_danceSteps;
    float m_danceLength = 0.0f;
};

} // namespace HotelObjects
