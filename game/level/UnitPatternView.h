#pragma once
// What a unit reads of the behaviour pattern it carries out (HotelPatterns::CBasePattern) in
// one step: its kind and the running command's kind, length and time left, the need a charge
// restores, whether it keeps the unit's state and the point it makes the unit face. Patterns
// describe themselves (CBasePattern::Describe), so the unit's update reads one record.
#include <cstdint>

#include "engine/core/geometry/Geometry.h"

namespace HotelPatterns {
class CBasePattern;
}

namespace HotelObjects {

// Command kinds that the unit tells apart.
inline constexpr int32_t kCommandNone = -1;
inline constexpr int32_t kCommandWork = 1;
inline constexpr int32_t kCommandMove = 2;
inline constexpr int32_t kCommandCharge = 3;
// Pattern kinds that the unit tells apart.
inline constexpr int32_t kPatternCharge = 4;
inline constexpr int32_t kPatternPointOfInterest = 15;

// What the unit reads of its pattern in one step.
struct SPatternView
{
    int32_t kind = 0;
    // The current command's kind; kCommandNone when the pattern has no command left.
    int32_t commandKind = kCommandNone;
    // Length and time left of the current command, seconds.
    float commandLength = 0.0f;
    float commandTimeLeft = 0.0f;
    // The need that the running charge command's station restores (-1: none or no charge).
    int32_t chargedNeed = -1;
    bool keepState = false;
    // The pattern asks the unit to face its target point (world pixels).
    bool facesTarget = false;
    Engine::Geometry::CVector2 targetPoint;
};

} // namespace HotelObjects
