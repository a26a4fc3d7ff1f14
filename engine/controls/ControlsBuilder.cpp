#include "engine/controls/ControlsBuilder.h"

#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/controls/ControlsRegistration.h"
#include "engine/controls/PlaceObjectProperties.h"
#include "engine/core/base/Exception.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceObject.h"

namespace Engine::Controls {

using Reflection::CReflectionRegistry;
using Reflection::CType;

namespace {

// The most controls one object of a layer may make with its "clone" count. Dialogs are laid
// out on the 1024 x 768 design screen, where a thousand copies of one control could no longer
// be told apart or reached; the largest real use repeats a row or a slot a few dozen times.
// Unbounded, a count from a damaged file (up to 2^31 - 1) would make that many controls, each
// a heap object with its event lists, and stall or exhaust the start-up.
constexpr int32_t kMaxClones = 1024;

// Refuses the clone count of the object at `index` of the layer when it exceeds the cap, or
// when numbering its copies (id + 1, id + 2, ...) would run past the largest id.
void CheckClones(const PlaceSDK::CPlaceObject& object, size_t index, const PlaceSDK::CPlaceLayer& layer)
{
    int32_t clones = 1;
    ReadIntProperty(object, "clone", clones);
    if (clones > kMaxClones)
        throw CException("Controls::CControlsBuilder::CreateControlsFromLayer(...) : Object %d ('%s') of layer '%s' "
                         "asks for %d clones, at most %d are made",
                         int(index), object.GetName().c_str(), layer.GetName().c_str(), clones, kMaxClones);
    int32_t id = 0;
    ReadIntProperty(object, "id", id);
    if (clones > 1 && id > std::numeric_limits<int32_t>::max() - (clones - 1))
        throw CException("Controls::CControlsBuilder::CreateControlsFromLayer(...) : The %d clones of object %d ('%s') "
                         "of layer '%s' would take ids beyond %d",
                         clones, int(index), object.GetName().c_str(), layer.GetName().c_str(),
                         std::numeric_limits<int32_t>::max());
}

} // namespace

const CDefaultStyleAttribute* CControlsBuilder::GetDefaultStyleAttribute(const CType* type)
{
    return type ? type->FindAttribute<CDefaultStyleAttribute>() : nullptr;
}

ref_ptr<CBaseControl> CControlsBuilder::GetDefaultConstructor(const CType* type)
{
    Reflection::CValue created = type->CreateInstance(Reflection::CValueList());
    return ref_ptr<CBaseControl>(created.CastToClass<CBaseControl>());
}

ref_ptr<CBaseControl> CControlsBuilder::CreateControlFromPlaceObject(PlaceSDK::CPlaceObject* object,
                                                                     PlaceSDK::CPlaceObject* parentObject,
                                                                     CBaseControl* parent)
{
    CString className;
    ReadStringProperty(*object, "class", className);
    if (className.GetLength() >= 6 && std::strncmp(className.c_str(), "class ", 6) == 0)
        className = CString(className.c_str() + 6);

    CReflectionRegistry* registry = CReflectionRegistry::GetInstance();
    const CType* type = registry->FindTypeByName(className);
    if (!type)
        throw CException("Controls::CControlsBuilder::CreateControlFromPlaceObject(...) : Can't find control class "
                         "'%s'",
                         className.c_str());
    const CType* base = registry->FindType(GetClassDesc<CBaseControl>());
    if (!type->IsDerivedFrom(base))
        throw CException("Class '%s' must be derived from Controls::CBaseControl", className.c_str());

    int32_t id = 0;
    ReadIntProperty(*object, "id", id);

    CString text;
    CString textId;
    if (ReadStringProperty(*object, "text_id", textId)) {
        if (!m_localeManager)
            throw CException("Controls::CControlsBuilder::CreateControlFromPlaceObject(...) : LocaleManager wasn't "
                             "found (text_id = %s)",
                             textId.c_str());
        text = m_localeManager->FindString(textId.c_str());
    }
    ReadStringProperty(*object, "text", text);

    const CDefaultStyleAttribute* attribute = GetDefaultStyleAttribute(type);
    const uint32_t style = attribute ? attribute->GetStyle() : 0u;

    ref_ptr<CBaseControl> control = GetDefaultConstructor(type);
    control->CreateFromPlaceObject(m_manager, parent, object, parentObject, text, style, id);
    return control;
}

ref_ptr<CDialog> CControlsBuilder::CreateControlsFromLayer(CBaseControl* parent, const PlaceSDK::CPlaceLayer& layer,
                                                           PlaceSDK::CPlaceObject* parentObject)
{
    const std::vector<PlaceSDK::CPlaceObject*>& objects = layer.GetObjects();
    if (objects.empty())
        throw CException("Controls::CControlsBuilder::CreateControlsFromLayer(...) : Layer '%s' has no objects",
                         layer.GetName().c_str());
    // Every count is checked before anything is made, so a refused layer leaves no controls.
    for (size_t i = 1; i < objects.size(); ++i)
        CheckClones(*objects[i], i, layer);
    PlaceSDK::CPlaceObject* first = objects.front();
    ref_ptr<CBaseControl> made = CreateControlFromPlaceObject(first, parentObject, parent);
    ref_ptr<CDialog> root(DynamicCast<CDialog>(made.Get()));
    if (!root) {
        made->Destroy();
        throw CException("Controls::CControlsBuilder::CreateControlsFromLayer(...) : The first object of layer '%s' "
                         "is not a dialog",
                         layer.GetName().c_str());
    }
    for (size_t i = 1; i < objects.size(); ++i) {
        PlaceSDK::CPlaceObject* object = objects[i];
        int32_t clones = 1;
        ReadIntProperty(*object, "clone", clones);
        for (int32_t j = 0; j < clones; ++j) {
            ref_ptr<CBaseControl> child = CreateControlFromPlaceObject(object, first, root.Get());
            if (j > 0 && child->GetID() != 0)
                child->SetID(child->GetID() + j);
        }
    }
    root->OnInitDialog();
    return root;
}

} // namespace Engine::Controls
