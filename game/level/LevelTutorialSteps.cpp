// What the tutorial's steps ask of the level: showing an object by its place object, and the
// game screen's click-anywhere prompt (the units' orders are the units' own, LevelUnits.cpp).
// Every operation looks its object up and does nothing when the level lacks it.
// The two that ask the in-game interface (the goals dialog's toggle, the tutorial text's appear
// effect) say so once in the log when no game screen holds the level, and then do nothing.
#include "engine/place/PlaceObject.h"
#include "game/level/HotelLevel.h"
#include "game/level/GamePlaceObject.h"
#include "game/level/HotelUnit.h"
#include "game/level/UnitPatternClasses.h"

using HotelObjects::CHotelUnit;
using HotelObjects::IGameObject;

void CHotelLevel::SetObjectVisibleByPlaceObject(int32_t id, bool visible)
{
    ref_ptr<IGameObject> object = GetObjectById(id);
    if (!object)
        return;
    if (auto* place = Engine::DynamicCast<HotelObjects::CGamePlaceObject>(object.Get()))
        place->RestartSubscene();
    m_emitters.SetObjectVisibleById(id, visible);
}

void CHotelLevel::SetObjectEmitting(int32_t id, bool emitting)
{
    ref_ptr<IGameObject> object = GetObjectById(id);
    auto* place = object ? Engine::DynamicCast<HotelObjects::CGamePlaceObject>(object.Get()) : nullptr;
    if (!place)
        return;
    if (place->emitterObject) {
        // The emitters of the object's place objects (its main one and its "on" one).
        for (const CHotelPlaceObject* link : {&place->GetMainLink(), &place->GetOnLink()}) {
            CPlaceFileObject* placeObject = link->GetObject();
            if (placeObject && placeObject->GetKind() == PlaceSDK::kPlaceEmitter)
                if (PlaceSDK::CPlaceEmitterInstance* instance =
                        static_cast<PlaceSDK::CPlaceVulkObject*>(placeObject->GetObject())->GetInstance())
                    instance->emitting = emitting;
        }
        return;
    }
    m_emitters.SetObjectEmittingById(id, emitting);
}

bool CHotelLevel::IsTutorialTextAppearing() const
{
    if (!m_gameInterface) {
        RefuseOnce("IsTutorialTextAppearing", "the in-game interface (no game screen holds the level)");
        return false;
    }
    return m_gameInterface->IsTutorialTextAppearing();
}

void CHotelLevel::ToggleGoalsDialog()
{
    if (!m_gameInterface) {
        RefuseOnce("ToggleGoalsDialog", "the in-game interface (no game screen holds the level)");
        return;
    }
    m_gameInterface->ToggleGoalsDialog();
}

void CHotelLevel::SetClickPromptVisible(bool visible)
{
    if (m_gameScreen)
        m_gameScreen->SetClickPromptVisible(visible);
}
