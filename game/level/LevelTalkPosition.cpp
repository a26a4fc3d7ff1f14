// The stand point of a unit that walks up to another to talk: a free cell on a circle around
// the other unit, tried first on the side the walker comes from and then around the circle.
#include <cmath>
#include <numbers>

#include "game/level/HotelLevel.h"
#include "game/level/LevelTalk.h"
#include "game/level/LevelUpdateConstants.h"

using namespace HotelLevel;
using Engine::Geometry::CVector2;

namespace {

constexpr const char* kTalkPositionRadiusGood = "TALK_POSITION_RADIUS_GOOD";

} // namespace

void CLevelTalk::FindTalkPosition(const CVector2& walker, CVector2& target) const
{
    // 1. The angle step divides the circle: a 0 or negative value in the data is taken as 1
    //    (and then no candidate is tried), and said so in the log.
    const float radius = m_level.Resources().GetFloatSetting(kTalkPositionRadiusGood);
    const int32_t steps = m_level.Resources().GetDivisorSetting(kTalkPositionAngleSteps);
    const double step = 2.0 * std::numbers::pi / double(steps);
    double angle = std::atan2(double(walker.y) - double(target.y), double(walker.x) - double(target.x));
    // 2. The cell is the point truncated toward zero, and it is looked up only inside the
    //    grid: a cell outside it (also a point too far off, or not a number, when the radius
    //    in the data is absurd) is never a place to stand.
    for (int32_t i = 0; i + 1 < steps; ++i, angle += step) {
        const double px = double(target.x) + double(radius) * std::cos(angle);
        const double py = double(target.y) + double(radius) * std::sin(angle);
        if (!(px > -1.0 && px < double(m_level.Navigation().GetGridWidth()) && py > -1.0 && py < double(m_level.Navigation().GetGridHeight())))
            continue;
        const auto cx = int32_t(px);
        const auto cy = int32_t(py);
        if (m_level.Navigation().IsCellSet(m_level.Navigation().GetBlockMask(), cx, cy))
            continue;
        target = {float(cx), float(cy)};
        return;
    }
    // 3. Every candidate blocked: the target stays.
}
