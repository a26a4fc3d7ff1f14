/*
 * Builds place files in memory, turns them into bytes and loads such bytes back. A document ties
 * one place file to the factory, sprite library and emitter library it works with;
 * BuildSamplePlace fills a document in code, Write stores it through an archive and Read takes the
 * bytes in again. Building goes from the bottom up: property definitions before values, layers and
 * sprite references before the objects that point to them. MakePlaceSamples collects the results
 * under names, and the scene parts come from EmptySceneBytes and MakeAnimatedPlace.
 */
#include "tools/placedata/PlaceSamples.h"

#include "engine/core/io/AbstractFile.h"
#include "engine/core/io/Archive.h"
#include "tools/placedata/PlaceSceneWriter.h"

namespace Tools {

using namespace PlaceSDK;
using Engine::CString;

// The file is handed the addresses of the three other members. They are declared before m_file in
// the class and so are constructed by now; declaring m_file earlier would pass it addresses of
// objects not yet built.
CPlaceDocument::CPlaceDocument() : m_file(std::make_unique<CPlaceFile>(&m_factory, &m_sprites, &m_emitters)) {}

CPlaceDocument::~CPlaceDocument()
{
    // Objects go first: destroying references clears the slots of the objects still alive.
    m_file->Clear();
    // No place object is left by now that could point to a sprite reference, so the records and
    // their references can go.
    m_sprites.RemoveAll();
    // The file was given the addresses of the factory and the libraries, so it ends here, while
    // those members still exist.
    m_file.reset();
}

// Body and trailer go through one archive into one memory stream, in the order in which Read takes
// them back. Writing the body also gives the objects their identities, which WritePlaceWithScene
// relies on.
std::vector<uint8_t> CPlaceDocument::Write()
{
    Engine::CMemoryFile stream;
    ::CArchive archive(stream, true);
    m_file->Serialize(archive);
    if (m_file->GetSceneBytes().empty()) {
        // Every file has its scene: one without a scene of its own gets an empty one, which
        // the document does not keep.
        m_file->SetSceneBytes(EmptySceneBytes());
        m_file->SerializeSceneTrailer(archive);
        // Emptied again, so that the next Write finds no scene and takes this branch once more.
        m_file->SetSceneBytes({});
    } else {
        m_file->SerializeSceneTrailer(archive);
    }
    const int32_t size = stream.GetSize();
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    // Writing left the position at the end of the stream, so it returns to the start before the
    // bytes are read out.
    stream.Seek(0, Engine::CAbstractFile::kSeekBegin);
    stream.Read(bytes.data(), size);
    return bytes;
}

// The former content is cleared before anything is read, so when a reader throws, the document has
// lost what it held and may be partly filled.
void CPlaceDocument::Read(const std::vector<uint8_t>& bytes)
{
    m_file->Clear();
    // The stream takes a pointer to bytes that are not const, hence the copy. It is declared
    // before the stream and the archive and therefore outlives both.
    std::vector<uint8_t> copy(bytes);
    Engine::CMemoryFile stream(copy.data(), static_cast<int32_t>(copy.size()));
    ::CArchive archive(stream, false);
    m_file->Serialize(archive);
    m_file->SerializeSceneTrailer(archive);
    // This has to wait until everything is loaded, because references can point forward: in the
    // sample, a camera in the first layer lists the second layer.
    m_file->ResolveAfterLoad();
}

// Finds or creates the record of the sprite file, but makes a new reference on each call, even for
// a sprite that already has one. Callers that want to share a reference look for it first, as
// AddSprite in PlaceSceneWriter.cpp does.
CFileChunk* CPlaceDocument::AddSpriteReference(const char* spriteFile, const char* sprite)
{
    CPlaceSpriteFile* record = m_sprites.FindSpriteFile(CString(spriteFile));
    if (!record) {
        record = m_sprites.CreateSpriteFile(CString(spriteFile));
        m_sprites.AddSpriteFile(record);
    }
    CFileChunk* reference = m_sprites.CreateReference(record);
    reference->SetName(CString(sprite));
    record->References().push_back(reference);
    return reference;
}

// The particle file is loaded and added to the library only when the library does not have it yet,
// so emitters of one file share its entry. The instance is set on the object before it is
// returned, and the caller may still change its fields.
CPlaceEmitterInstance* CPlaceDocument::AddEmitterInstance(CPlaceVulkObject& object, const char* particleFile,
                                                          const char* emitter)
{
    CPlaceEmitterFile* file = m_emitters.FindFile(CString(particleFile));
    if (!file) {
        file = m_emitters.LoadParticleFile(CString(particleFile));
        m_emitters.AddFile(file);
    }
    CPlaceEmitterInstance* instance = m_factory.CreateEmitterInstance(file, CString(emitter));
    object.SetInstance(instance);
    return instance;
}

namespace {

// The handles lie 0.1 to the left and right of the point at the same height: Node(0.5, 1, 1, 1)
// gets its handles at (0.4, 1) and (0.6, 1). Callers run ApplyPathHandleRule over the finished
// path afterwards.
Engine::Geometry::CBezierNode Node(float x, float y, int32_t inMode, int32_t outMode)
{
    Engine::Geometry::CBezierNode node;
    node.point = {x, y, 0.0f};
    node.inHandle = {x - 0.1f, y, 0.0f};
    node.outHandle = {x + 0.1f, y, 0.0f};
    node.inMode = inMode;
    node.outMode = outMode;
    return node;
}

// The cast is unchecked, so T must be the class that the factory makes for this kind.
template <class T>
T& Add(CPlaceFile& file, CPlaceLayer* layer, int32_t kind, const char* name)
{
    return static_cast<T&>(*file.AddObject(layer, kind, CString(name)));
}

// Names and ids are parallel tables of 19 entries, and the loop bound repeats that number; a new
// property needs all three changed together.
void DefineProperties(CPlaceFile& file)
{
    CPlacePropertyTypes& types = file.Definitions();
    const char* names[] = {"Label", "ID", "Speed", "Active", "Anchor", "Link", "Tint", "Mode", "Options",
                           "Target", "Layer", "Place", "Scene", "Interval", "Text", "Font", "Sound", "Music", "Bank"};
    const int32_t ids[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    for (int i = 0; i < 19; ++i) {
        // Only the enum and flags types choose from named items; the other types are defined with
        // an empty item list.
        const bool items = ids[i] == CPlacePropertyType::kEnum || ids[i] == CPlacePropertyType::kFlags;
        types.Define(CString(names[i]), ids[i], items ? CString("first,second,third") : CString());
    }
    types.SetStrings(CString("definitions one"), CString("definitions two"));
}

// Gives the same set of values to whatever owns the list, with names taken from DefineProperties.
// Only the ID differs between owners: the sample uses 1 for the file, 2 for the back layer and 3
// for the sky object.
void SetValues(CPlacePropertyValues& values, int32_t id)
{
    using Engine::Reflection::CValue;
    values.AddValue(CString("ID"), CValue(id));
    values.AddValue(CString("Label"), CValue(CString("label")));
    values.AddValue(CString("Speed"), CValue(1.5f));
    values.AddValue(CString("Active"), CValue(true));
    values.AddValue(CString("Anchor"), CValue(Engine::Geometry::CVector2{3.0f, -4.0f}));
    values.AddValue(CString("Tint"), CValue(Engine::CColor(1.0f, 0.0f, 1.0f, 1.0f)));
    values.AddValue(CString("Link"), CValue(CPlaceLink{7, {7, 9}}));
    values.AddValue(CString("Mode"), CValue(CPlaceEnum{2}));
    values.AddValue(CString("Options"), CValue(CPlaceFlags{5}));
    CPlaceObjectRef target;
    target.first = CString("layer");
    target.second = CString("object");
    target.names = {CString("a"), CString("b")};
    values.AddValue(CString("Target"), CValue(target));
    CPlaceSceneIntervalRef interval;
    interval.first = CString("scene");
    interval.second = CString("from");
    interval.third = CString("to");
    values.AddValue(CString("Interval"), CValue(interval));
    CMusicRef music;
    music.first = CString("music/theme");
    music.second = CString("loop");
    values.AddValue(CString("Music"), CValue(music));
    CSampleBankPartRef bank;
    bank.first = CString("bank part");
    values.AddValue(CString("Bank"), CValue(bank));
}

} // namespace

void BuildSamplePlace(CPlaceDocument& document)
{
    CPlaceFile& file = document.File();
    DefineProperties(file);
    SetValues(file.Values(), 1);
    file.headerValue = 0.5f;
    file.firstColor = 0x00102030;
    file.secondColor = 0x00405060;

    CPlaceLayer* back = file.AddLayer(CString("Background"));
    back->drawingFlag = true;
    back->flag4 = false;
    SetValues(back->Values(), 2);
    CPlaceLayer* front = file.AddLayer(CString("Front"));
    front->flag1 = true;

    // The first two calls share one record for "spr/back.spr" and the third makes a second record.
    // No object uses "cloud", so the file also holds a reference without a user.
    CFileChunk* sky = document.AddSpriteReference("spr/back.spr", "sky");
    document.AddSpriteReference("spr/back.spr", "cloud");
    CFileChunk* door = document.AddSpriteReference("spr/door.spr", "door");

    auto& skyObject = Add<CPlaceSpriteObject>(file, back, kPlaceSprite, "sky");
    skyObject.SetSprite(sky);
    skyObject.Transform().size = {1024.0f, 768.0f, 0.0f};
    skyObject.Transform().position = {512.0f, 384.0f, 0.0f};
    skyObject.tileX = true;
    skyObject.spriteTileX = 2.0f;
    skyObject.animated = true;
    skyObject.blendMode = kPlaceBlendPremultiplied;
    skyObject.SetFrame(4);
    skyObject.SetColor(Engine::CColor(1.0f, 1.0f, 1.0f, 0.5f));
    SetValues(skyObject.Values(), 3);

    auto& empty = Add<CPlaceSpriteObject>(file, back, kPlaceSpriteWithoutSprite, "no sprite");
    empty.Flags().hidden = true;
    empty.Flags().flag3 = true;

    auto& group = Add<CPlaceGroupObject>(file, front, kPlaceGroup, "group");
    group.Flags().enteredByIteration = false;
    auto& doorObject = static_cast<CPlaceSpriteObject&>(*file.AddChild(&group, kPlaceSprite, CString("door")));
    doorObject.SetSprite(door);
    doorObject.Transform().axis = {0.0f, 0.0f, 1.0f};
    doorObject.Transform().angle = 0.25f;
    doorObject.Transform().scale = {2.0f, 1.0f, 1.0f};
    doorObject.Transform().scaleOrientation = {0.5f, 0.5f, 0.5f, 0.5f};
    // The three nodes have the modes 2, 1 and 0 in turn. The handle rule runs last, when both the
    // nodes and the closed state are set.
    Engine::Geometry::CBezierPath* mask = doorObject.CreateMask();
    mask->Nodes() = {Node(0.0f, 0.0f, 2, 2), Node(1.0f, 0.0f, 1, 1), Node(1.0f, 1.0f, 0, 0)};
    mask->SetClosed(true);
    PlaceSDK::ApplyPathHandleRule(*mask);
    auto& inner = static_cast<CPlaceGroupObject&>(*file.AddChild(&group, kPlaceGroup, CString("inner")));
    auto& handle = static_cast<CPlaceObject&>(*file.AddChild(&inner, kPlacePoint, CString("handle")));
    // The transform parent is independent of the grouping: the handle lies in "inner" but follows
    // the door, which is a child of the outer group.
    handle.SetTransformParent(&doorObject);
    // Added after the nested group, so that the outer group's list of children goes on once the
    // inner one has ended.
    file.AddChild(&group, kPlacePoint, CString("after inner"));

    auto& spline = Add<CPlaceSplineObject>(file, front, kPlaceSpline, "path");
    spline.GetPath().Nodes() = {Node(0.0f, 0.0f, 0, 0), Node(0.5f, 1.0f, 1, 1), Node(1.0f, 0.0f, 2, 2)};
    PlaceSDK::ApplyPathHandleRule(spline.GetPath());

    auto& emitter = Add<CPlaceVulkObject>(file, front, kPlaceEmitter, "smoke");
    emitter.spawnRate = 25.0f;
    emitter.maxInstances = 12;
    emitter.useMaskShape = true;
    emitter.multipleInstances = true;
    CPlaceEmitterInstance* instance = document.AddEmitterInstance(emitter, "vulk/smoke.vulk", "puff");
    instance->emitting = false;
    instance->value = 0.25f;
    instance->tint = Engine::CColor(0.0f, 1.0f, 0.0f, 1.0f);

    auto& camera = Add<CPlaceCameraObject>(file, back, kPlaceCamera, "camera");
    // Each camera lists the layer it does not lie in, so the layer references point both forward
    // and backward in the file.
    camera.layers = {front};
    camera.distance = 250.0f;
    camera.depthStates = true;
    auto& inset = Add<CPlaceCameraObject>(file, front, kPlaceCamera, "inset");
    inset.layers = {back};
    inset.aspectNumerator = 16;
    inset.aspectDenominator = 9;
    file.Camera().activeCamera = &camera;
    file.Camera().integers[4] = 77;
    file.Camera().flags[3] = true;

    auto& mesh = Add<CPlaceMeshObject>(file, front, kPlaceMesh, "mesh");
    mesh.smooth = true;
    mesh.blendMode = kPlaceBlendAdd;

    file.Editor().entries = {{3, 1.5f}, {4, -2.0f}};
    file.Editor().flags[6] = true;
    file.Strings() = {CString("first"), CString("second")};
}

std::vector<CPlaceSample> MakePlaceSamples()
{
    std::vector<CPlaceSample> samples;
    {
        CPlaceDocument document;
        BuildSamplePlace(document);
        // Writing does not keep the empty scene, so the same document can be given a scene below
        // and written again.
        samples.push_back({"sample", document.Write()});
        // A scene chunk "SCEN" kept as its bytes: header and a small body.
        std::vector<uint8_t> scene = {0x53, 0x43, 0x45, 0x4E, 0x07, 0x01, 0, 0, 4, 0, 0, 0, 1, 2, 3, 4};
        document.File().SetSceneBytes(scene);
        samples.push_back({"sample_with_scene", document.Write()});
    }
    {
        CPlaceDocument document;
        samples.push_back({"empty", document.Write()});
    }
    samples.push_back({"animated", MakeAnimatedPlace()});
    return samples;
}

} // namespace Tools
