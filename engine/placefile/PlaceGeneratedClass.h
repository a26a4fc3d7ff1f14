#pragma once
// Classes generated from the scenes of place files: each evaluates the scene of one place
// file with straight-line code that reaches every animated property by fixed child indices,
// in place of the general evaluation's walk. A class is looked up by the place file's name
// when the file loads and, once attached, takes over the file's sub-scene evaluation.
//
// A generated class must leave the animated objects as the general evaluation of the same
// sub-scene at the same mapped time would: one block per animating sub-scene, in sub-scene
// order, block k running for index k or -1; a node missing from the scene (null from
// GetChildAt) is skipped with everything reached through it.
#include <vector>

#include "engine/core/base/Referenced.h"
#include "engine/core/text/String.h"

namespace Engine::Graphics::PlaceFile {

class CPlaceFile;

class CSceneGeneratedClass
{
public:
    CSceneGeneratedClass() = default;
    CSceneGeneratedClass(const CSceneGeneratedClass&) = delete;
    CSceneGeneratedClass& operator=(const CSceneGeneratedClass&) = delete;

    // Applies the scene animation of the file at the mapped time, for one sub-scene or for
    // every one when index is -1.
    virtual void Evaluate(CReferenced& scene, double& mappedTime, int index) = 0;
    // The place-file name the class was generated for.
    virtual const char* GetPlaceFileName() const = 0;

    // The process-wide list of registered classes (made on first use).
    static std::vector<CSceneGeneratedClass*>& GetRegistry();
    // Appends an instance, which must live as long as the files that use it.
    static void Register(CSceneGeneratedClass* instance);
    // Child index of a scene node through the installed scene provider: null when the index
    // is outside the node's children, the child is absent or no longer alive, or there is no
    // node or provider.
    static ref_ptr<CReferenced> GetChildAt(CReferenced* node, int index);

protected:
    ~CSceneGeneratedClass() = default;
};

// The first registered class whose place-file name equals name ignoring case; null when none.
// The name is the one the file was asked for, not normalised.
CSceneGeneratedClass* FindGeneratedClass(const char* name);

// Scene code generation: off by default; "Settings.xml" (scenecodegen) and the game's
// initialisation switch it on.
void SetSceneCodeGeneration(bool on);
bool GetSceneCodeGeneration();

// Loading step: with scene code generation on, stores FindGeneratedClass(name) in the file,
// logs "Assigning generated class for '%s' : " followed by "OK" or "FAILED", and on OK
// evaluates every sub-scene at time 0 through the class. False when off or when no class was
// found (nothing is evaluated then).
bool AttachGeneratedClass(CPlaceFile& file, const char* name);

} // namespace Engine::Graphics::PlaceFile
