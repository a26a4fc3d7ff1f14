/*
 * Keeps a process-wide registry of generated scene classes and attaches the matching one to a
 * place file as it loads. Classes are entered through Register, found by file name through
 * FindGeneratedClass and used by AttachGeneratedClass only while the global switch is on.
 */
#include "engine/placefile/PlaceGeneratedClass.h"

#include "engine/core/io/Log.h"
#include "engine/placefile/PlaceFile.h"
#include "engine/placefile/PlaceScene.h"

namespace Engine::Graphics::PlaceFile {

namespace {

bool g_sceneCodeGeneration = false;

} // namespace

std::vector<CSceneGeneratedClass*>& CSceneGeneratedClass::GetRegistry()
{
    // A function-local static is built on the first call, so classes can register during static
    // initialisation in any order.
    static std::vector<CSceneGeneratedClass*> registry;
    return registry;
}

void CSceneGeneratedClass::Register(CSceneGeneratedClass* instance)
{
    if (instance)
        GetRegistry().push_back(instance);
}

ref_ptr<CReferenced> CSceneGeneratedClass::GetChildAt(CReferenced* node, int index)
{
    IPlaceSceneProvider* provider = GetPlaceSceneProvider();
    // The node's accessor makes no bounds test of its own.
    if (!node || !provider || index < 0 || index >= provider->GetChildCount(*node))
        return nullptr;
    ref_ptr<CReferenced> child = provider->GetChild(*node, index);
    // A count this high marks a child already being destroyed, which must not be handed out.
    if (child && child->GetRefCount() >= CReferenced::kDyingCount)
        return nullptr;
    return child;
}

CSceneGeneratedClass* FindGeneratedClass(const char* name)
{
    const CString wanted(name ? name : "");
    for (CSceneGeneratedClass* generated : CSceneGeneratedClass::GetRegistry()) {
        // When two classes carry the same name, the one registered first wins.
        if (wanted.CompareNoCase(generated->GetPlaceFileName()) == 0)
            return generated;
    }
    return nullptr;
}

void SetSceneCodeGeneration(bool on) { g_sceneCodeGeneration = on; }

bool GetSceneCodeGeneration() { return g_sceneCodeGeneration; }

bool AttachGeneratedClass(CPlaceFile& file, const char* name)
{
    if (!g_sceneCodeGeneration)
        return false;
    CSceneGeneratedClass* generated = FindGeneratedClass(name);
    // Stored even when null, so a failed lookup replaces any class set before.
    file.SetGeneratedClass(generated);
    CLog& log = CLog::Get();
    log.Write("Assigning generated class for '%s' : ", name ? name : "");
    log.WriteRawLine("%s", generated ? "OK" : "FAILED");
    if (!generated)
        return false;
    // This has to follow SetGeneratedClass, so that the evaluation runs through the new class.
    file.EvaluateSubScene(-1, 0.0);
    return true;
}

} // namespace Engine::Graphics::PlaceFile
