// The spline ray and spline highlight modifiers in a place file written by the place writer,
// loaded through the device's manager, updated and drawn on the Direct3D 8 driver in a real
// window (the layer's OpenGL backend), read back from the back buffer: the ray's window
// travels along the spline, and the highlight draws each part of its sprite with that part's
// texture, faded by the window.
#include <filesystem>

#include "engine/modifiers/SplineHighlightModifier.h"
#include "engine/modifiers/SplineRayModifier.h"
#include "engine/placefile/PlaceFileDraw.h"
#include "engine/placefile/PlaceFileManager.h"
#include "engine/placefile/PlaceFileUpdate.h"
#include "engine/render2d/sprites/SprFileManager.h"
#include "tests/engine/placefile/PlaceFileTestSupport.h"
#include "tests/engine/render2d/sprites/SprTestSupport.h"
#include "tools/placedata/PlaceSamples.h"
#include "tools/sprgen/SprWriter.h"

using namespace D3D8DriverTest;
using namespace Engine::Graphics::PlaceFile;
using Engine::CString;

namespace {

constexpr uint32_t kRed = 0xFF0000FFu;
constexpr uint32_t kBlue = 0xFFFF0000u;

// "halves": one 32 x 16 frame of two parts, a red 16 x 16 bitmap on the left and a blue one on
// the right.
void AddHalves(SprSDK::CSprSpriteLib& library)
{
    std::vector<uint32_t> red(16 * 16, kRed);
    std::vector<uint32_t> blue(16 * 16, kBlue);
    AnimSDK::CAnimBitmap* bitmaps[2] = {SprTools::AddBitmap(library, 16, 16, red.data()),
                                        SprTools::AddBitmap(library, 16, 16, blue.data())};
    SprSDK::CSprSprite* halves = library.CreateSprite();
    halves->name = "halves";
    SprSDK::CSprFrame frame;
    frame.owner = halves;
    frame.width = 32;
    frame.height = 16;
    for (int i = 0; i < 2; ++i) {
        SprSDK::CSprFramePiece piece;
        piece.bitmap = bitmaps[i];
        piece.x = 16 * i;
        piece.right = 16;
        piece.bottom = 16;
        frame.pieces.push_back(piece);
    }
    halves->frames.push_back(frame);
    library.AddSprite(halves);
}

// A mesh over (0, top)-(64, top + 16) with the spline y = 0.5 across its unit square.
PlaceSDK::CPlaceMeshObject* AddLineMesh(PlaceSDK::CPlaceFile& file, PlaceSDK::CPlaceLayer* layer, const char* name,
                                        float top)
{
    auto* mesh = static_cast<PlaceSDK::CPlaceMeshObject*>(file.AddObject(layer, PlaceSDK::kPlaceMesh, CString(name)));
    mesh->Transform().position = {32.0f, top + 8.0f, 0.0f};
    mesh->Transform().size = {64.0f, 16.0f, 1.0f};
    Engine::Geometry::CBezierPath& path = *mesh->CreateMask();
    path.Nodes().resize(2);
    path.Nodes()[0].point = path.Nodes()[0].inHandle = {0.0f, 0.5f, 0.0f};
    path.Nodes()[0].outHandle = {1.0f / 3.0f, 0.5f, 0.0f};
    path.Nodes()[1].point = path.Nodes()[1].outHandle = {1.0f, 0.5f, 0.0f};
    path.Nodes()[1].inHandle = {2.0f / 3.0f, 0.5f, 0.0f};
    return mesh;
}

// On 64 x 48: the ray over y 0..16 (red, half-width 0.1, i.e. 6.4 pixels with the aspect 4),
// the highlight over y 24..40 ("halves" over the whole mesh, an edge 0.25 long).
std::vector<uint8_t> MakeSplinePlace()
{
    Tools::CPlaceDocument document;
    PlaceSDK::CPlaceFile& file = document.File();
    PlaceSDK::CPlaceLayer* layer = file.AddLayer(CString("Room"));

    PlaceSDK::CPlaceMeshObject* rayMesh = AddLineMesh(file, layer, "ray", 0.0f);
    auto* ray = new PlaceSDK::CPlaceMeshSplineRayModifier(rayMesh);
    ray->sprite = document.AddSpriteReference("spr/Sprites.spr", "red");
    ray->width = 0.1f;
    document.Factory().AddModifier(rayMesh, ray);

    PlaceSDK::CPlaceMeshObject* highlightMesh = AddLineMesh(file, layer, "highlight", 24.0f);
    auto* highlight = new PlaceSDK::CPlaceMeshSplineHighlightModifier(highlightMesh);
    highlight->SetSprite(document.AddSpriteReference("spr/Sprites.spr", "halves"));
    highlight->SetWidth(0.25f);
    highlight->SetLength(0.25f);
    highlight->bothDirections = false;
    document.Factory().AddModifier(highlightMesh, highlight);
    return document.Write();
}

using SplineModifiersD3D8 = PlaceFileTest::CPlaceDrawingFixture;

TEST_F(SplineModifiersD3D8, TheRayTravelsAndTheHighlightRevealsEachPart)
{
    StartWithPlace("spline.place", MakeSplinePlace(), AddHalves);
    ASSERT_FALSE(HasFatalFailure());
    // As the main loop draws: the ray's quads face away from the screen.
    m_driver->SetCullMode(CULL_NONE);
    ref_ptr<CPlaceFile> file = m_screen->LoadPlaceFile("place/spline.place", false);
    ASSERT_TRUE(file);
    auto& rayMesh = static_cast<PlaceSDK::CPlaceMeshObject&>(*GetObject(*file->GetLayer("Room"), "ray")->GetObject());
    auto& ray = static_cast<PlaceSDK::CPlaceMeshSplineRayModifier&>(*rayMesh.Modifiers().at(0));
    auto& highlightMesh =
        static_cast<PlaceSDK::CPlaceMeshObject&>(*GetObject(*file->GetLayer("Room"), "highlight")->GetObject());
    auto& highlight = static_cast<PlaceSDK::CPlaceMeshSplineHighlightModifier&>(*highlightMesh.Modifiers().at(0));
    // The load's reset rebuilt the highlight with the loaded sprite's two parts.
    ASSERT_EQ(highlight.PartTriangleCounts().size(), 2u);

    UpdateModifiers(*file, true, 0.0f, 0.0f, 0.0, 0.0);
    BeginFrame();
    DrawPlaceFile(*file, 0.0f, 0.0f, 1.0f);
    EXPECT_TRUE(Near(BackBufferPixel(16, 8), 0xFF0000)) << "the ray's window 0..0.5";
    EXPECT_TRUE(Near(BackBufferPixel(48, 8), 0x000000)) << "past the window";
    EXPECT_TRUE(Near(BackBufferPixel(16, 0), 0x000000)) << "beside the ray";
    EXPECT_TRUE(Near(BackBufferPixel(24, 32), 0xFF0000)) << "the left part, lit";
    EXPECT_TRUE(Near(BackBufferPixel(48, 32), 0x0000FF)) << "the right part, with its own texture";
    EXPECT_TRUE(Near(BackBufferPixel(24, 25), 0xFF0000)) << "the ribbon, cut to the part, covers it";
    EXPECT_LT(BackBufferPixel(1, 32) & 0xFF0000u, 0x600000u) << "the edge's dark start";
    EndFrame();

    ray.offset = 0.5f;
    highlight.SetOffset(1.0f);
    UpdateModifiers(*file, true, 0.0f, 0.0f, 1.0, 1.0);
    BeginFrame();
    DrawPlaceFile(*file, 0.0f, 0.0f, 1.0f);
    EXPECT_TRUE(Near(BackBufferPixel(16, 8), 0x000000)) << "the window moved on";
    EXPECT_TRUE(Near(BackBufferPixel(48, 8), 0xFF0000)) << "to 0.5..1";
    EXPECT_TRUE(Near(BackBufferPixel(24, 32), 0x000000)) << "all of the highlight lies before its window";
    EXPECT_TRUE(Near(BackBufferPixel(48, 32), 0x000000));
    EndFrame();
}

} // namespace
