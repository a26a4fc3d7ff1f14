#include "game/units/UnitPatternLink.h"

namespace HotelObjects {

namespace {

const SUnitPatternOps* g_patternOps = nullptr;

} // namespace

void InstallUnitPatternOps(const SUnitPatternOps* ops) { g_patternOps = ops; }

const SUnitPatternOps* GetUnitPatternOps() { return g_patternOps; }

} // namespace HotelObjects
