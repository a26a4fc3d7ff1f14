#pragma once
// What connects scene animation with the place files that lie below it:
//
//   the wrapper maker  (PlaceSDK::IPlaceAnimationMaker): a place object's link makes its
//                      wrapper by the object's kind (1 and 3 "CAniSpriteObject", 2
//                      "CAniSplineObject", 4 "CAniGroupObject", 5 "CAniPointObject", 6
//                      "CAniVulkObject", 7 "CAniCameraObject", 8 "CAniMeshObject"); other
//                      things with a link (modifiers, morph targets) by the wrapper class
//                      entered for their class with SetLinkWrapperClass. Wrappers are
//                      created by registered class name, so a class that is not registered
//                      gives no wrapper. Releasing a wrapper's target discards the wrapper.
//   the scene provider (IPlaceSceneProvider): every loaded place file gets an
//                      Engine::Scene::CScene; its "SCEN" chunk is read through
//                      CScene::SerializeScene while the file's model is published as the
//                      current place file, and scene nodes are reached as animatables.
//
// InstallPlaceAnimation installs both; the start-up list calls it after the wrapper classes
// are registered.
#include <memory>

#include "engine/core/base/ClassDesc.h"
#include "engine/placefile/PlaceScene.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneArchive.h"

namespace Engine::Scene {

// The place side's view of one file's scene.
class CPlaceFileScene final : public Engine::Graphics::PlaceFile::IPlaceFileScene
{
public:
    CPlaceFileScene();
    // Takes the scene apart: links dropped, sub-scenes removed in order, the scene released,
    // then every object the read made (shared objects may refer to each other in a ring that
    // would otherwise keep them alive for ever).
    ~CPlaceFileScene() override;

    Engine::ref_ptr<Engine::CReferenced> GetScene() override;
    // SerializeScene; the object table of scene data is kept by the scene file and emptied,
    // and on an error every object read so far is taken apart before the error passes on.
    void Read(::CArchive& archive) override;
    double MapTime(double time) override;
    void Evaluate(int index, double mappedTime) override;
    void EvaluateAtLoad(double time) override;
    int GetSubSceneCount() override;
    const char* GetSubSceneName(int index) override;

    CScene& Scene() { return *m_scene; }

private:
    void CollectNames();

    Engine::ref_ptr<CScene> m_scene;
    std::vector<Engine::CString> m_names;
    // Every object the read made, taken apart with the scene.
    CSceneArchiveContext::CObjectTable m_objectsRead;
};

// Enters the wrapper class (a registered name) of things whose class derives from
// thingClass and that are no place objects; null removes the entry. Later entries are tried
// first.
void SetLinkWrapperClass(const Engine::CClassDesc* thingClass, const char* wrapperClass);

// Installs the wrapper maker and the scene provider.
void InstallPlaceAnimation();
// Uninstalls both (tests).
void UninstallPlaceAnimation();

} // namespace Engine::Scene
