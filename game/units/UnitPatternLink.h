#pragma once
// What a unit asks of the behaviour pattern it carries out (HotelPatterns::CBasePattern), in
// one place: the unit's lifecycle, update and facing reach the pattern only through these
// operations, so the unit's files do not depend on the pattern classes' layout.
//
// The pattern classes install the table once at start-up (InstallUnitPatternOps). Without a
// table no pattern can have been made, so a unit never holds one; a pattern handed to a unit
// before a table is installed is refused with a log line and not taken (its owner keeps it).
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
    bool endsRelease = false;
    // The pattern asks the unit to face its target point (world pixels).
    bool facesTarget = false;
    Engine::Geometry::CVector2 targetPoint;
};

struct SUnitPatternOps
{
    // One step; false once the pattern has finished.
    bool (*update)(HotelPatterns::CBasePattern& pattern, double dt, double time) = nullptr;
    // The pattern's abort, then its deletion.
    void (*abortAndDelete)(HotelPatterns::CBasePattern* pattern) = nullptr;
    SPatternView (*describe)(const HotelPatterns::CBasePattern& pattern) = nullptr;
};

// The table stays the caller's and must live while units do; null uninstalls.
void InstallUnitPatternOps(const SUnitPatternOps* ops);
const SUnitPatternOps* GetUnitPatternOps();

} // namespace HotelObjects
