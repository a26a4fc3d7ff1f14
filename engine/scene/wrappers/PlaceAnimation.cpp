/*
 * Joins place files to scene animation through two objects: one makes wrappers for links, the
 * other creates scenes and walks their nodes. A wrapper is found in two steps, from the link to a
 * class name and from the name to a registered type. A scene file is read once through Read, which
 * also takes over the objects made and caches the sub-scene names. After that, time goes through
 * MapTime and its result is meant for Evaluate. The maker, the provider and the table of link
 * classes are shared by the whole process.
 */
#include "engine/scene/wrappers/PlaceAnimation.h"

#include <vector>

#include "engine/place/PlaceObject.h"
#include "engine/reflection/Reflection.h"
#include "engine/scene/SceneArchive.h"

namespace Engine::Scene {

using Engine::Graphics::PlaceFile::IPlaceFileScene;
using Engine::Graphics::PlaceFile::IPlaceSceneProvider;

namespace {

// Wrapper classes of place objects by kind (index = kind).
constexpr const char* kWrapperClassByKind[] = {
    nullptr,            "CAniSpriteObject", "CAniSplineObject", "CAniSpriteObject", "CAniGroupObject",
    "CAniPointObject",  "CAniVulkObject",   "CAniCameraObject", "CAniMeshObject",
};

struct CLinkWrapperClass
{
    const Engine::CClassDesc* thingClass;
    const char* wrapperClass;
};

// A function-local static is built on first use, so entries can be made even while other globals
// are still being initialised.
std::vector<CLinkWrapperClass>& LinkWrapperClasses()
{
    static std::vector<CLinkWrapperClass> classes;
    return classes;
}

// The registered wrapper class for a link's owner, or null.
const char* WrapperClassOf(PlaceSDK::CPlaceObjectLink& link)
{
    // Place objects go by kind alone; entries made with SetLinkWrapperClass are not consulted for
    // them.
    if (const auto* object = Engine::DynamicCast<PlaceSDK::CPlaceObject>(&link)) {
        const int32_t kind = object->GetKind();
        // Guards the table index and skips its null slot 0: kinds 0 and 9 both give the common
        // wrapper.
        if (kind < 1 || kind > PlaceSDK::kPlaceMesh)
            return "CAniPlaceObject";
        return kWrapperClassByKind[kind];
    }
    const Engine::CClassDesc* owner = link.GetClassDescriptor();
    const std::vector<CLinkWrapperClass>& classes = LinkWrapperClasses();
    // Walks backwards so that a derived class entered after its base is found before the base's
    // entry, which would match it too.
    for (auto entry = classes.rbegin(); entry != classes.rend(); ++entry) {
        if (owner->IsDerivedFrom(entry->thingClass))
            return entry->wrapperClass;
    }
    return nullptr;
}

class CWrapperMaker final : public PlaceSDK::IPlaceAnimationMaker
{
public:
    Engine::ref_ptr<Engine::CReferenced> CreateWrapper(PlaceSDK::CPlaceObjectLink& link) override
    {
        const char* name = WrapperClassOf(link);
        Reflection::CType* type = name ? Reflection::CReflectionRegistry::GetInstance()->FindTypeByName(CString(name))
                                       : nullptr;
        if (!type)
            return nullptr;
        // The wrapper's constructor makes the link hold it.
        return CreateAnimatable(type, Engine::DynamicCast<PlaceSDK::CPlaceBaseObject>(&link));
    }

    void ReleaseTarget(Engine::CReferenced& wrapper) override
    {
        if (CAnimatable* animatable = Engine::DynamicCast<CAnimatable>(&wrapper))
            animatable->Discard();
    }
};

// Nodes arrive as plain referenced objects. One that is not animatable counts as a leaf: no
// children and an empty name.
class CSceneProvider final : public IPlaceSceneProvider
{
public:
    std::unique_ptr<IPlaceFileScene> CreateScene() override { return std::make_unique<CPlaceFileScene>(); }
    int GetChildCount(Engine::CReferenced& node) override
    {
        CAnimatable* animatable = Engine::DynamicCast<CAnimatable>(&node);
        return animatable ? animatable->GetSubAnimCount() : 0;
    }
    Engine::ref_ptr<Engine::CReferenced> GetChild(Engine::CReferenced& node, int index) override
    {
        CAnimatable* animatable = Engine::DynamicCast<CAnimatable>(&node);
        return animatable ? animatable->GetSubAnim(index) : nullptr;
    }
    void GetNodeName(Engine::CReferenced& node, CString& name) override
    {
        if (CAnimatable* animatable = Engine::DynamicCast<CAnimatable>(&node))
            animatable->GetName(name);
        else
            name = CString();
    }
};

// Installed by address, so both need static lifetime.
CWrapperMaker g_maker;
CSceneProvider g_provider;

} // namespace

CPlaceFileScene::CPlaceFileScene() : m_scene(new CScene) {}

CPlaceFileScene::~CPlaceFileScene()
{
    m_scene->DetachAll();
    m_scene->RemoveAllItems();
    m_scene->Discard();
    // Empty unless Read succeeded; after a failed read the context has already discarded its
    // objects.
    CSceneArchiveContext::DiscardAll(m_objectsRead);
}

Engine::ref_ptr<Engine::CReferenced> CPlaceFileScene::GetScene() { return m_scene; }

void CPlaceFileScene::Read(::CArchive& archive)
{
    CSceneArchiveContext* context = CSceneArchiveContext::GetInstance();
    try {
        m_scene->SerializeScene(archive);
    } catch (...) {
        // Linked objects keep each other alive until taken apart.
        context->DiscardObjects();
        // Removes the partly read sub-scenes before the names are collected, so that the cached
        // count and names match what is left.
        m_scene->RemoveAllItems();
        CollectNames();
        throw;
    }
    // The table must be taken before ClearObjects empties it; clearing keeps these objects out of
    // the next read's table.
    m_objectsRead = context->GetObjects();
    context->ClearObjects();
    CollectNames();
}

void CPlaceFileScene::CollectNames()
{
    // GetSubSceneName hands out pointers into these strings, so collecting again makes earlier
    // pointers invalid.
    m_names.assign(size_t(m_scene->GetSubAnimCount()), CString());
    for (int i = 0; i < m_scene->GetSubAnimCount(); ++i)
        m_scene->GetSubAnimName(m_names[size_t(i)], i);
}

double CPlaceFileScene::MapTime(double time)
{
    CSceneInterval& interval = m_scene->GetInterval();
    interval.time = time;
    // Speed is applied before the mapping, while interval.time keeps the unscaled time: at speed
    // 0.5, time 2 is mapped as 1.
    interval.mappedTime = interval.MapTime(time * interval.speed);
    return interval.mappedTime;
}

// Expects time already mapped by MapTime; no speed or interval is applied here.
void CPlaceFileScene::Evaluate(int index, double mappedTime) { m_scene->EvaluateSubScenes(mappedTime, index); }

void CPlaceFileScene::EvaluateAtLoad(double time) { m_scene->EvaluateAtLoad(time); }

int CPlaceFileScene::GetSubSceneCount() { return static_cast<int>(m_names.size()); }

const char* CPlaceFileScene::GetSubSceneName(int index)
{
    return index >= 0 && index < static_cast<int>(m_names.size()) ? m_names[size_t(index)].c_str() : "";
}

void SetLinkWrapperClass(const Engine::CClassDesc* thingClass, const char* wrapperClass)
{
    std::vector<CLinkWrapperClass>& classes = LinkWrapperClasses();
    // Dropping the old entry first keeps one entry per class and moves a class entered again to
    // the end, where it is tried first.
    std::erase_if(classes, [thingClass](const CLinkWrapperClass& entry) { return entry.thingClass == thingClass; });
    if (wrapperClass)
        classes.push_back({thingClass, wrapperClass});
}

void InstallPlaceAnimation()
{
    PlaceSDK::CPlaceObjectLink::SetAnimationMaker(&g_maker);
    Engine::Graphics::PlaceFile::SetPlaceSceneProvider(&g_provider);
}

void UninstallPlaceAnimation()
{
    PlaceSDK::CPlaceObjectLink::SetAnimationMaker(nullptr);
    Engine::Graphics::PlaceFile::SetPlaceSceneProvider(nullptr);
}

} // namespace Engine::Scene
