#pragma once
// The scene of a loaded place file as the place side sees it. Scene animation sits above the
// place files and calls into them (its wrappers animate place objects); the place files call
// back into it only through these interfaces, which scene animation implements and installs
// at start-up. Without a provider a file keeps its scene chunk as bytes in its model, and
// evaluating its scene does nothing.
//
// Scene nodes (the scene, its sub-scenes, their objects, sub-animations and controllers) are
// counted objects that the place side does not know by type; it reaches them through the
// provider's node access.
#include <memory>

#include "engine/core/base/Referenced.h"
#include "engine/core/text/String.h"

class CArchive;

namespace PlaceSDK {
class CPlaceFile;
}

namespace Engine::Graphics::PlaceFile {

// One file's scene. Destroying it takes the scene apart before the file's objects go (the
// scene root drops its references, every sub-animation is detached in index order, the scene
// is cleared and released), so that no controller outlives the objects it animates.
class IPlaceFileScene
{
public:
    virtual ~IPlaceFileScene() = default;

    // The scene node, with a new reference.
    virtual ref_ptr<CReferenced> GetScene() = 0;
    // Reads the scene chunk at the archive's position into the scene. The file's model is
    // published as the current place file meanwhile (CPublishedPlaceModel).
    virtual void Read(::CArchive& archive) = 0;
    // Stores time as the scene's current time, maps time × the scene's time factor onto its
    // interval (looping, forward, reverse or ping-pong), stores and returns the mapped time.
    virtual double MapTime(double time) = 0;
    // The general evaluation of sub-scene index (every sub-scene for -1) at a mapped time.
    virtual void Evaluate(int index, double mappedTime) = 0;
    // The whole scene evaluated once the general way at time, right after loading.
    virtual void EvaluateAtLoad(double time) = 0;
    virtual int GetSubSceneCount() = 0;
    // Sub-scene index's name ("" for none), valid while the scene is unchanged.
    virtual const char* GetSubSceneName(int index) = 0;
};

// Makes scenes and gives access to their nodes; one per process, installed by scene animation.
class IPlaceSceneProvider
{
public:
    // A new, empty scene named "Default Scene".
    virtual std::unique_ptr<IPlaceFileScene> CreateScene() = 0;
    virtual int GetChildCount(CReferenced& node) = 0;
    // Child index (the caller keeps index below the count): a new reference, null when that
    // slot holds none.
    virtual ref_ptr<CReferenced> GetChild(CReferenced& node, int index) = 0;
    virtual void GetNodeName(CReferenced& node, CString& name) = 0;

protected:
    ~IPlaceSceneProvider() = default;
};

// Null uninstalls. The provider must outlive every file whose scene it made.
void SetPlaceSceneProvider(IPlaceSceneProvider* provider);
IPlaceSceneProvider* GetPlaceSceneProvider();

// The place model whose scene chunk is being read, through which the scene's object links
// find their objects by id; null at other times. Publishing nests: the previous model comes
// back when the scope ends.
class CPublishedPlaceModel
{
public:
    explicit CPublishedPlaceModel(PlaceSDK::CPlaceFile* model);
    ~CPublishedPlaceModel();
    CPublishedPlaceModel(const CPublishedPlaceModel&) = delete;
    CPublishedPlaceModel& operator=(const CPublishedPlaceModel&) = delete;

    static PlaceSDK::CPlaceFile* GetCurrent();

private:
    PlaceSDK::CPlaceFile* m_previous;
};

// The first child of a scene node whose name equals name exactly (case-sensitive; null equals
// the empty name), with a new reference; null when none, for a null node, and when no
// provider is installed.
ref_ptr<CReferenced> FindChildByName(CReferenced* node, const char* name);

} // namespace Engine::Graphics::PlaceFile
