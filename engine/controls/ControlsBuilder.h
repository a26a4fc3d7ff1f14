#pragma once
// Controls::CControlsBuilder: turns the objects of a place layer into a tree of live controls.
// Every object names its control class by its "class" property; the class is created by name
// through the reflection registry with its default style word, given its "id" and its text
// ("text", or the locale's string for "text_id") and attached. The first object of the layer
// becomes the root, a dialog; every further object is made "clone" times (1 when absent, none
// for 0 or less, at most 1024) as a child of the root, positioned relative to the root's
// object; a copy j > 0 of an object with a nonzero id gets the id + j.
#include <cstdint>

#include "engine/controls/BaseControl.h"
#include "engine/controls/Dialog.h"
#include "engine/core/io/Locale.h"
#include "engine/reflection/Reflection.h"

namespace PlaceSDK {
class CPlaceLayer;
}

namespace Engine::Controls {

class CControlsManager;
class CDefaultStyleAttribute;

class CControlsBuilder
{
public:
    explicit CControlsBuilder(CControlsManager* manager) : m_manager(manager) {}

    // The root of the layer's controls (the layer's first object, a dialog). An empty layer,
    // a first object that is not a dialog, or a clone count above 1024 or whose ids would
    // pass the largest int32 throws Engine::CException (the counts before anything is made).
    ref_ptr<CDialog> CreateControlsFromLayer(CBaseControl* parent, const PlaceSDK::CPlaceLayer& layer,
                                             PlaceSDK::CPlaceObject* parentObject);
    ref_ptr<CBaseControl> CreateControlFromPlaceObject(PlaceSDK::CPlaceObject* object,
                                                       PlaceSDK::CPlaceObject* parentObject, CBaseControl* parent);

    // The attribute found on the type itself, else on its bases depth first; null for none.
    static const CDefaultStyleAttribute* GetDefaultStyleAttribute(const Reflection::CType* type);
    // A new instance made with the type's parameterless constructor.
    static ref_ptr<CBaseControl> GetDefaultConstructor(const Reflection::CType* type);

    CControlsManager* GetManager() const { return m_manager; }
    CLocaleManager* GetLocaleManager() const { return m_localeManager; }
    void SetLocaleManager(CLocaleManager* locale) { m_localeManager = locale; }

private:
    CControlsManager* m_manager;
    CLocaleManager* m_localeManager = nullptr;
};

} // namespace Engine::Controls
