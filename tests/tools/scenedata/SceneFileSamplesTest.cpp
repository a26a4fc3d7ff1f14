// The scene-file samples are "SCEN" chunks that the scene reader takes whole.
#include <gtest/gtest.h>

#include "engine/core/io/AbstractFile.h"
#include "engine/scene/CompoundControllers.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneArchive.h"
#include "engine/scene/controllers/FloatControllers.h"
#include "tools/scenedata/SceneFileSamples.h"

using namespace Engine::Scene;
using Engine::ref_ptr;

namespace {

// The sample read into a new scene; the bytes must be used up.
ref_ptr<CScene> ReadWhole(std::vector<uint8_t> bytes)
{
    ref_ptr<CScene> scene(new CScene);
    // The vector is this function's own copy, so the sample stays untouched, and it outlives the
    // file and the archive, which are destroyed first.
    Engine::CMemoryFile file(bytes.data(), static_cast<int32_t>(bytes.size()));
    ::CArchive archive(&file, false);
    scene->SerializeScene(archive);
    // A reader that stops early throws nothing; only the leftover bytes give it away.
    EXPECT_EQ(file.Tell(), file.GetSize());
    return scene;
}

TEST(SceneFileSamplesTest, EverySampleReadsWholeWithItsSubScenes)
{
    const std::vector<Tools::CSceneSample> samples = Tools::MakeSceneFileSamples();
    ASSERT_EQ(samples.size(), 5u);
    for (const Tools::CSceneSample& sample : samples)
    {
        SCOPED_TRACE(sample.name);
        ref_ptr<CScene> scene;
        // The scene is declared outside because the macro puts its statement in a block of its
        // own. The assertion is fatal, since the checks below would use a null scene.
        ASSERT_NO_THROW(scene = ReadWhole(sample.bytes));
        if (sample.name == "current")
        {
            ASSERT_EQ(scene->GetSubAnimCount(), 2);
            const ref_ptr<CSubScene>& walk = scene->GetSubScenes()[0];
            const ref_ptr<CSubScene>& idle = scene->GetSubScenes()[1];
            EXPECT_EQ(walk->GetRanges().size(), 2u);
            EXPECT_FALSE(idle->IsEnabled());
            ASSERT_EQ(walk->GetSubAnimCount(), 3);
            ASSERT_EQ(idle->GetSubAnimCount(), 2);
            // DynamicCast gives null for an object of another class, so these casts are the type
            // checks.
            EXPECT_NE(Engine::DynamicCast<CVector3Controller>(walk->GetObject(0).Get()), nullptr);
            EXPECT_NE(Engine::DynamicCast<CRGBAController>(walk->GetObject(1).Get()), nullptr);
            EXPECT_NE(Engine::DynamicCast<CEuler3Controller>(idle->GetObject(0).Get()), nullptr);
            // Pointers are compared, not contents: the two sub-scenes must share one object after
            // reading, and two equal copies would fail.
            EXPECT_EQ(walk->GetObject(2), idle->GetObject(1));
        }
        else
        {
            // Two vector-2 controllers in one or two sub-scenes, X animated by the shared
            // linear controller in the first (or, in the second of version 0x102, by Y's).
            ASSERT_GE(scene->GetSubAnimCount(), 1);
            // A reference into the scene's own list, so it must not be used once the scene is
            // discarded below.
            const ref_ptr<CSubScene>& walk = scene->GetSubScenes()[0];
            ASSERT_EQ(walk->GetSubAnimCount(), 2);
            auto* first = Engine::DynamicCast<CVector2Controller>(walk->GetObject(0).Get());
            auto* second = Engine::DynamicCast<CVector2Controller>(walk->GetObject(1).Get());
            // Fatal, because both pointers are dereferenced from here on.
            ASSERT_NE(first, nullptr);
            ASSERT_NE(second, nullptr);
            EXPECT_NE(Engine::DynamicCast<CLinearFloatCtrl>(first->GetController(0).Get()), nullptr);
            EXPECT_EQ(first->GetController(0)->GetKeyCount(), 3);
            EXPECT_NE(Engine::DynamicCast<CStepFloatCtrl>(first->GetController(1).Get()), nullptr);
            // Controller 0 drives X and 1 drives Y. In version_102 the second object's X is the
            // first one's step controller; in the other samples it is the linear one. Either way
            // it must be the same object.
            if (sample.name == "version_102")
                EXPECT_EQ(first->GetController(1), second->GetController(0));
            else
                EXPECT_EQ(first->GetController(0), second->GetController(0));
            EXPECT_EQ(first->GetOutOfRangeType(CController::kAfter), CController::kLoop);
        }
        // The scene is discarded while the test still holds it, then released, and last the shared
        // archive context drops its objects, so that nothing is carried over into the next sample.
        scene->Discard();
        scene.Reset();
        CSceneArchiveContext::GetInstance()->DiscardObjects();
    }
}

} // namespace
