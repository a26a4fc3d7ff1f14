#pragma once
// A writer of ".vulk" particle files for the tests, the fuzz seeds and the demo data. The
// description mirrors the file: every field the reader takes has a member here, with defaults
// that make a small, valid effect (one second of life, ten particles a second, no motion
// randomness). Curves are in the file's units: emitter time and lives in 1/50 second.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace VulkGen {

struct Key
{
    float time = 0.0f;
    float value = 0.0f;
};

struct Curve
{
    std::vector<Key> keys;
    bool smooth = false;

    static Curve Constant(float value) { return Curve{{Key{0.0f, value}}, false}; }
    static Curve Ramp(float t0, float v0, float t1, float v1, bool smooth = false)
    {
        return Curve{{Key{t0, v0}, Key{t1, v1}}, smooth};
    }
};

struct ColorKey
{
    float time = 0.0f;
    float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

struct ColorCurve
{
    // One white key.
    ColorCurve() { keys.emplace_back(); }

    std::vector<ColorKey> keys;
    int32_t repeat = 0;
    bool randomStart = false;
};

struct Frame
{
    std::vector<uint8_t> bytes; // an image file
    int32_t width = 0;
    int32_t height = 0;
};

struct Shape
{
    int32_t id = 1;
    std::string name = "shape";
    std::vector<Frame> frames;
    int32_t loopLimit = 0;
    float frameRate = 0.0f;
    uint8_t reverse = 0;
    uint8_t pingPong = 0;
    uint8_t randomStart = 0; // written from version 0x25000
};

struct MeshEntry
{
    int32_t referenceId = 0;
    int32_t weight = 1;
    float scale = 1.0f;
    bool randomRotation = false;
};

struct Emitter;

struct Layer
{
    bool hasShape = false;
    int32_t shapeId = 0;
    std::string name = "layer";
    bool additive = false;
    int32_t angleMode = 2;
    float angleOffset = 0.0f;
    bool flipHorizontal = false;
    bool flipVertical = false;
    int32_t flags = 0;
    ColorCurve color;
    Curve life = Curve::Constant(50.0f), width = Curve::Constant(0.25f), spin = Curve::Constant(0.0f),
          velocity = Curve::Constant(50.0f), rate = Curve::Constant(10.0f), visibility = Curve::Constant(1.0f),
          motionRandomness = Curve::Constant(0.0f);
    Curve lifeVariation = Curve::Constant(0.0f), widthVariation = Curve::Constant(0.0f),
          rateVariation = Curve::Constant(0.0f), motionRandomnessVariation = Curve::Constant(0.0f),
          velocityVariation = Curve::Constant(0.0f);
    Curve widthOverLife = Curve::Constant(1.0f), motionRandomnessOverLife = Curve::Constant(1.0f),
          velocityOverLife = Curve::Constant(1.0f), spinOverLife = Curve::Constant(1.0f);
    // Written from version 0x26000.
    Curve height = Curve::Constant(0.25f), heightVariation = Curve::Constant(0.0f),
          heightOverLife = Curve::Constant(1.0f);
    Curve weight = Curve::Constant(0.0f), weightOverLife = Curve::Constant(1.0f),
          weightVariation = Curve::Constant(0.0f), forceInfluence = Curve::Constant(0.0f),
          forceInfluenceVariation = Curve::Constant(0.0f), forceInfluenceOverLife = Curve::Constant(1.0f),
          visibilityOverLife = Curve::Constant(1.0f);
    float attach = 0.0f;
    bool newestFirst = false;
    Curve spare = Curve::Constant(0.0f), spareVariation = Curve::Constant(0.0f),
          spareOverLife = Curve::Constant(1.0f);
    std::vector<Emitter> children;
    int32_t orientationMode = 0;
    float orientationAngles[3] = {};
    Curve polarA = Curve::Constant(0.0f), polarB = Curve::Constant(0.0f), orbit = Curve::Constant(0.0f),
          attraction = Curve::Constant(0.0f), unusedVariation1 = Curve::Constant(0.0f),
          unusedVariation2 = Curve::Constant(0.0f), orbitOverLife = Curve::Constant(1.0f),
          attractionOverLife = Curve::Constant(1.0f), spinVariation = Curve::Constant(0.0f);
    std::vector<MeshEntry> meshes;
    bool sourceAlpha = true;
    int32_t burstCount = 0;
    Curve meshSpin = Curve::Constant(0.0f), meshSpinVariation = Curve::Constant(0.0f),
          meshSpinOverLife = Curve::Constant(1.0f);
    float anchor[2] = {0.0f, 0.0f};
};

struct Emitter
{
    // One layer of the defaults.
    Emitter() { layers.emplace_back(); }

    Curve lifeFactor = Curve::Constant(1.0f), sizeFactor = Curve::Constant(1.0f),
          rateFactor = Curve::Constant(1.0f), spinFactor = Curve::Constant(1.0f),
          velocityFactor = Curve::Constant(1.0f), visibilityFactor = Curve::Constant(1.0f),
          motionRandomnessFactor = Curve::Constant(1.0f), emissionAngle = Curve::Constant(0.0f),
          emissionRange = Curve::Constant(0.0f), weightFactor = Curve::Constant(1.0f), zoom = Curve::Constant(1.0f),
          shapeAngle = Curve::Constant(0.0f), shapeWidth = Curve::Constant(0.0f);
    Curve shapeHeight = Curve::Constant(0.0f); // written from version 0x25000
    Curve colorMix = Curve::Constant(0.0f), forceFactor = Curve::Constant(1.0f);
    float force[2] = {0.0f, 0.0f};
    Curve spareFactor = Curve::Constant(1.0f);
    std::vector<Layer> layers;
    std::string name = "emitter";
    float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    bool uniform = false;
    int32_t pointCount = 1;
    int32_t rowCount = 1; // written from version 0x25000
    bool twoSidedA = false;
    bool twoSidedB = false;
    int32_t shapeKind = 0;
    int32_t flags3D = 0;
    Curve orbitFactor = Curve::Constant(1.0f), attractionFactor = Curve::Constant(1.0f),
          meshSpinFactor = Curve::Constant(1.0f);
    int32_t childTrigger = 0;
    float extraValue = 0.0f;
};

struct MeshBitmap
{
    int32_t id = 1;
    std::string name = "bitmap";
    std::vector<uint8_t> bytes;
};

struct MeshMaterial
{
    float values[14] = {};
    bool hasBitmap = false;
    float bitmapValues[5] = {};
    int32_t bitmapId = 0;
};

struct TextureChannel
{
    std::vector<float> coordinates; // u, v pairs
    std::vector<int32_t> triangles; // index triples
};

struct MeshNode
{
    int32_t type = 1;
    int32_t id = 1;
    std::string name = "node";
    float matrix[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    std::vector<float> positions;   // x, y, z triples
    std::vector<int32_t> triangles; // index triples
    std::vector<TextureChannel> channels;
    int32_t materialId = 0;
};

struct MeshReference
{
    int32_t id = 1;
    int32_t nodeId = 1;
    float scale[3] = {1.0f, 1.0f, 1.0f};
};

struct File
{
    int32_t version = 0x26000;
    std::vector<MeshBitmap> meshBitmaps;
    std::vector<MeshMaterial> meshMaterials;
    std::vector<MeshNode> meshNodes;
    std::vector<MeshReference> meshReferences;
    std::vector<Shape> shapes;
    std::vector<Emitter> emitters;
};

// The file's bytes, fields in the reader's order for the file's version.
std::vector<uint8_t> Write(const File& file);

// A PNG image (RGBA) of one colour, for shape frames and mesh bitmaps.
std::vector<uint8_t> SolidPng(int32_t width, int32_t height, uint8_t r, uint8_t g, uint8_t b, uint8_t a);

// Writes bytes to a file; false when it cannot be written.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

// The demo's effects ("vulk/demo.vulk"): "Snow", "Sparks" and "Smoke".
File DemoEffects();

// A file with a mesh library: a bitmap, a material, a two-triangle node with one texture
// channel, a reference, and a 3D emitter whose layer draws that mesh.
File MeshEffect();

// The reader's seed corpus: small files of every accepted version branch, by file name.
std::vector<std::pair<std::string, File>> SeedFiles();

} // namespace VulkGen
