#pragma once
// CLevelAchievements: the achievements' flights and the fireworks (see LevelAchievements.cpp).
// A collected special item flies to its display spot (the "AchievAnim" objects the level
// keeps, hidden at load and shown one by one per kind as items of the kind are collected);
// bones count for the dog's hints instead, firewood flies into the fireplace. The fireworks
// celebrate a completed objective while the objective display runs. It owns the flights in the
// air, the sub-scenes the spots have started and the collected counts (saved with the
// level); the spots themselves are the level's.
#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/base/Referenced.h"
#include "game/level/GameObject.h"

class CHotelLevel;
class CHotelFlyAchievObject;

class CLevelAchievements
{
public:
    using IGameObject = HotelObjects::IGameObject;

    explicit CLevelAchievements(CHotelLevel& level);
    ~CLevelAchievements();
    CLevelAchievements(const CLevelAchievements&) = delete;
    CLevelAchievements& operator=(const CLevelAchievements&) = delete;

    // A unit has picked up a special item (already hidden by the pick-up): its sound, the fun
    // bonus of the selected unit, the collected count and the flight to where it shows.
    void OnSpecialItemPicked(IGameObject* item);
    // The next display spot of the kind in sorted order (null when every spot of the kind is
    // taken); the kind's collected count goes up by one either way.
    IGameObject* TakeNextSpot(int32_t kind);
    // The spot is shown, and its sub-scene of the level's scene file (named like the spot) is
    // started once.
    void ShowSpot(IGameObject* spot);
    // After a saved game was read: each kind but firewood shows as many spots as were collected
    // of it (spots already shown count), so a second run changes nothing.
    void RestoreSpots();
    // Every display spot of firewood (kind 9) shown or hidden.
    void SetFirewoodSpotsVisible(bool visible);
    // The order of the display spots (the natural-name order of CLevelObjects::NaturalNameLess).
    static bool CompareSpots(const IGameObject& a, const IGameObject& b);
    // Advances the fireworks clock (the objective presentation's) by dt; each period boundary
    // crossed launches a firework, with its sound while the decay has not silenced it.
    void UpdateFireworks(double dt);
    // One step of the level: the flights advance; a landed one shows its spot (firewood lights
    // the fireplace) and is dropped.
    void UpdateFlights(double t, double dt);
    // The fire as it will be once the firewood still flying to the fireplace has landed: the
    // saved game holds no flights, and the logs in the air are already counted as collected.
    void GetSettledFirewood(bool& burning, float& timeLeft) const;
    // The flights over the world, in the level's draw.
    void DrawFlights();
    const std::vector<Engine::ref_ptr<CHotelFlyAchievObject>>& GetFlights() const { return m_flights; }
    // The scene a spot has started (-1 none).
    int32_t GetSpotScene(const IGameObject* spot) const;
    // The level unloads: no flight and no started scene is kept.
    void Clear();
    // Achievement kind -> how many of that kind were collected (saved).
    std::map<int32_t, int32_t> achievementsCollected;

private:
    CHotelLevel& m_level;
    std::vector<Engine::ref_ptr<CHotelFlyAchievObject>> m_flights;
    std::map<const IGameObject*, int32_t> m_spotScenes;
};
