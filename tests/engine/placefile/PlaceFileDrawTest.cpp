// A place file written by the place writer, loaded through the device's manager and drawn
// layer by layer through the draw queue on the Direct3D 8 driver in a real window (the
// layer's OpenGL backend), read back from the back buffer.
#include <cstdlib>
#include <filesystem>

#include "engine/placefile/PlaceFileDraw.h"
#include "engine/placefile/PlaceFileManager.h"
#include "engine/render2d/sprites/SprFileManager.h"
#include "tests/engine/placefile/PlaceFileTestSupport.h"
#include "tests/engine/render2d/sprites/SprTestSupport.h"
#include "tools/placedata/PlaceSamples.h"

using namespace D3D8DriverTest;
using namespace Engine::Graphics::PlaceFile;
using Engine::CString;

namespace {

PlaceSDK::CPlaceSpriteObject* AddSprite(Tools::CPlaceDocument& document, PlaceSDK::CPlaceLayer* layer,
                                        PlaceSDK::CPlaceGroupObject* group, const char* name, const char* sprite,
                                        float x, float y, float size)
{
    PlaceSDK::CPlaceFile& file = document.File();
    PlaceSDK::CPlaceObject* object = group ? file.AddChild(group, PlaceSDK::kPlaceSprite, CString(name))
                                           : file.AddObject(layer, PlaceSDK::kPlaceSprite, CString(name));
    auto* result = static_cast<PlaceSDK::CPlaceSpriteObject*>(object);
    // One reference per sprite name, shared by the objects that show it.
    PlaceSDK::CPlaceSpriteFile* record = document.Sprites().FindSpriteFile(CString("spr/Sprites.spr"));
    PlaceSDK::CFileChunk* reference = record ? record->FindReference(CString(sprite)) : nullptr;
    result->SetSprite(reference ? reference : document.AddSpriteReference("spr/Sprites.spr", sprite));
    result->Transform().position = {x, y, 0.0f};
    result->Transform().size = {size, size, 0.0f};
    return result;
}

// On 64 x 48: "red" filling (0, 0)-(32, 32); frame 1 of "walk" (blue) filling (32, 0)-(64, 32)
// through its world matrix;
// a hidden group holding a red sprite at (8, 32)-(24, 48); a red sprite of alpha 0 at
// (40, 32)-(56, 48).
std::vector<uint8_t> MakeDrawnPlace()
{
    Tools::CPlaceDocument document;
    PlaceSDK::CPlaceFile& file = document.File();
    PlaceSDK::CPlaceLayer* layer = file.AddLayer(CString("Room"));
    AddSprite(document, layer, nullptr, "left", "red", 16.0f, 16.0f, 32.0f);
    PlaceSDK::CPlaceSpriteObject* right = AddSprite(document, layer, nullptr, "right", "walk", 48.0f, 16.0f, 32.0f);
    right->SetFrame(1);
    // A transform parent (at the origin, changing nothing) sends it down the matrix path.
    right->SetTransformParent(file.AddObject(layer, PlaceSDK::kPlacePoint, CString("origin")));
    auto* group = static_cast<PlaceSDK::CPlaceGroupObject*>(file.AddObject(layer, PlaceSDK::kPlaceGroup, CString("g")));
    group->Flags().hidden = true;
    AddSprite(document, layer, group, "inside", "red", 16.0f, 40.0f, 16.0f);
    AddSprite(document, layer, nullptr, "clear", "red", 48.0f, 40.0f, 16.0f)
        ->SetColor(Engine::CColor(1.0f, 1.0f, 1.0f, 0.0f));
    return document.Write();
}

using PlaceFileD3D8 = PlaceFileTest::CPlaceDrawingFixture;

TEST_F(PlaceFileD3D8, AFileDrawsLayerByLayer)
{
    StartWithPlace("drawn.place", MakeDrawnPlace());
    ASSERT_FALSE(HasFatalFailure());
    ref_ptr<CPlaceFile> file = m_screen->LoadPlaceFile("place/drawn.place", false);

    BeginFrame();
    DrawPlaceFile(*file, 0.0f, 0.0f, 1.0f);
    EXPECT_TRUE(Near(BackBufferPixel(16, 16), 0xFF0000)) << "red";
    EXPECT_TRUE(Near(BackBufferPixel(48, 16), 0x0000FF)) << "frame 1 of walk";
    EXPECT_TRUE(Near(BackBufferPixel(34, 2), 0x0000FF)) << "the matrix path covers the object's rectangle";
    EXPECT_TRUE(Near(BackBufferPixel(62, 30), 0x0000FF)) << "the matrix path covers the object's rectangle";
    EXPECT_TRUE(Near(BackBufferPixel(48, 34), 0x000000)) << "and no more";
    EXPECT_TRUE(Near(BackBufferPixel(16, 40), 0x000000)) << "inside a hidden group";
    EXPECT_TRUE(Near(BackBufferPixel(48, 40), 0x000000)) << "alpha 0";
    EndFrame();

    // A hidden object draws on its own with ignoreHidden; an offset moves it.
    BeginFrame();
    auto* group = static_cast<PlaceSDK::CPlaceGroupObject*>(GetObject(*file->GetLayer("Room"), "g")->GetObject());
    ASSERT_EQ(group->GetChildren().size(), 1u);
    auto* inside = static_cast<CPlaceFileSpriteObject*>(CPlaceFileObject::Of(group->GetChildren()[0]));
    DrawSprite(*inside, 32.0f, -32.0f, false, 1.0f);
    EXPECT_TRUE(Near(BackBufferPixel(48, 8), 0x000000)) << "hidden";
    DrawSprite(*inside, 32.0f, -32.0f, true, 1.0f);
    EXPECT_TRUE(Near(BackBufferPixel(48, 8), 0xFF0000)) << "drawn with ignoreHidden, moved by the offset";
    EndFrame();
}

TEST(PlaceBlendModes, FlagsOfTheModes)
{
    using namespace PlaceSDK;
    EXPECT_EQ(BlendFlagOfMode(kPlaceBlendAlpha), uint32_t(DRAW_BLEND_ALPHA));
    EXPECT_EQ(BlendFlagOfMode(kPlaceBlendAlphaAdd), uint32_t(DRAW_BLEND_ALPHA_ADD));
    EXPECT_EQ(BlendFlagOfMode(kPlaceBlendAdd), uint32_t(DRAW_BLEND_ADD));
    EXPECT_EQ(BlendFlagOfMode(kPlaceBlendPremultiplied), uint32_t(DRAW_BLEND_PREMULTIPLIED));
    EXPECT_EQ(BlendFlagOfMode(kPlaceBlendOpaque), uint32_t(DRAW_BLEND_NONE));
    EXPECT_EQ(BlendFlagOfMode(kPlaceBlendOpaque + 1), 0u) << "a mode the drawing does not know";
}

} // namespace
