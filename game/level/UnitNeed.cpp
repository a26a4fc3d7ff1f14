#include "game/level/UnitNeed.h"

#include <cmath>

namespace HotelObjects {

void CNeed::Serialize(::CArchive& archive)
{
    if (archive.IsStoring())
        archive.WriteFloat(value);
    else
        archive.ReadFloat(value);
}

bool CNeed::Decrease(float amount, float dt) { return Change(-amount * dt); }

bool CNeed::Increase(float amount, float dt) { return Change(amount * dt); }

bool CNeed::Change(float delta)
{
    const float next = value + delta;
    // A NaN from damaged tuning leaves the need where it is rather than poisoning it.
    if (std::isnan(next))
        return false;
    if (next < 0.0f) {
        value = 0.0f;
        return false;
    }
    if (next > 1.0f) {
        value = 1.0f;
        return false;
    }
    value = next;
    return true;
}

} // namespace HotelObjects
