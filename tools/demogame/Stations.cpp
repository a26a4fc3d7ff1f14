#include "tools/demogame/Stations.h"

namespace DemoGame {

namespace {

using SPoint = CPlaceBuilder::SPoint;

// The centre of a cell in world pixels.
SPoint CentreOf(float cx, float cy) { return CellToWorld(cx + 0.5f, cy + 0.5f); }

} // namespace

PlaceSDK::CPlaceSpriteObject* AddStation(CLevelBuilder& level, const SStationSpec& spec)
{
    const SPoint foot = CentreOf(spec.cell.x, spec.cell.y);
    PlaceSDK::CPlaceSpriteObject* station = level.Object("ObjectsActive", spec.name, spec.className, spec.id, foot.x,
                                                         foot.y, spec.width, spec.height, spec.sprite);
    if (spec.need >= 0)
        level.Int(station, "Need", spec.need);
    if (spec.chargeSpeed >= 0.0f)
        level.Float(station, "ChargeSpeed", spec.chargeSpeed);
    if (spec.minChargeTime >= 0.0f)
        level.Float(station, "MinChargeTime", spec.minChargeTime);
    if (spec.forceUnitState >= 0)
        level.Int(station, "ForceUnitState", spec.forceUnitState);
    if (spec.chips)
        level.Bool(station, "ChipsStation", true);
    if (spec.overchargeMin >= 0.0f)
        level.Float(station, "OverchargeTimeMin", spec.overchargeMin);
    if (spec.overchargeMax >= 0.0f)
        level.Float(station, "OverchargeTimeMax", spec.overchargeMax);
    // The use area under the station; its control points are the places.
    PlaceSDK::CPlaceSpriteObject* area =
        level.Area(level.Layer("Location"), spec.name, foot.x - 24.0f, foot.y - 12.0f, 48.0f, 24.0f);
    for (size_t i = 0; i < spec.places.size(); ++i) {
        const SPoint point = CentreOf(spec.places[i].x, spec.places[i].y);
        const std::string property = i == 0 ? "Control" : "Control" + std::to_string(i);
        level.WorldControlPoint(area, property.c_str(), point.x, point.y);
    }
    return station;
}

PlaceSDK::CPlaceSpriteObject* AddPointOfInterest(CLevelBuilder& level, const std::string& name, int32_t id,
                                                 SPoint cell, int32_t weight, bool dog, int32_t trigger)
{
    const SPoint at = CentreOf(cell.x, cell.y);
    PlaceSDK::CPlaceSpriteObject* point =
        level.Object("POI", name, "HotelObjects::CHotelPOI", id, at.x, at.y, 48.0f, 24.0f);
    level.Int(point, "freq", weight);
    level.Bool(point, "Dog", dog);
    if (trigger != -1)
        level.Int(point, "trigger", trigger);
    return point;
}

void AddHotelStations(CLevelBuilder& level)
{
    using namespace HotelIds;
    // The armchair by the lobby's fire: two guests rest there, a full rest takes 40 seconds
    // and at least 6, and a guest may doze on for a few seconds more.
    SStationSpec armchair;
    armchair.name = "armchair";
    armchair.id = kArmchair;
    armchair.cell = {129, 133};
    armchair.width = 90.0f;
    armchair.height = 90.0f;
    armchair.sprite = "armchair";
    armchair.need = 1;
    armchair.places = {{130, 135}, {127, 135}};
    armchair.chargeSpeed = 40.0f;
    armchair.minChargeTime = 6.0f;
    armchair.overchargeMin = 2.0f;
    armchair.overchargeMax = 5.0f;
    AddStation(level, armchair);
    // The kitchen's fridge: one guest at a time eats, a full meal takes 25 seconds.
    SStationSpec fridge;
    fridge.name = "fridge";
    fridge.className = "HotelObjects::CHotelRefregiratorStation";
    fridge.id = kFridge;
    fridge.cell = {156, 146};
    fridge.width = 80.0f;
    fridge.height = 140.0f;
    fridge.sprite = "fridge";
    fridge.need = 0;
    fridge.places = {{158, 148}};
    fridge.chargeSpeed = 25.0f;
    fridge.minChargeTime = 3.0f;
    // Full, a guest lingers at the open fridge a few seconds more.
    fridge.overchargeMin = 4.0f;
    fridge.overchargeMax = 6.0f;
    AddStation(level, fridge);
    // Where a bag of crisps sends a guest who is full: a chips station, so the guest eats where
    // it stands, for a few seconds; inactive, so no click and no idle guest chooses it.
    SStationSpec snack;
    snack.name = "snack-station";
    snack.className = "HotelObjects::CHotelInactiveStation";
    snack.id = kSnackStation;
    snack.cell = {160, 150};
    snack.need = 0;
    snack.places = {{160, 151}};
    snack.chargeSpeed = 30.0f;
    snack.minChargeTime = 4.0f;
    snack.chips = true;
    AddStation(level, snack);

    // Where idle guests and the dog wander: the lobby, the corridor, the dog's rug, and the
    // library's reading corner once the library opens.
    const struct
    {
        SPoint cell;
        int32_t weight;
        bool dog;
        int32_t trigger;
    } points[] = {{{126, 124}, 100, false, -1},
                  {{160, 132}, 50, false, -1},
                  {{134, 140}, 100, true, -1},
                  {{132, 108}, 80, false, kLibraryKey}};
    for (int32_t i = 0; i < 4; ++i)
        AddPointOfInterest(level, "poi-" + std::to_string(i + 1), kFirstPOI + i, points[i].cell, points[i].weight,
                           points[i].dog, points[i].trigger);
}

} // namespace DemoGame
