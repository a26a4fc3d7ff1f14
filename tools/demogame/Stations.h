#pragma once
// The charge stations and points of interest of a level file: a station is a scene object of
// the layer "ObjectsActive" (so that the level updates it) with its need and charge settings,
// and a place for each of its stand cells (control points of its "Location" companion); a
// point of interest is an invisible object of the layer "POI" with its weight. The demo hotel
// and the game's tests write them the same way.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/demogame/Level.h"

namespace DemoGame {

struct SStationSpec
{
    std::string name;
    std::string className = "HotelObjects::CHotelStation";
    int32_t id = 0;
    // The cell the object stands on (bottom centre), and its size in pixels.
    CPlaceBuilder::SPoint cell;
    float width = 60.0f;
    float height = 60.0f;
    // A picture of "spr/objects.spr", none for an area.
    const char* sprite = nullptr;
    // -1: no need (the property is left out).
    int32_t need = -1;
    // The cells units charge on; none: the station has no places.
    std::vector<CPlaceBuilder::SPoint> places;
    // Each written only when set (a negative charge speed or state means "leave it out").
    float chargeSpeed = -1.0f;
    float minChargeTime = -1.0f;
    int32_t forceUnitState = -1;
    bool chips = false;
    float overchargeMin = -1.0f;
    float overchargeMax = -1.0f;
};

PlaceSDK::CPlaceSpriteObject* AddStation(CLevelBuilder& level, const SStationSpec& spec);

// A point of interest on the cell; with a trigger key (not -1) it is usable once the key fires.
PlaceSDK::CPlaceSpriteObject* AddPointOfInterest(CLevelBuilder& level, const std::string& name, int32_t id,
                                                 CPlaceBuilder::SPoint cell, int32_t weight, bool dog,
                                                 int32_t trigger = -1);

// The hotel's stations (the armchair to rest, the fridge to eat) and its points of interest.
void AddHotelStations(CLevelBuilder& level);

} // namespace DemoGame
