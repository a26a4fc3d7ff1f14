#pragma once
// HotelObjects::CNeed: one of a unit's three needs (eat 0, rest 1, fun 2), a value from 0
// (empty) to 1 (full). The unit lets it fall every step and stations, items and talks raise
// it (CUnitNeeds, UnitNeeds.cpp); its value gives the unit's star level for that need.
//
// Saved record: the value as a little-endian float32.
#include <cstdint>

#include "engine/core/io/Archive.h"

namespace HotelObjects {

// The needs by index.
inline constexpr int32_t kNeedEat = 0;
inline constexpr int32_t kNeedRest = 1;
inline constexpr int32_t kNeedFun = 2;
inline constexpr int32_t kNeedKinds = 3;

class CNeed
{
public:
    CNeed() = default;
    CNeed(const CNeed&) = default;
    CNeed& operator=(const CNeed&) = default;
    virtual ~CNeed() = default;

    // The value as 4 bytes; a short read throws the archive's error.
    virtual void Serialize(::CArchive& archive);

    // value -= amount x dt (Decrease) or += (Increase). A result that leaves 0..1 is clamped
    // and the answer is false (so a charge ends once the need is full); otherwise true.
    bool Decrease(float amount, float dt);
    bool Increase(float amount, float dt);

    float value = 0.0f;

private:
    bool Change(float delta);
};

} // namespace HotelObjects
