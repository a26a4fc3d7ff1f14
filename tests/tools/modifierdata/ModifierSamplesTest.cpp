// The modifier records read back through the mesh object's entry point and write the same
// bytes, and the committed seed corpus of the modifier fuzz target is what the writers make
// today.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "tools/modifierdata/ModifierSamples.h"
#include "tools/placedata/PlaceSamples.h"
#include "tests/support/StartupRegistration.h"

namespace {

// The initializer is what matters: it runs before main, so the environment is registered by the
// time the tests start. GoogleTest owns the object and deletes it.
[[maybe_unused]] ::testing::Environment* const g_registration =
    ::testing::AddGlobalTestEnvironment(new TestSupport::CStartupRegistrationEnvironment);

TEST(ModifierSamplesTest, EveryRecordReadsBackToTheSameBytes)
{
    Tools::CPlaceDocument document;
    PlaceSDK::CPlaceLayer* layer = document.File().AddLayer(Engine::CString("layer"));
    // The cast is unchecked and relies on kPlaceMesh creating a CPlaceMeshObject; keep the kind
    // and the type in step.
    auto& mesh = static_cast<PlaceSDK::CPlaceMeshObject&>(
        *document.File().AddObject(layer, PlaceSDK::kPlaceMesh, Engine::CString("mesh")));
    const std::vector<Tools::CModifierSample> samples = Tools::MakeModifierSamples();
    // The loop would pass quietly over a shorter list, so a dropped sample is caught here. Adding
    // one means raising this number.
    EXPECT_EQ(samples.size(), 14u);
    for (const Tools::CModifierSample& sample : samples) {
        SCOPED_TRACE(sample.name);
        std::unique_ptr<PlaceSDK::CPlaceBaseMeshModifier> modifier(Tools::ReadModifierRecord(mesh, sample.bytes));
        EXPECT_EQ(Tools::WriteModifierRecord(*modifier), sample.bytes);
    }
}

TEST(ModifierSamplesTest, TheCommittedSeedsAreTheSamples)
{
    const char* source = std::getenv("ORV_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    for (const Tools::CModifierSample& sample : Tools::MakeModifierSamples()) {
        SCOPED_TRACE(sample.name);
        // The check goes from samples to files: a missing or stale seed fails, but an extra file
        // in the folder goes unnoticed.
        std::ifstream seed(std::string(source) + "/fuzz/corpus/mesh_modifier/" + sample.name, std::ios::binary);
        ASSERT_TRUE(seed.good()) << "run modifiercorpus fuzz/corpus/mesh_modifier";
        // The parentheses around the first argument keep this from being parsed as a function
        // declaration.
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(seed)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes, sample.bytes);
    }
}

} // namespace
