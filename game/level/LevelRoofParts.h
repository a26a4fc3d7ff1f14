#pragma once
// CLevelRoofParts: the level's roof parts (see LevelRoofParts.cpp), the pictures that cover a
// room until its trigger fades them out. Roof parts are no level objects: this list owns them,
// sorted by their depth, from the load to the unload; it steps them, finds them by id and lets
// the textures of faded roofs go. It reaches the level it is made with only to hand it to the
// roof parts it makes (they draw at its offset and ask it for the loading pass).
#include <cstdint>
#include <vector>

#include "engine/core/base/Referenced.h"
#include "engine/placefile/PlaceFile.h"
#include "game/level/RoofPart.h"

class CHotelLevel;

class CLevelRoofParts
{
public:
    explicit CLevelRoofParts(CHotelLevel& level) : m_level(level) {}
    CLevelRoofParts(const CLevelRoofParts&) = delete;
    CLevelRoofParts& operator=(const CLevelRoofParts&) = delete;

    // One roof part per sprite object of the layer (groups skipped), sorted by depth, the
    // first of equal depths first. An object that is no sprite stops the load with
    // "Roof part don't have sprite: %s".
    void Load(Engine::Graphics::PlaceFile::CPlaceFileLayer* layer);
    // Each roof part shut down, the list emptied.
    void Unload();
    // In their sorted order.
    const std::vector<Engine::ref_ptr<HotelObjects::CHotelRoofPart>>& GetParts() const { return m_parts; }
    // The roof part of that id; null when none.
    HotelObjects::CHotelRoofPart* Find(int32_t id) const;
    // Each roof part advances one step (the visible and active ones fade when triggered).
    void Step(double dt, double t);
    // The roof pictures' textures: every roof part's picture marked not needed, then the
    // pictures of the roof parts that show or keep their picture marked needed again; atlas
    // pages that other pictures use keep their flag.
    void RefreshSprites();

private:
    CHotelLevel& m_level;
    std::vector<Engine::ref_ptr<HotelObjects::CHotelRoofPart>> m_parts;
};
