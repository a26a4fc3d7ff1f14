// Fuzz target of mesh-modifier records: the bytes are read as one entry of a mesh object's
// modifier list (the registered class name, the modifier made by it, its chunk), the way the
// place-file reader reads one. A modifier that reads is then used as the engine uses it:
// updated at two play times on its mesh, its sprite slot visited, written back and read
// again, and the second reading must write the same bytes.
//
// Seeds: fuzz/corpus/mesh_modifier/, written by tools/modifierdata (modifiercorpus).
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/base/Exception.h"
#include "app/startup/StartupRegistration.h"
#include "fuzz/FuzzSupport.h"
#include "tools/modifierdata/ModifierSamples.h"
#include "tools/placedata/PlaceSamples.h"

namespace {

using namespace PlaceSDK;

class CSlotWalker : public IPlaceReferenceVisitor
{
public:
    void Visit(CPlaceReferenceSlot& slot, IPlaceReferenceEnumerator*) override { FUZZ_CHECK(slot.Get() != nullptr); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool registered = [] {
        Fuzz::QuietLog();
        App::RunStartupRegistration();
        return true;
    }();
    (void)registered;
    if (size > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        return 0;

    Tools::CPlaceDocument document;
    CPlaceLayer* layer = document.File().AddLayer(Engine::CString("layer"));
    auto& mesh = static_cast<CPlaceMeshObject&>(*document.File().AddObject(layer, kPlaceMesh, Engine::CString("mesh")));
    CPlaceBaseMeshModifier* modifier = nullptr;
    try {
        modifier = Tools::ReadModifierRecord(mesh, std::vector<uint8_t>(data, data + size));
    } catch (const Engine::CException&) {
        // Malformed records are refused with an exception; nothing is kept.
        return 0;
    }
    document.Factory().AddModifier(&mesh, modifier);
    for (double time : {0.0, 12.5}) {
        mesh.UpdateModifiers(time, 0.04);
        for (const CPlaceMeshSection& section : mesh.sections)
            FUZZ_CHECK(section.triangleCount >= 0 && size_t(section.triangleCount) * 3 <= mesh.indices.size());
        for (uint16_t index : mesh.indices)
            FUZZ_CHECK(index < mesh.vertices.size());
    }
    CSlotWalker walker;
    mesh.EnumerateReferences(walker);

    const std::vector<uint8_t> written = Tools::WriteModifierRecord(*modifier);
    std::unique_ptr<CPlaceBaseMeshModifier> again(Tools::ReadModifierRecord(mesh, written));
    FUZZ_CHECK(Tools::WriteModifierRecord(*again) == written);
    return 0;
}
