// The level's world objects: their making from the scene layers, the registry and its lists,
// and the operations on objects by id.
#include "game/level/LevelObjects.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>

#include "engine/core/base/Exception.h"
#include "engine/core/io/Log.h"
#include "engine/place/PlaceObject.h"
#include "engine/place/PlaceSprites.h"
#include "engine/reflection/Reflection.h"
#include "game/level/GamePlaceObject.h"
#include "game/level/HotelInventory.h"
#include "game/level/HotelLevel.h"
#include "game/level/HotelRoom.h"
#include "game/level/LevelLayers.h"
#include "game/level/PlaceProperties.h"
#include "game/level/SceneObjects.h"
#include "game/level/SimpleObjects.h"
#include "game/level/StableSort.h"
#include "game/level/WorldConstants.h"

using namespace HotelLevel;
using Engine::CString;
using HotelObjects::CGamePlaceObject;
using HotelObjects::IGameObject;

namespace {

bool IsGroup(const CLevelObjects::CPlaceFileObject& object) { return object.GetKind() == PlaceSDK::kPlaceGroup; }

// A decimal number at the position (at least one digit); the position moves past it.
bool ParseNumber(const char* text, size_t& position, long& value)
{
    // Neither the position nor the value changes when no digit stands here. The cast keeps isdigit
    // defined for bytes above 127, which a signed char would pass as negative numbers. The closing
    // zero of the string is no digit, so the scan cannot run past the end.
    if (!std::isdigit(static_cast<unsigned char>(text[position])))
        return false;
    value = 0;
    while (std::isdigit(static_cast<unsigned char>(text[position]))) {
        // Saturates: names with absurdly long numbers still compare, by their first digits.
        if (value < 100000000L)
            value = value * 10 + (text[position] - '0');
        // The position moves on even when the digit is dropped, so the caller lands behind the
        // whole number. "1234567890123" gives 123456789: after eight digits the value is still
        // below the limit and takes a ninth, then stays. The largest result, 999999999, fits a
        // 32-bit long.
        ++position;
    }
    return true;
}

} // namespace

// ---- The registry ----

Engine::ref_ptr<IGameObject> CLevelObjects::GetObjectById(int32_t id) const
{
    // A find instead of the index operator, which would enter an empty handle for each unknown id
    // and so put nulls into every walk over the map.
    auto found = m_objectMap.find(id);
    return found == m_objectMap.end() ? ref_ptr<IGameObject>() : found->second;
}

void CLevelObjects::RegisterObject(IGameObject* object, bool achievement, bool perStep)
{
    ref_ptr<IGameObject> held(object);
    if (achievement) {
        // An achievement enters neither the id map nor the object list. GetObjectById cannot find
        // it, the walks over those two containers pass it by, and its id is not tested for
        // duplicates.
        object->SetVisible(false, true);
        m_achievements.push_back(held);
    } else {
        // The test comes before either container changes, so a duplicate leaves the map and the
        // list as they were when the exception is thrown.
        auto found = m_objectMap.find(object->id);
        if (found != m_objectMap.end())
            throw Engine::CException(kDuplicateObjectId, object->id, object->GetName().c_str(),
                                     found->second->GetName().c_str());
        m_objectMap[object->id] = held;
        m_objects.push_back(held);
    }
    // This stands outside both branches, so an achievement made by class joins the update list
    // too. The reference is weak: the list does not keep an object alive, and a reader must lock
    // each entry and expect null.
    if (perStep)
        m_updateList.emplace_back(object);
}

// ---- Building ----

Engine::ref_ptr<IGameObject> CLevelObjects::CreateSceneObject(CPlaceFileObject& placeObject, bool& fromClass)
{
    using Engine::Reflection::CReflectionRegistry;
    CString className;
    // The flag does double duty: it selects the plain object here, and CreateLayerObjects passes
    // it on as perStep when it registers the object.
    fromClass = HotelObjects::ReadString(placeObject, kPropClass, className);
    if (!fromClass)
        return ref_ptr<IGameObject>(new CGamePlaceObject);

    const char* objectName = placeObject.GetName().c_str();
    CReflectionRegistry* registry = CReflectionRegistry::GetInstance();
    const Engine::Reflection::CType* type = registry->FindTypeByName(className);
    if (!type)
        throw Engine::CException("CHotelLevel::CreateLayerObjects(...) : FAILED : Class '%s' of object '%s' is not "
                                 "registered",
                                 className.c_str(), objectName);
    // The type is tested before anything is created, so a registered class of another family is
    // never instantiated. The id comparison admits IGameObject itself, next to the classes derived
    // from it.
    const Engine::Reflection::CType* gameObject = registry->FindType(Engine::GetClassDesc<IGameObject>());
    if (type->GetClassDesc()->id != gameObject->GetClassDesc()->id && !type->IsDerivedFrom(gameObject))
        throw Engine::CException("CHotelLevel::CreateLayerObjects(...) : FAILED : Class '%s' of object '%s' is not "
                                 "a game object",
                                 className.c_str(), objectName);
    Engine::Reflection::CValue created;
    try {
        // The empty value list means that the class has to be creatable without arguments.
        created = type->CreateInstance(Engine::Reflection::CValueList());
    } catch (const Engine::Reflection::CCreateInstanceException& error) {
        // The reflection error knows nothing of the scene, so it is rethrown with the class and
        // the object's name to let the faulty scene entry be found.
        throw Engine::CException("CHotelLevel::CreateLayerObjects(...) : FAILED : Can't create class '%s' of object "
                                 "'%s' (%s)",
                                 className.c_str(), objectName, error.what());
    }
    // The new object's count starts at 0: this handle takes it over.
    return ref_ptr<IGameObject>(created.CastToClass<IGameObject>());
}

void CLevelObjects::CreateLayerObjects(CPlaceFileLayer* layer, bool achievements, bool walls)
{
    // Counted afresh for each call, so the log lines speak of one layer. The ordered map makes
    // them come out by ascending type.
    std::map<int32_t, int32_t> specialCounts;
    for (CPlaceFileObject* placeObject : LayerObjects(layer)) {
        if (IsGroup(*placeObject))
            continue;
        bool fromClass = false;
        ref_ptr<IGameObject> object = CreateSceneObject(*placeObject, fromClass);
        const float hintPeriod = m_level.Resources().GetFloatSetting(kActiveObjectHintVulkTime);
        // Registration has to stay the last step of this block, because RegisterObject files the
        // object under the id it carries at that moment.
        object->Init(&m_level, placeObject);
        object->OnPostCreate();
        object->timerPeriod = hintPeriod;
        object->wall = walls ? 1 : 0;
        // A random share of the period, from 0 up to the whole of it, so that the objects'
        // countdowns do not all run out together. With a period of 8 and a draw of 2147483647 the
        // countdown starts at about 4.
        object->timerCountdown = hintPeriod * float(double(m_level.GetRandom().Next()) / 4294967295.0);
        if (object->IsSpecialItem()) {
            // Replaces whatever id the object had, and must do so before registration. The counter
            // is a member, so numbering continues from one layer to the next and two special items
            // never share an id.
            object->id = ++m_specialItemId;
            const auto* special = Engine::DynamicCast<HotelObjects::CSpecialItem>(object.Get());
            // An object that calls itself special but is no CSpecialItem is counted under type 0.
            ++specialCounts[special ? special->specialType : 0];
        }
        RegisterObject(object.Get(), achievements, fromClass);
    }
    for (const auto& [type, count] : specialCounts) {
        // The range test guards the table access; a type outside it is still logged with its
        // number.
        const char* name = type >= 0 && type < kSpecialItemTypeCount ? kSpecialItemNames[type] : "UNKNOWN";
        CLog::Get().WriteLine(kSpecialItemLine, name, type, count);
    }
}

void CLevelObjects::InitObjects()
{
    // The loop uses iterators, unlike UpdateObjects, so a PostCreate must not add objects to the
    // list: growth could move its storage under the loop.
    for (const ref_ptr<IGameObject>& object : m_objects)
        object->PostCreate(&m_level);
}

void CLevelObjects::LinkTeleportRooms()
{
    // The flag is a cheap filter; the cast then confirms the class before the call. A flagged
    // object of another class is passed over silently.
    for (const auto& [id, object] : m_objectMap)
        if (object->flagWord & HotelObjects::kFlagTeleport)
            if (auto* teleport = Engine::DynamicCast<HotelObjects::CHotelTeleport>(object.Get()))
                teleport->FindEndRooms();
}

void CLevelObjects::CollectPointsOfInterest()
{
    // Appends without clearing, as the other Collect methods do, so a second call without a
    // release in between would list the objects twice.
    for (const auto& [id, object] : m_objectMap)
        if (object->flagWord & HotelObjects::kFlagPointOfInterest)
            m_pointsOfInterest.push_back(object);
}

void CLevelObjects::CollectScrollObjects()
{
    for (const auto& [id, object] : m_objectMap)
        if (object->flagWord & HotelObjects::kFlagScrollObject)
            m_scrollObjects.push_back(object);
}

void CLevelObjects::CollectAmbientSounds()
{
    for (const auto& [id, object] : m_objectMap)
        if (object->flagWord & HotelObjects::kFlagAmbientSound)
            m_ambientSounds.push_back(object);
    // One voice per sample: every later sound of a name is linked in right behind the
    // first one, which alone plays, at the loudest volume of its group.
    std::map<CString, CAmbientSoundSource*> leaders;
    // The list is in ascending id, so the sound with the lowest id leads its group. The map keeps
    // plain addresses, which hold because the list owns a reference to each object.
    for (const ref_ptr<IGameObject>& object : m_ambientSounds) {
        auto* ambient = Engine::DynamicCast<HotelObjects::CHotelAmbientSound>(object.Get());
        // Such an object stays in the list but joins no group.
        if (!ambient)
            continue;
        CAmbientSoundSource& sound = ambient->sound;
        auto found = leaders.find(sound.sample);
        if (found == leaders.end()) {
            sound.head = true;
            leaders.emplace(sound.sample, &sound);
        } else {
            sound.head = false;
            // Inserting right behind the head needs no walk to the chain's end. With ids 5, 8 and
            // 9 on one sample, 5 leads; 8 gives 5, 8; then 9 gives 5, 9, 8. The new sound must
            // take over the old next before the head is redirected, or the rest of the chain is
            // lost.
            sound.next = found->second->next;
            found->second->next = &sound;
        }
    }
}

void CLevelObjects::CollectStations()
{
    for (const auto& [id, object] : m_objectMap)
        if (object->flagWord & HotelObjects::kFlagStation)
            m_stations.push_back(object);
}

void CLevelObjects::LinkChildObjects()
{
    for (const ref_ptr<IGameObject>& object : m_objects) {
        // -1 stands for no parent.
        if (object->parentId == -1)
            continue;
        auto* child = Engine::DynamicCast<CGamePlaceObject>(object.Get());
        // The handle returned by the lookup ends with this statement; the plain pointer stays good
        // because the id map holds its own reference.
        auto* parent = Engine::DynamicCast<CGamePlaceObject>(GetObjectById(object->parentId).Get());
        if (!child || !parent) {
            CLog::Get().WriteLine("CHotelLevel::LinkChildObjects() : Object '%s' names the parent %d, which is no "
                                  "scene object of the level; it stays on its own",
                                  object->GetName().c_str(), object->parentId);
            continue;
        }
        // A parent chain that comes back to the child would never end when it is walked.
        bool cycle = false;
        // The walk starts at the parent itself, so an object naming itself is caught too. If 10
        // names 11, 11 names 12 and 12 names 10, the first two links are made; for 12 the walk
        // goes 10, 11, 12 and meets the child, so only that last link is refused. The walk ends
        // because every link made earlier passed this same test.
        for (ref_ptr<CGamePlaceObject> up(parent); up; up = up->GetParent())
            if (up.Get() == child) {
                cycle = true;
                break;
            }
        if (cycle) {
            CLog::Get().WriteLine("CHotelLevel::LinkChildObjects() : Object '%s' would be its own ancestor through "
                                  "its parent %d; it stays on its own",
                                  object->GetName().c_str(), object->parentId);
            continue;
        }
        parent->AddChild(child);
    }
}

void CLevelObjects::SortAchievements()
{
    // The sort is stable, so achievements that compare equal keep the order in which they were
    // registered.
    StableMergeSort(m_achievements, [](const ref_ptr<IGameObject>& a, const ref_ptr<IGameObject>& b) {
        return CLevelAchievements::CompareSpots(*a, *b);
    });
    CLog& log = CLog::Get();
    log.BeginSection(kSortedAchievements);
    for (const ref_ptr<IGameObject>& achievement : m_achievements) {
        // Stays empty when any step below fails, so each achievement still gets its log line, then
        // without a sprite name.
        CString sprite;
        if (const auto* place = Engine::DynamicCast<HotelObjects::CGamePlaceObject>(achievement.Get()))
            if (CPlaceFileObject* object = place->GetMainLink().GetObject())
                if (const auto* model = Engine::DynamicCast<PlaceSDK::CPlaceSpriteObject>(object->GetObject()))
                    if (model->GetKind() == PlaceSDK::kPlaceSprite && model->GetSprite())
                        sprite = model->GetSprite()->GetName();
        log.WriteLine("%s %s", achievement->GetName().c_str(), sprite.c_str());
    }
    log.EndSection();
}

// ---- The step ----

void CLevelObjects::UpdateObjects(double dt, double t, bool activeOnly)
{
    // Indexing, not iterators: an object's update may append run-time objects to the list.
    for (size_t i = activeOnly ? size_t(std::max(m_firstActiveObject, 0)) : 0; i < m_objects.size(); ++i) {
        // A copy of the handle, not a reference into the vector: an append during the update may
        // move the storage, and the copy also keeps the object alive until its update returns.
        const ref_ptr<IGameObject> object = m_objects[i];
        object->Update(dt, t);
    }
}

// ---- Release ----

void CLevelObjects::ReleaseTypedLists()
{
    // Only these lists' references go; the objects live on in the id map and the object list,
    // which the later release steps still need.
    m_pointsOfInterest.clear();
    m_stations.clear();
    m_scrollObjects.clear();
}

void CLevelObjects::ShutdownObjects()
{
    // Lookups by id still work while the objects shut down, and the object list keeps them alive
    // when the map is emptied. Shutdown must not enter or remove map entries, since the loop
    // stands on them. Achievements are not in the map and get no call here.
    for (auto& [id, object] : m_objectMap)
        object->Shutdown();
    m_objectMap.clear();
}

void CLevelObjects::ReleaseObjects()
{
    // The id counters are not reset, so objects made later by this registry get new ids.
    m_objects.clear();
    m_updateList.clear();
    m_ambientSounds.clear();
    m_achievements.clear();
}

// ---- Questions and operations on objects ----

bool CLevelObjects::IsObjectInActiveRoom(const IGameObject* object) const
{
    // Membership is read from the rooms' own lists, not from the object's room pointer, at the
    // cost of asking each active room in turn.
    for (const std::unique_ptr<CHotelRoom>& room : m_level.Rooms().GetRooms())
        if (room->active && room->ContainsObject(object))
            return true;
    return false;
}

bool CLevelObjects::IsObjectHintable(int32_t id) const
{
    const ref_ptr<IGameObject> object = GetObjectById(id);
    // The null test has to come first; the walk over the rooms, the dearest test, runs only when
    // the others have passed.
    return object && object->IsVisible() && object->IsHoverable() && IsObjectInActiveRoom(object.Get());
}

bool CLevelObjects::IsPlacedObjectHintable(int32_t id) const
{
    if (!IsObjectHintable(id))
        return false;
    const auto* place = Engine::DynamicCast<HotelObjects::CGamePlaceObject>(GetObjectById(id).Get());
    // Both comparisons are strict: a rectangle with left 0 and top 120 does not count as placed.
    return place && place->GetMainLink().GetRect().left > 0 && place->GetMainLink().GetRect().top > 0;
}

void CLevelObjects::MoveObjectToRoom(IGameObject* object, int32_t roomId)
{
    // The object leaves its old room before the new one is looked up, so with an unknown room id
    // it ends in no room's list. The caller must pass an object; null is not tested.
    if (object->room)
        object->room->RemoveObject(object);
    if (CHotelRoom* room = m_level.Rooms().FindRoom(roomId))
        room->AddObject(object);
}

void CLevelObjects::CollectLooseItems(ObjectList& loose) const
{
    loose.clear();
    const CHotelInventory* inventory = m_level.GetInventory();
    for (const auto& [id, object] : m_objectMap) {
        if (!object || object->GetRefCount() == 0 || object->inventoryType == 0 ||
            !Engine::DynamicCast<HotelObjects::CGamePlaceObject>(object.Get()))
            continue;
        // A slave is picked up with its master, never by itself.
        if (Engine::DynamicCast<HotelObjects::CHotelPickupSlaveObject>(object.Get()))
            continue;
        if (!object->IsVisible() || !object->isActive)
            continue;
        // Without an inventory this test is skipped and nothing is held back by it.
        if (inventory && inventory->Contains(object.Get()))
            continue;
        if (IsObjectInActiveRoom(object.Get()))
            loose.push_back(object);
    }
}

bool CLevelObjects::PickUpFirstVisibleItem()
{
    ObjectList loose;
    CollectLooseItems(loose);
    if (loose.empty())
        return false;
    // The list is in ascending id, so the front is the loose item with the lowest id. The list's
    // handle also keeps the item alive during the pick-up.
    auto* item = Engine::DynamicCast<HotelObjects::CGamePlaceObject>(loose.front().Get());
    if (!item)
        return false;
    item->PickUp(true, nullptr, false);
    return true;
}

void CLevelObjects::SetObjectVisibleByPlaceObject(int32_t id, bool visible)
{
    ref_ptr<IGameObject> object = GetObjectById(id);
    if (!object)
        return;
    // The restart happens on hiding as well as on showing; the visibility itself is left to the
    // emitters' call below.
    if (auto* place = Engine::DynamicCast<HotelObjects::CGamePlaceObject>(object.Get()))
        place->RestartSubscene();
    m_level.Emitters().SetObjectVisibleById(id, visible);
}

void CLevelObjects::SetObjectEmitting(int32_t id, bool emitting)
{
    ref_ptr<IGameObject> object = GetObjectById(id);
    auto* place = object ? Engine::DynamicCast<HotelObjects::CGamePlaceObject>(object.Get()) : nullptr;
    if (!place)
        return;
    if (place->emitterObject) {
        // The emitters of the object's place objects (its main one and its "on" one).
        for (const CHotelPlaceObject* link : {&place->GetMainLink(), &place->GetOnLink()}) {
            // A link may be without a place object, and an emitter without an instance, so both
            // are tested. The kind test is what makes the static cast to the emitter's type valid.
            CPlaceFileObject* placeObject = link->GetObject();
            if (placeObject && placeObject->GetKind() == PlaceSDK::kPlaceEmitter)
                if (PlaceSDK::CPlaceEmitterInstance* instance =
                        static_cast<PlaceSDK::CPlaceVulkObject*>(placeObject->GetObject())->GetInstance())
                    instance->emitting = emitting;
        }
        // An object made from an emitter ends here, even if no instance was found, and never
        // reaches the lookup by id below.
        return;
    }
    m_level.Emitters().SetObjectEmittingById(id, emitting);
}

void CLevelObjects::ApplyTriggerToObjects(int32_t key, const HotelObjects::STriggerContext* context)
{
    // Collected first because a reaction may change triggers or the id map, which would upset a
    // walk in progress. The handles keep each waiting object alive until its turn.
    ObjectList waiting;
    for (const auto& [id, object] : m_objectMap)
        if (object->trigger == key || object->trigger2 == key)
            waiting.push_back(object);
    for (const ref_ptr<IGameObject>& object : waiting) {
        // The key is compared again at the object's turn: one whose trigger an earlier reaction
        // changed is skipped, and one that began waiting meanwhile is not told. An object with the
        // key in both places gets both calls, the second only if trigger2 still matches after the
        // first.
        if (object->trigger == key)
            object->OnTrigger(context);
        if (object->trigger2 == key)
            object->OnTrigger2(context);
    }
}

// ---- Orders and lookups ----

CLevelObjects::CPlaceFileObject* CLevelObjects::FindLayerObjectByName(const char* name, CPlaceFileLayer* layer)
{
    if (!name || !*name)
        return nullptr;
    return FindCompanion(layer, Engine::CString(name));
}

bool CLevelObjects::CompareSortKeys(const CHotelPlaceObject& a, const CHotelPlaceObject& b)
{
    // Strictly smaller, as a sort needs: of two equal keys neither comes before the other.
    return a.GetDepthKey() < b.GetDepthKey();
}

bool CLevelObjects::NaturalNameLess(const CString& a, const CString& b)
{
    const char* first = a.c_str();
    const char* second = b.c_str();
    const char* dashA = std::strchr(first, '-');
    const char* dashB = std::strchr(second, '-');
    // The dashes must stand at the same place, or the prefixes cannot be equal: "bone-2" and
    // "bones-10" have them at 4 and 5 and compare as text.
    if (!dashA || !dashB || dashA - first != dashB - second)
        return a < b;
    const size_t prefix = size_t(dashA - first);
    if (std::strncmp(first, second, prefix) != 0)
        return a < b;
    size_t positionA = prefix + 1, positionB = prefix + 1;
    long numberA = 0, numberB = 0;
    // Both need a digit right behind the dash; "bone-x" against "bone-2" falls back to text.
    if (!ParseNumber(first, positionA, numberA) || !ParseNumber(second, positionB, numberB))
        return a < b;
    if (numberA != numberB)
        return numberA < numberB;
    // Both positions now stand behind the first number. "bone-3-2" comes before "bone-3-10"
    // because 2 is below 10, where plain text would put them the other way round.
    if (first[positionA] == '-' && second[positionB] == '-') {
        ++positionA;
        ++positionB;
        long secondA = 0, secondB = 0;
        if (ParseNumber(first, positionA, secondA) && ParseNumber(second, positionB, secondB))
            return secondA < secondB;
    }
    // Names with equal first numbers and no second pair to compare count as equal in both
    // directions, such as "bone-3" and "bone-3-1", or "bone-2" and "bone-02".
    return false;
}
