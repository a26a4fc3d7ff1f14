#pragma once
// CLevelObjects: the level's world objects, owned by the level. It makes the scene objects of
// the scene layers by class name, hands out their run-time ids, keeps them in the object list
// (in load order, the active ones from GetFirstActiveObject on), in the id map (ascending id,
// the order every walk that must come out the same on every run takes), in the per-step update
// list, and in the typed lists the load collects: points of interest, scroll areas, ambient
// sounds, stations and the achievements' display spots. Besides it answers the questions asked
// of one object (is it in an active room, may the dog show it) and runs the operations on
// objects by id that the quests and the tutorial ask for.
//
// The objects reach the level through the back pointer they are given at their Init; the
// registry reaches the level for its rooms, settings, generator, inventory and emitters.
#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/base/Referenced.h"
#include "engine/core/text/String.h"
#include "engine/placefile/PlaceFileObject.h"
#include "game/level/GameObject.h"
#include "game/level/LevelConstants.h"

class CHotelLevel;
class CHotelPlaceObject;

class CLevelObjects
{
public:
    using IGameObject = HotelObjects::IGameObject;
    using CPlaceFileObject = Engine::Graphics::PlaceFile::CPlaceFileObject;
    using CPlaceFileLayer = Engine::Graphics::PlaceFile::CPlaceFileLayer;
    template <class T>
    using ref_ptr = Engine::ref_ptr<T>;
    using ObjectList = std::vector<ref_ptr<IGameObject>>;

    explicit CLevelObjects(CHotelLevel& level) : m_level(level) {}
    CLevelObjects(const CLevelObjects&) = delete;
    CLevelObjects& operator=(const CLevelObjects&) = delete;

    // ---- The registry ----
    // The next run-time id (the first is 100001): every object attached to the level takes
    // one, whether or not its scene object names an id of its own.
    int32_t NextObjectSerial() { return ++m_nextObjectId; }
    ref_ptr<IGameObject> GetObjectById(int32_t id) const;
    // Enters a made object: an achievement object is hidden and listed as an achievement;
    // any other is entered in the id map (a second object of the same id stops the load with
    // "Duplicate object ID: %i, %s, %s") and appended to the object list. With perStep a weak
    // reference joins the per-step update list.
    void RegisterObject(IGameObject* object, bool achievement, bool perStep);
    const ObjectList& GetObjects() const { return m_objects; }
    const std::map<int32_t, ref_ptr<IGameObject>>& GetObjectMap() const { return m_objectMap; }
    const std::vector<Engine::weak_ptr<IGameObject>>& GetUpdateList() const { return m_updateList; }
    // Objects before this index of the object list were made before the active layers and are
    // never updated per step.
    int32_t GetFirstActiveObject() const { return m_firstActiveObject; }
    const ObjectList& GetAchievements() const { return m_achievements; }
    const ObjectList& GetPointsOfInterest() const { return m_pointsOfInterest; }
    const ObjectList& GetScrollObjects() const { return m_scrollObjects; }
    const ObjectList& GetAmbientSounds() const { return m_ambientSounds; }
    const ObjectList& GetStations() const { return m_stations; }
    // The last id given to a special item (they count on from 20000).
    int32_t GetSpecialItemCounter() const { return m_specialItemId; }

    // ---- Building at the load, in this order ----
    // The scene objects of a layer (groups skipped), each made by its "Class" (a plain scene
    // object without one), set up, registered (with the per-step list when made by class) and
    // marked as a wall when the layer is the walls' layer; special items take the next special
    // id and are counted by kind in the log. An absent layer makes nothing.
    void CreateLayerObjects(CPlaceFileLayer* layer, bool achievements, bool walls);
    // The objects made so far are the inactive ones.
    void MarkFirstActiveObject() { m_firstActiveObject = int32_t(m_objects.size()); }
    // Every object of the object list gets its block set-up.
    void InitObjects();
    void LinkTeleportRooms();
    // The typed lists, each in the id map's order.
    void CollectPointsOfInterest();
    void CollectScrollObjects();
    // The ambient sounds, linked into one group per sample behind the group's first sound.
    void CollectAmbientSounds();
    void CollectStations();
    // Each object naming a parent scene object becomes its child, unless the parent is missing
    // or the link would close a cycle (both logged; the object stays on its own).
    void LinkChildObjects();
    // The achievements in the display spots' order, logged with their sprites.
    void SortAchievements();

    // ---- The step ----
    // The objects of the object list advance one step: only the active ones (from
    // GetFirstActiveObject on) in the update's step, every one while the stage-complete
    // presentation holds the rest of the update. Objects an update appends join this step.
    void UpdateObjects(double dt, double t, bool activeOnly);

    // ---- Release (the level's unload, in this order) ----
    // The typed lists of points of interest, stations and scroll areas.
    void ReleaseTypedLists();
    // Every object of the id map is told to let go; the map is emptied.
    void ShutdownObjects();
    // The object list, the update list, the ambient sounds and the achievements.
    void ReleaseObjects();

    // ---- Questions and operations on objects ----
    // Whether an active room lists the object among its objects.
    bool IsObjectInActiveRoom(const IGameObject* object) const;
    // Whether the dog may show the object with this id as a hint: it is visible, hoverable and
    // in an active room; placed: besides, its own place object's rectangle has its left and
    // top above 0. False for an id without object.
    bool IsObjectHintable(int32_t id) const;
    bool IsPlacedObjectHintable(int32_t id) const;
    // Takes the object out of its room's object list and puts it into the room of that id
    // (none when the level has no such room).
    void MoveObjectToRoom(IGameObject* object, int32_t roomId);
    // The loose pickable objects (an inventory type, shown, active, not a pick-up slave, not in
    // the inventory, in an active room) in ascending id.
    void CollectLooseItems(ObjectList& loose) const;
    // Picks up the first loose object with its flight; false when there is none.
    bool PickUpFirstVisibleItem();
    // The object made from the place object of that id restarts its sub-scene when it has one
    // and is shown or hidden; nothing for an id without object.
    void SetObjectVisibleByPlaceObject(int32_t id, bool visible);
    // The object of that id, when it is made from an emitter, starts or stops emitting (its
    // place emitter's emitting flag); an object with an emitter of its own goes to the
    // emitters' SetObjectEmittingById. Nothing for an id without object.
    void SetObjectEmitting(int32_t id, bool emitting);
    // The objects waiting for the key (first or second trigger), taken in id order before any
    // of them reacts, each told of it.
    void ApplyTriggerToObjects(int32_t key, const HotelObjects::STriggerContext* context);

    // ---- Orders and lookups the load and the world share ----
    // The object of that name in the layer (groups entered); null for an empty name.
    static CPlaceFileObject* FindLayerObjectByName(const char* name, CPlaceFileLayer* layer);
    // The ordering of wall masks and rooms: a before b when a's depth key is smaller.
    static bool CompareSortKeys(const CHotelPlaceObject& a, const CHotelPlaceObject& b);
    // The order of the achievement list: names that share what stands before their first '-'
    // compare by the number after it ("bone-2" before "bone-10"), then by a second number
    // after another '-' ("bone-3-1" before "bone-3-2"); anything else compares as plain text.
    static bool NaturalNameLess(const Engine::CString& a, const Engine::CString& b);

private:
    // A scene object made by its class name; fromClass tells whether it named one.
    ref_ptr<IGameObject> CreateSceneObject(CPlaceFileObject& placeObject, bool& fromClass);

    CHotelLevel& m_level;
    ObjectList m_objects;
    int32_t m_firstActiveObject = 0;
    std::map<int32_t, ref_ptr<IGameObject>> m_objectMap;
    std::vector<Engine::weak_ptr<IGameObject>> m_updateList;
    int32_t m_nextObjectId = HotelLevel::kFirstRuntimeObjectId;
    int32_t m_specialItemId = HotelLevel::kFirstSpecialItemId;
    ObjectList m_pointsOfInterest;
    ObjectList m_scrollObjects;
    ObjectList m_ambientSounds;
    ObjectList m_stations;
    ObjectList m_achievements;
};
