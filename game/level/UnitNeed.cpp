#include "game/level/UnitNeed.h"

#include <cmath>

#include "engine/core/base/Exception.h"

namespace HotelObjects {

void CNeed::Serialize(::CArchive& archive)
{
    if (archive.IsStoring()) {
        archive.WriteFloat(value);
        return;
    }
    // A need is a fill from 0 to 1 (Change keeps it there); a saved game is outside data.
    float read = 0.0f;
    archive.ReadFloat(read);
    if (!(read >= 0.0f && read <= 1.0f))
        throw Engine::CException("CNeed::Serialize(...) : FAILED : the saved need %g is not within 0 .. 1",
                                 double(read));
    value = read;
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
