/*
 * Makes the place files for the loader together with the sprite and particle files that they name.
 * SpriteFile and ParticleFile build the two data files, and BuildRoom fills a document whose
 * objects refer to them by path and by sprite or emitter name. Those names are plain strings
 * repeated on both sides, so a renamed sprite, emitter or path must change in both places.
 * MakePlaceLoaderData returns the data files and MakePlaceLoaderSamples the places, each built in
 * a document of its own.
 */
#include "tools/placedata/loader/PlaceLoaderSamples.h"

#include "engine/modifiers/HotelFlagModifier.h"
#include "engine/render2d/sprites/CompressionProfile.h"
#include "tools/placedata/PlaceSceneWriter.h"
#include "tools/sprgen/SprWriter.h"
#include "tools/vulkgen/VulkGen.h"

namespace Tools {

using namespace PlaceSDK;
using Engine::CString;

namespace {

constexpr uint32_t kRed = 0xFF0000FFu;  // pixels are 0xAABBGGRR
constexpr uint32_t kBlue = 0xFFFF0000u;

// The three sprites are cut from one strip: "red" takes its first cell, "walk" both cells as two
// frames, and "blue" a piece moved into the second cell.
std::vector<uint8_t> SpriteFile()
{
    SprSDK::CSprSpriteLib library;
    AnimSDK::CCompressionProfile* profile = library.AddProfile();
    profile->colorCodec = AnimSDK::COLOR_CODEC_PNG_RGBA;
    profile->alphaCodec = AnimSDK::ALPHA_CODEC_NONE;
    // A strip of a red and a blue 32 x 32 cell.
    std::vector<uint32_t> pixels(64 * 32);
    // Pixels are stored row by row, 64 to a row. In each row x from 0 to 31 is red and x from 32
    // to 63 is blue.
    for (size_t y = 0; y < 32; ++y)
        for (size_t x = 0; x < 64; ++x)
            pixels[y * 64 + x] = x < 32 ? kRed : kBlue;
    AnimSDK::CAnimBitmap* strip = SprTools::AddBitmap(library, 64, 32, pixels.data());
    SprTools::AddStripSprite(library, "red", strip, 32, 32, 1);
    SprTools::AddStripSprite(library, "walk", strip, 32, 32, 2, 10.0f);
    SprSDK::CSprSprite* blue = SprTools::AddStripSprite(library, "blue", strip, 16, 16, 1);
    // The strip sprite is made first and its piece then moved sideways. Columns 40 to 56 keep the
    // width of 16 and lie inside the blue cell, which spans 32 to 64, with 8 columns to spare on
    // either side.
    blue->frames[0].pieces[0].left = 40;
    blue->frames[0].pieces[0].right = 56;
    return SprTools::SprFileBytes(library);
}

// Shapes and emitters are filled in completely before they are pushed, because the lists take
// copies and later changes to the locals would not reach the file.
std::vector<uint8_t> ParticleFile()
{
    VulkGen::File file;
    VulkGen::Shape dot;
    // Layers name the shape by this id, not by its place in the list, so the shapeId values below
    // must match it.
    dot.id = 3;
    dot.frames.push_back(VulkGen::Frame{VulkGen::SolidPng(32, 32, 0, 0, 255, 255), 32, 32});
    file.shapes.push_back(dot);

    VulkGen::Emitter blue;
    blue.name = "Blue";
    VulkGen::Layer& still = blue.layers[0];
    still.flags = 1; // a burst
    still.burstCount = 1;
    still.velocity = VulkGen::Curve::Constant(0.0f);
    still.life = VulkGen::Curve::Constant(1000.0f);
    still.hasShape = true;
    still.shapeId = 3;
    file.emitters.push_back(blue);

    VulkGen::Emitter spray;
    spray.name = "Spray";
    spray.emissionAngle = VulkGen::Curve::Constant(-1.5708f);
    spray.emissionRange = VulkGen::Curve::Constant(1.0f);
    spray.shapeKind = 1; // a line
    spray.shapeWidth = VulkGen::Curve::Constant(20.0f);
    // A reference into the spray, so what is set here and the child added below are part of it
    // when it is copied into the file.
    VulkGen::Layer& drops = spray.layers[0];
    drops.hasShape = true;
    drops.shapeId = 3;
    drops.velocity = VulkGen::Curve::Constant(60.0f);
    drops.weight = VulkGen::Curve::Constant(0.001f);
    drops.rate = VulkGen::Curve::Constant(10.0f);
    drops.life = VulkGen::Curve::Constant(75.0f);
    drops.width = VulkGen::Curve::Ramp(0.0f, 0.25f, 1.0f, 0.1f);
    VulkGen::Emitter splash;
    splash.name = "Splash";
    splash.childTrigger = 1;
    splash.emissionRange = VulkGen::Curve::Constant(6.283f);
    splash.layers[0].flags = 1;
    splash.layers[0].burstCount = 2;
    splash.layers[0].velocity = VulkGen::Curve::Constant(20.0f);
    splash.layers[0].life = VulkGen::Curve::Constant(25.0f);
    // The splash belongs to the drops layer as a child and is not in the file's own emitter list,
    // so only "Blue" and "Spray" stand there by name.
    drops.children.push_back(splash);
    file.emitters.push_back(spray);
    return VulkGen::Write(file);
}

// Gives each sprite one reference, however many objects use it. A missing record and a missing
// reference take the same way out, as AddSpriteReference creates the record if needed. The room
// ends up with one record and three references: "red", "walk" and "blue".
CFileChunk* SpriteReference(CPlaceDocument& document, const char* sprite)
{
    CPlaceSpriteFile* record = document.Sprites().FindSpriteFile(CString("spr/Sprites.spr"));
    CFileChunk* reference = record ? record->FindReference(CString(sprite)) : nullptr;
    return reference ? reference : document.AddSpriteReference("spr/Sprites.spr", sprite);
}

// The group decides when it is given, and the layer is then ignored and may be null; without a
// group the sprite goes directly into the layer.
CPlaceSpriteObject& AddSprite(CPlaceDocument& document, CPlaceLayer* layer, CPlaceGroupObject* group,
                              const char* name, const char* sprite, float x, float y, float size)
{
    PlaceSDK::CPlaceFile& file = document.File();
    CPlaceObject* object = group ? file.AddChild(group, kPlaceSprite, CString(name))
                                 : file.AddObject(layer, kPlaceSprite, CString(name));
    auto& result = static_cast<CPlaceSpriteObject&>(*object);
    result.SetSprite(SpriteReference(document, sprite));
    result.Transform().position = {x, y, 0.0f};
    result.Transform().size = {size, size, 0.0f};
    return result;
}

// Both handles lie on their point, which makes the segments between the nodes straight lines.
// Nodes are appended to what the path already has, so the callers pass paths that are still new.
Engine::Geometry::CBezierPath& CornerPath(Engine::Geometry::CBezierPath& path,
                                          std::initializer_list<std::pair<float, float>> points, bool closed)
{
    for (const auto& [x, y] : points) {
        Engine::Geometry::CBezierNode node;
        node.point = node.inHandle = node.outHandle = {x, y, 0.0f};
        path.Nodes().push_back(node);
    }
    path.SetClosed(closed);
    return path;
}

// The emitter name has to be one that ParticleFile writes, "Blue" or "Spray". The object has its
// instance on return, so callers can reach it through GetInstance.
CPlaceVulkObject& AddEmitter(CPlaceDocument& document, CPlaceLayer* layer, const char* name, const char* emitter,
                             float x, float y)
{
    auto& object = static_cast<CPlaceVulkObject&>(*document.File().AddObject(layer, kPlaceEmitter, CString(name)));
    object.Transform().position = {x, y, 0.0f};
    object.Transform().size = {64.0f, 32.0f, 0.0f};
    document.AddEmitterInstance(object, "vulk/effects.vulk", emitter);
    return object;
}

// Fills four layers: "Back" with sprites, groups, a spline and a mesh, "Effects" with emitters,
// "Cameras" with two cameras, and "Switch" with a single point. The layers that the cameras list
// must exist before them.
void BuildRoom(CPlaceDocument& document)
{
    PlaceSDK::CPlaceFile& file = document.File();
    using Engine::Reflection::CValue;
    // The type ids 0 and 1 are those that DefineProperties in PlaceSamples.cpp gives to the same
    // names.
    file.Definitions().Define(CString("Label"), 0, CString());
    file.Definitions().Define(CString("ID"), 1, CString());
    file.Values().AddValue(CString("ID"), CValue(int32_t(7)));

    CPlaceLayer* back = file.AddLayer(CString("Back"));
    back->drawingFlag = true;
    back->Values().AddValue(CString("Label"), CValue(CString("back")));
    CPlaceSpriteObject& tiled = AddSprite(document, back, nullptr, "tiled", "red", 64.0f, 32.0f, 64.0f);
    tiled.tileX = tiled.tileY = true;
    tiled.spriteTileX = 2.0f;
    tiled.spriteOffsetY = 0.25f;
    tiled.blendMode = kPlaceBlendAdd;
    tiled.Values().AddValue(CString("ID"), CValue(int32_t(11)));
    CPlaceSpriteObject& walker = AddSprite(document, back, nullptr, "walker", "walk", 160.0f, 48.0f, 32.0f);
    walker.animated = true;
    walker.smooth = true;
    walker.Flags().flipX = true;
    walker.SetFrame(1);
    CPlaceObject& anchor = *file.AddObject(back, kPlacePoint, CString("anchor"));
    anchor.Transform().position = {240.0f, 64.0f, 0.0f};
    anchor.Transform().angle = 0.5f;
    CPlaceSpriteObject& carried = AddSprite(document, back, nullptr, "carried", "red", 16.0f, 0.0f, 32.0f);
    // The sprite lies beside the anchor in the layer, not inside it; only its transform depends on
    // the anchor, which is turned by 0.5.
    carried.SetTransformParent(&anchor);
    carried.blendMode = kPlaceBlendPremultiplied;
    CPlaceSpriteObject& opaque = AddSprite(document, back, nullptr, "opaque", "blue", 300.0f, 40.0f, 16.0f);
    // The flag and the colour pull in opposite directions: the colour set next has 0 as its last
    // component, while the flag forces the sprite opaque.
    opaque.Flags().forcedOpaque = true;
    opaque.SetColor(Engine::CColor(1.0f, 1.0f, 1.0f, 0.0f));
    auto& hidden = static_cast<CPlaceGroupObject&>(*file.AddObject(back, kPlaceGroup, CString("hidden")));
    // Only the outer group is marked hidden. The sprites and the group inside keep their own
    // flags, so their state has to be found through the groups above them.
    hidden.Flags().hidden = true;
    AddSprite(document, nullptr, &hidden, "inside", "red", 32.0f, 200.0f, 32.0f).blendMode = kPlaceBlendOpaque;
    auto& nested = static_cast<CPlaceGroupObject&>(*file.AddChild(&hidden, kPlaceGroup, CString("nested")));
    AddSprite(document, nullptr, &nested, "deeper", "walk", 64.0f, 200.0f, 32.0f);
    file.AddObject(back, kPlaceSpriteWithoutSprite, CString("frame"));
    auto& spline = static_cast<CPlaceSplineObject&>(*file.AddObject(back, kPlaceSpline, CString("path")));
    CornerPath(spline.GetPath(), {{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}}, false);

    auto& flag = static_cast<CPlaceMeshObject&>(*file.AddObject(back, kPlaceMesh, CString("flag")));
    flag.Transform().position = {400.0f, 100.0f, 0.0f};
    flag.Transform().size = {64.0f, 48.0f, 1.0f};
    flag.cullOffScreen = true;
    flag.blendMode = kPlaceBlendAlphaAdd;
    // The modifier is made for the flag and set up completely before the factory attaches it to
    // the same object. Nothing here deletes it.
    auto* waving = new CPlaceMeshHotelFlagModifier(&flag);
    waving->SetSprite(SpriteReference(document, "red"));
    waving->segments = {4, 3};
    waving->waveAmp = 0.25f;
    waving->speed = 2.0f;
    document.Factory().AddModifier(&flag, waving);

    CPlaceLayer* effects = file.AddLayer(CString("Effects"));
    CPlaceVulkObject& spray = AddEmitter(document, effects, "spray", "Spray", 200.0f, 300.0f);
    spray.boundsCulling = spray.updateOnlyInView = true;
    spray.multipleInstances = true;
    spray.restartAfterEnd = false;
    spray.spawnRate = 2.0f;
    spray.maxInstances = 3;
    spray.useMaskShape = true;
    // Mask points run from 0 to 1, although the object is 64 x 32. The three masks below differ in
    // form: a closed triangle, a closed square and an open line.
    CornerPath(*spray.CreateMask(), {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 1.0f}}, true);
    CPlaceVulkObject& masked = AddEmitter(document, effects, "masked", "Spray", 500.0f, 300.0f);
    masked.useMaskShape = true;
    CornerPath(*masked.CreateMask(), {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}}, true);
    CPlaceVulkObject& edge = AddEmitter(document, effects, "edge", "Spray", 120.0f, 400.0f);
    edge.useMaskShape = true;
    // An open line of two nodes encloses no area, so this emitter is set not to fill its shape.
    edge.fillMaskShape = false;
    CornerPath(*edge.CreateMask(), {{0.0f, 0.5f}, {1.0f, 0.5f}}, false);
    CPlaceVulkObject& dot = AddEmitter(document, effects, "dot", "Blue", 100.0f, 100.0f);
    dot.localSpace = true;
    // The instance exists already, because AddEmitter sets one on the object.
    dot.GetInstance()->tint = Engine::CColor(1.0f, 0.5f, 0.5f, 1.0f);

    CPlaceLayer* cameras = file.AddLayer(CString("Cameras"));
    auto& view = static_cast<CPlaceCameraObject&>(*file.AddObject(cameras, kPlaceCamera, CString("view")));
    view.Transform().position = {320.0f, 240.0f, 0.0f};
    view.Transform().size = {1.0f, 1.0f, 1.0f};
    view.layers = {back, effects};
    auto& depth = static_cast<CPlaceCameraObject&>(*file.AddObject(cameras, kPlaceCamera, CString("depth")));
    depth.Transform().position = {320.0f, 240.0f, -200.0f};
    depth.perspective = true;
    depth.depthStates = true;
    depth.clearDepth = false;
    depth.layers = {back};
    // The active camera now also lists the layer that holds itself and the depth camera, so
    // drawing through it comes upon cameras again.
    view.layers.push_back(cameras);
    file.Camera().activeCamera = &view;

    // No camera lists this layer, so it is reached only when layers are drawn or searched
    // directly.
    CPlaceLayer* switches = file.AddLayer(CString("Switch"));
    file.AddObject(switches, kPlacePoint, CString("door"));
}

} // namespace

// The names are the paths that the places store in their references, including the animated one
// from PlaceSceneWriter.cpp.
std::vector<CPlaceDataFile> MakePlaceLoaderData()
{
    return {{"spr/Sprites.spr", SpriteFile()}, {"vulk/effects.vulk", ParticleFile()}};
}

// The names "animated" and "empty" also occur in MakePlaceSamples. As placecorpus names its files
// after the samples, writing both sets into one folder replaces the earlier files of these names.
std::vector<CPlaceSample> MakePlaceLoaderSamples()
{
    std::vector<CPlaceSample> samples;
    samples.push_back({"animated", MakeAnimatedPlace()});
    {
        CPlaceDocument document;
        BuildRoom(document);
        samples.push_back({"room", document.Write()});
    }
    {
        CPlaceDocument document;
        samples.push_back({"empty", document.Write()});
    }
    {
        // A damaged emitter: a spawn rate and a maximum of instances far beyond any effect.
        CPlaceDocument document;
        CPlaceVulkObject& flood =
            AddEmitter(document, document.File().AddLayer(CString("Effects")), "flood", "Blue", 320.0f, 240.0f);
        flood.multipleInstances = true;
        flood.restartAfterEnd = false;
        flood.spawnRate = 1.0e9f;
        // This is 2147483647, the largest int32_t, so the maximum sets no practical limit, and
        // adding one to it in that type would overflow.
        flood.maxInstances = 0x7FFFFFFF;
        samples.push_back({"flood", document.Write()});
    }
    return samples;
}

} // namespace Tools
