// The teleport command: the unit enters the teleport at one end, fades out, is put at the
// other end and fades in. The two ends are the teleport's first two control points (world
// pixels).
#include "engine/core/io/Log.h"
#include "game/level/HotelLevel.h"
#include "game/shell/HotelGameApplication.h"
#include "game/level/HotelUnit.h"
#include "game/level/UnitCommands.h"
#include "game/level/UnitPatterns.h"
#include "game/level/WorldConstants.h"

using HotelObjects::CHotelUnit;

namespace HotelCommands {

namespace {

constexpr const char* kTeleportTime = "UNIT_TELEPORT_TIME";
constexpr const char* kNoSecondEnd = "HotelCommands::CTeleport::Start(...) : FAILED : teleport %d has %d ends, not 2";

} // namespace

CTeleport::CTeleport(HotelObjects::CHotelTeleport* target, int32_t endIndex) : teleport(target), end(endIndex) {}

CTeleport::~CTeleport() = default;

void CTeleport::Start()
{
    // A teleport command at the teleport the unit was sent to.
    kind = kTeleportCommandKind;
    const Engine::ref_ptr<CHotelUnit> unit = GetUnit();
    CHotelLevel* level = unit ? unit->level : nullptr;
    if (!level || !teleport) {
        endedAtStart = 1;
        return;
    }
    const int32_t bitIndex = unit->id - HotelObjects::kUnitMaskBase;
    const int32_t bit = bitIndex >= 0 && bitIndex < 31 ? 1 << bitIndex : 0;
    unit->state = HotelObjects::kUnitStanding;
    elapsed = 0.0f;
    moved = 0;
    // How long the ride takes.
    duration = level->Resources().GetFloatSetting(kTeleportTime);
    // Not for this unit.
    if ((teleport->unitMask & bit) == 0) {
        // A teleport without an error text refuses silently (an empty key is no text).
        if (!teleport->errorMessage.IsEmpty())
            level->ShowMessageWindow(
                level->PointerInput().ShowQuestFail(GetHotelLocale()->FindString(teleport->errorMessage.c_str())));
        endedAtStart = 1;
        return;
    }
    // A teleport needs a way out: without a second end the unit would be put nowhere.
    if (teleport->controlPoints.size() < 2 || end < 0 || end > 1) {
        CLog::Get().WriteLine(kNoSecondEnd, int(teleport->id), int(teleport->controlPoints.size()));
        endedAtStart = 1;
    }
}

bool CTeleport::Update(double dt, double /*time*/)
{
    // The wait before the ride runs down.
    if (timer > 0.0f)
        timer -= float(dt);
    const Engine::ref_ptr<CHotelUnit> unit = GetUnit();
    if (!unit || !teleport)
        return false;
    // The question first.
    if (firstUpdate) {
        firstUpdate = 0;
        if (teleport->askBeforeUse) {
            waitingForAnswer = 1;
            unit->Balloon().questionShow = 1;
            unit->Balloon().questionWait = 1;
            unit->Balloon().questionText = teleport->GetQuestion(end);
            return true;
        }
    }
    // A yes lets the unit go; a no aborts the whole order from the level's side.
    if (teleport->askBeforeUse && waitingForAnswer) {
        if (owner && owner->answeredYes)
            waitingForAnswer = 0;
        return true;
    }
    // Fading out over the first half, in over the second; a duration of 0 goes at once.
    elapsed += float(dt);
    const float half = duration * 0.5f;
    float opacity = 1.0f;
    bool done = false;
    if (elapsed < half) {
        opacity = 1.0f - elapsed / half;
    } else if (elapsed < duration) {
        MoveToOtherEnd(*unit);
        opacity = (elapsed - half) / half;
    } else {
        MoveToOtherEnd(*unit);
        teleport->OnTeleported();
        done = true;
    }
    unit->state = HotelObjects::kUnitStanding;
    unit->alpha = opacity;
    return !done;
}

void CTeleport::MoveToOtherEnd(CHotelUnit& unit)
{
    if (moved || !unit.level || teleport->controlPoints.size() < 2)
        return;
    moved = 1;
    const Engine::Geometry::CPoint& point = teleport->controlPoints[size_t(1 - end)];
    unit.position = unit.level->Navigation().WorldToCell(float(point.x), float(point.y));
}

} // namespace HotelCommands
