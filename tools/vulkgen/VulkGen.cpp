/*
 * Serialises effect descriptions into "VULK" files and builds the sample effects for demo data and
 * seeds. Write walks a File from top to bottom and passes its parts to CWriter, which appends them
 * to one byte vector. Fields carry no tags, so the order of the calls is the file format, and the
 * version decides which newer fields are present. Emitters hold layers and layers can hold child
 * emitters, so those two writers call each other. The builder functions return plain File values
 * that the caller still has to pass to Write.
 */
#include "tools/vulkgen/VulkGen.h"

#include <cstring>
#include <fstream>

#include "tools/imagegen/ImageGen.h"

namespace VulkGen {

namespace {

// Its methods Curve, Layer, Emitter and Shape hide the types of the same names inside the class,
// which is why the parameters are spelled with VulkGen:: in front.
class CWriter
{
public:
    explicit CWriter(int32_t version) : m_version(version) {}

    // Low byte first on any host: 0x26000 is stored as 00 60 02 00. The shift works on the
    // unsigned copy, so negative values keep their bit pattern.
    void Int(int32_t value)
    {
        uint32_t bits = uint32_t(value);
        for (int i = 0; i < 4; ++i)
            m_bytes.push_back(uint8_t(bits >> (8 * i)));
    }
    void Float(float value)
    {
        int32_t bits = 0;
        // Copies the bit pattern instead of converting the number, so 1.0 goes out as 0x3F800000
        // and not as 1.
        std::memcpy(&bits, &value, 4);
        Int(bits);
    }
    // Takes four bytes, unlike Byte. Swapping one for the other shifts everything that follows.
    void Bool(bool value) { Int(value ? 1 : 0); }
    void Byte(uint8_t value) { m_bytes.push_back(value); }
    void Bytes(const std::vector<uint8_t>& bytes) { m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end()); }
    // The length prefix grows with the text: one byte below 255, then 255 and two bytes, then 255,
    // 0xFFFF and four bytes. A text of 300 characters starts with FF 2C 01. Lengths from 0xFFFE on
    // take the longest form, so the two-byte field does not hold 0xFFFE or 0xFFFF as a real
    // length.
    void String(const std::string& text)
    {
        const size_t length = text.size();
        if (length < 255)
            Byte(uint8_t(length));
        else if (length < 0xFFFE)
        {
            Byte(255);
            Byte(uint8_t(length));
            Byte(uint8_t(length >> 8));
        }
        else
        {
            Byte(255);
            Byte(0xFF);
            Byte(0xFF);
            Int(int32_t(length));
        }
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
    }

    // A key takes seven floats, of which the last five are written as zero. A curve with one key
    // is therefore 4 + 28 + 4 = 36 bytes long.
    void Curve(const VulkGen::Curve& curve)
    {
        Int(int32_t(curve.keys.size()));
        for (const Key& key : curve.keys)
        {
            Float(key.time);
            Float(key.value);
            for (int i = 0; i < 5; ++i)
                Float(0.0f);
        }
        Bool(curve.smooth);
    }
    // Writes the curves back to back in list order without a count, so the order inside the braces
    // is part of the format.
    void Curves(std::initializer_list<const VulkGen::Curve*> curves)
    {
        for (const VulkGen::Curve* curve : curves)
            Curve(*curve);
    }

    void Colors(const ColorCurve& curve)
    {
        Int(int32_t(curve.keys.size()));
        for (const ColorKey& key : curve.keys)
        {
            Float(key.time);
            for (float c : key.color)
                Float(c);
        }
        Int(curve.repeat);
        Bool(curve.randomStart);
    }

    // The order must stay as it is: a reader has no marks to find its place again after a field
    // that moved or is missing.
    void Layer(const VulkGen::Layer& l)
    {
        Bool(l.hasShape);
        // The id is left out altogether when there is no shape, so the flag has to come first.
        if (l.hasShape)
            Int(l.shapeId);
        String(l.name);
        Bool(l.additive);
        Int(l.angleMode);
        Float(l.angleOffset);
        Bool(l.flipHorizontal);
        Bool(l.flipVertical);
        Int(l.flags);
        Colors(l.color);
        Curves({&l.life, &l.width, &l.spin, &l.velocity, &l.rate, &l.visibility, &l.motionRandomness,
                &l.lifeVariation, &l.widthVariation, &l.rateVariation, &l.motionRandomnessVariation,
                &l.velocityVariation, &l.widthOverLife, &l.motionRandomnessOverLife, &l.velocityOverLife,
                &l.spinOverLife});
        // Height curves exist from version 0x26000 on. For older versions they are dropped even
        // when the layer sets them.
        if (m_version >= 0x26000)
            Curves({&l.height, &l.heightVariation, &l.heightOverLife});
        Curves({&l.weight, &l.weightOverLife, &l.weightVariation, &l.forceInfluence, &l.forceInfluenceVariation,
                &l.forceInfluenceOverLife, &l.visibilityOverLife});
        Float(l.attach);
        Bool(l.newestFirst);
        Curves({&l.spare, &l.spareVariation, &l.spareOverLife});
        Int(int32_t(l.children.size()));
        // Child emitters are written in full at this place, with their own layers, so the nesting
        // may go as deep as the data does.
        for (const VulkGen::Emitter& child : l.children)
            Emitter(child);
        Int(l.orientationMode);
        for (float angle : l.orientationAngles)
            Float(angle);
        Curves({&l.polarA, &l.polarB, &l.orbit, &l.attraction, &l.unusedVariation1, &l.unusedVariation2,
                &l.orbitOverLife, &l.attractionOverLife, &l.spinVariation});
        Int(int32_t(l.meshes.size()));
        for (const MeshEntry& entry : l.meshes)
        {
            Int(entry.referenceId);
            Int(entry.weight);
            Float(entry.scale);
            Bool(entry.randomRotation);
        }
        Bool(l.sourceAlpha);
        Int(l.burstCount);
        Curves({&l.meshSpin, &l.meshSpinVariation, &l.meshSpinOverLife});
        Float(l.anchor[0]);
        Float(l.anchor[1]);
    }

    void Emitter(const VulkGen::Emitter& e)
    {
        Curves({&e.lifeFactor, &e.sizeFactor, &e.rateFactor, &e.spinFactor, &e.velocityFactor, &e.visibilityFactor,
                &e.motionRandomnessFactor, &e.emissionAngle, &e.emissionRange, &e.weightFactor, &e.zoom,
                &e.shapeAngle, &e.shapeWidth});
        // Shape height, and the row count further down, are written from version 0x25000 on; both
        // tests must use the same limit as the reader.
        if (m_version >= 0x25000)
            Curve(e.shapeHeight);
        Curves({&e.colorMix, &e.forceFactor});
        Float(e.force[0]);
        Float(e.force[1]);
        Curve(e.spareFactor);
        Int(int32_t(e.layers.size()));
        for (const VulkGen::Layer& layer : e.layers)
            Layer(layer);
        String(e.name);
        for (float c : e.color)
            Float(c);
        Bool(e.uniform);
        Int(e.pointCount);
        if (m_version >= 0x25000)
            Int(e.rowCount);
        Bool(e.twoSidedA);
        Bool(e.twoSidedB);
        Int(e.shapeKind);
        Int(e.flags3D);
        Curves({&e.orbitFactor, &e.attractionFactor, &e.meshSpinFactor});
        Int(e.childTrigger);
        Float(e.extraValue);
    }

    // Writes four lists, each behind its count: bitmaps, materials, nodes and references. They
    // refer to one another by id, and nothing here checks that an id exists.
    void MeshLibrary(const File& file)
    {
        Int(int32_t(file.meshBitmaps.size()));
        for (const MeshBitmap& bitmap : file.meshBitmaps)
        {
            Int(bitmap.id);
            String(bitmap.name);
            Int(int32_t(bitmap.bytes.size()));
            Bytes(bitmap.bytes);
        }
        Int(int32_t(file.meshMaterials.size()));
        for (const MeshMaterial& material : file.meshMaterials)
        {
            for (float value : material.values)
                Float(value);
            Bool(material.hasBitmap);
            // The bitmap values and id follow only when the flag is set; the closing false is
            // written for every material.
            if (material.hasBitmap)
            {
                for (float value : material.bitmapValues)
                    Float(value);
                Int(material.bitmapId);
            }
            Bool(false);
        }
        Int(int32_t(file.meshNodes.size()));
        for (const MeshNode& node : file.meshNodes)
        {
            Int(node.type);
            Int(node.id);
            String(node.name);
            for (float value : node.matrix)
                Float(value);
            // The count is in vertices but the loop writes all floats, so the size must be a
            // multiple of 3: 12 values are 4 vertices. The same holds for triangles, and for
            // coordinates in pairs.
            Int(int32_t(node.positions.size() / 3));
            for (float value : node.positions)
                Float(value);
            Int(int32_t(node.triangles.size() / 3));
            for (int32_t index : node.triangles)
                Int(index);
            Int(int32_t(node.channels.size()));
            for (const TextureChannel& channel : node.channels)
            {
                Int(int32_t(channel.coordinates.size() / 2));
                for (float value : channel.coordinates)
                    Float(value);
                Int(int32_t(channel.triangles.size() / 3));
                for (int32_t index : channel.triangles)
                    Int(index);
            }
            Int(node.materialId);
        }
        Int(int32_t(file.meshReferences.size()));
        for (const MeshReference& reference : file.meshReferences)
        {
            Int(reference.id);
            Int(reference.nodeId);
            for (float value : reference.scale)
                Float(value);
        }
    }

    void Shape(const VulkGen::Shape& shape)
    {
        Int(int32_t(shape.frames.size()));
        String(shape.name);
        Int(shape.id);
        for (const Frame& frame : shape.frames)
        {
            // The size in front covers the encoded image bytes, not width * height; the dimensions
            // follow after the data.
            Int(int32_t(frame.bytes.size()));
            Bytes(frame.bytes);
            Int(frame.width);
            Int(frame.height);
        }
        Int(shape.loopLimit);
        Float(shape.frameRate);
        // The playback flags are single bytes here, not the four-byte form of Bool.
        Byte(shape.reverse);
        Byte(shape.pingPong);
        if (m_version >= 0x25000)
            Byte(shape.randomStart);
    }

    // Returned as a reference that can be changed, so that Write can move the bytes out instead of
    // copying them.
    std::vector<uint8_t>& GetBytes() { return m_bytes; }

private:
    int32_t m_version;
    std::vector<uint8_t> m_bytes;
};

} // namespace

// The version goes into the header and also steers CWriter, so the two agree. Without meshes,
// shapes and emitters the result is 84 bytes long: 8 for the header, 24 for six zero counts and 52
// for the closing zeros.
std::vector<uint8_t> Write(const File& file)
{
    CWriter w(file.version);
    w.Bytes({'V', 'U', 'L', 'K'});
    w.Int(file.version);
    w.MeshLibrary(file);
    w.Int(int32_t(file.shapes.size()));
    for (const Shape& shape : file.shapes)
        w.Shape(shape);
    w.Int(int32_t(file.emitters.size()));
    for (const Emitter& emitter : file.emitters)
        w.Emitter(emitter);
    w.Int(0);
    for (int i = 0; i < 12; ++i)
        w.Int(0);
    // Leaves the writer empty, so this has to be the last use of it.
    return std::move(w.GetBytes());
}

std::vector<uint8_t> SolidPng(int32_t width, int32_t height, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    ImageGen::PngSpec spec;
    spec.width = uint32_t(width);
    spec.height = uint32_t(height);
    // PNG colour type 6 is RGBA, which matches the four values appended per pixel below.
    spec.colorType = 6;
    for (int32_t i = 0; i < width * height; ++i)
        spec.rows.insert(spec.rows.end(), {r, g, b, a});
    return ImageGen::PngFile(spec);
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    // After a failed open the write has no effect and the stream tests as false. A missing folder
    // is such a failure.
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

// Layers find their image by shape id, so the ids 1 and 2 given here must match the shapeId values
// set further down.
File DemoEffects()
{
    File file;
    Shape flake;
    flake.id = 1;
    flake.name = "flake";
    flake.frames.push_back(Frame{SolidPng(8, 8, 255, 255, 255, 255), 8, 8});
    file.shapes.push_back(flake);
    Shape spark;
    spark.id = 2;
    spark.name = "spark";
    spark.frames.push_back(Frame{SolidPng(4, 4, 255, 200, 64, 255), 4, 4});
    spark.frames.push_back(Frame{SolidPng(4, 4, 255, 120, 32, 255), 4, 4});
    spark.frameRate = 10.0f;
    spark.pingPong = 1;
    file.shapes.push_back(spark);

    // Snow: flakes falling from a wide line, drifting with noise.
    Emitter snow;
    snow.name = "Snow";
    snow.shapeKind = 1;
    snow.shapeWidth = Curve::Constant(800.0f);
    // Angles are in radians. A quarter turn with a plus sign points down for the falling snow, and
    // with a minus sign up for the rising smoke.
    snow.emissionAngle = Curve::Constant(1.5708f);
    snow.emissionRange = Curve::Constant(0.3f);
    // Relies on a new Emitter already holding one layer. The reference edits that layer in place,
    // so the changes must be made before the emitter is copied into the file.
    Layer& flakes = snow.layers[0];
    flakes.hasShape = true;
    flakes.shapeId = 1;
    flakes.life = Curve::Constant(400.0f);
    flakes.rate = Curve::Constant(40.0f);
    flakes.velocity = Curve::Constant(60.0f);
    flakes.velocityVariation = Curve::Constant(0.3f);
    flakes.width = Curve::Constant(0.4f);
    flakes.height = Curve::Constant(0.4f);
    flakes.widthVariation = Curve::Constant(0.5f);
    flakes.motionRandomness = Curve::Constant(300.0f);
    flakes.visibilityOverLife = Curve::Ramp(0.8f, 1.0f, 1.0f, 0.0f);
    file.emitters.push_back(snow);

    // Sparks: a burst, then a steady spray with weight, additive.
    Emitter sparks;
    sparks.name = "Sparks";
    sparks.emissionAngle = Curve::Constant(-1.5708f);
    sparks.emissionRange = Curve::Constant(1.2f);
    Layer& spray = sparks.layers[0];
    spray.hasShape = true;
    spray.shapeId = 2;
    spray.additive = true;
    spray.life = Curve::Constant(60.0f);
    spray.rate = Curve::Constant(60.0f);
    spray.velocity = Curve::Constant(200.0f);
    spray.velocityVariation = Curve::Constant(0.5f);
    spray.weight = Curve::Constant(0.1f);
    spray.width = Curve::Constant(1.0f);
    spray.height = Curve::Constant(1.0f);
    spray.color.keys = {ColorKey{0.0f, {1.0f, 0.9f, 0.4f, 1.0f}}, ColorKey{1.0f, {1.0f, 0.3f, 0.1f, 0.0f}}};
    // Copied after spray is fully set, so the burst shares its look and motion and differs just in
    // flags and burstCount.
    Layer burst = spray;
    burst.flags = 1;
    burst.burstCount = 30;
    // Adding a layer may move the stored ones, so spray must not be used after this line.
    sparks.layers.push_back(burst);
    file.emitters.push_back(sparks);

    // Smoke: slow rising puffs from a small ellipse, growing and fading.
    Emitter smoke;
    smoke.name = "Smoke";
    smoke.shapeKind = 3;
    smoke.shapeWidth = Curve::Constant(30.0f);
    smoke.shapeHeight = Curve::Constant(10.0f);
    smoke.emissionAngle = Curve::Constant(-1.5708f);
    smoke.emissionRange = Curve::Constant(0.4f);
    Layer& puffs = smoke.layers[0];
    puffs.life = Curve::Constant(150.0f);
    puffs.rate = Curve::Constant(8.0f);
    puffs.velocity = Curve::Constant(30.0f);
    puffs.width = Curve::Constant(0.3f);
    puffs.height = Curve::Constant(0.3f);
    // Width and height get the same ramp, so that the puffs grow evenly.
    puffs.widthOverLife = Curve::Ramp(0.0f, 0.5f, 1.0f, 2.0f, true);
    puffs.heightOverLife = Curve::Ramp(0.0f, 0.5f, 1.0f, 2.0f, true);
    puffs.angleMode = 1;
    puffs.spin = Curve::Constant(0.5f);
    puffs.flags = 0x4 | 0x20;
    puffs.color.keys = {ColorKey{0.0f, {0.5f, 0.5f, 0.5f, 0.6f}}, ColorKey{1.0f, {0.3f, 0.3f, 0.3f, 0.0f}}};
    puffs.motionRandomness = Curve::Constant(100.0f);
    file.emitters.push_back(smoke);
    return file;
}

// A chain of ids ties the pieces together: the layer's entry names reference 9, which names node
// 5, and the material names bitmap 7. Changing one id means changing its partner.
File MeshEffect()
{
    File file;
    file.meshBitmaps.push_back(MeshBitmap{7, "wood", SolidPng(2, 2, 160, 100, 40, 255)});
    MeshMaterial material;
    material.values[0] = 3.0f;
    material.hasBitmap = true;
    material.bitmapId = 7;
    file.meshMaterials.push_back(material);
    MeshNode node;
    node.id = 5;
    // Four corners of a flat unit square, with two triangles that share the edge from corner 0 to
    // corner 2.
    node.positions = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    node.triangles = {0, 1, 2, 0, 2, 3};
    node.channels.push_back(TextureChannel{{0, 0, 1, 0, 1, 1, 0, 1}, {0, 1, 2, 0, 2, 3}});
    node.materialId = 3;
    file.meshNodes.push_back(node);
    file.meshReferences.push_back(MeshReference{9, 5, {2.0f, 2.0f, 2.0f}});
    // A reference to a node the file lacks.
    file.meshReferences.push_back(MeshReference{10, 99, {1.0f, 1.0f, 1.0f}});
    Emitter chips;
    chips.name = "Chips";
    chips.flags3D = 1;
    Layer& layer = chips.layers[0];
    layer.orientationMode = 1;
    // Entry 10 leads to the reference with the absent node 99, so a reader meets a broken link
    // beside a working one.
    layer.meshes = {MeshEntry{9, 3, 1.5f, true}, MeshEntry{10, 1, 1.0f, false}};
    layer.polarA = Curve::Constant(0.5f);
    layer.polarB = Curve::Constant(1.0f);
    layer.meshSpin = Curve::Constant(2.0f);
    file.emitters.push_back(chips);
    return file;
}

// Returns file names with descriptions that are not serialised yet. The variants start as copies
// of simple, and emplace_back copies again, so later edits do not reach seeds already stored.
std::vector<std::pair<std::string, File>> SeedFiles()
{
    std::vector<std::pair<std::string, File>> seeds;
    seeds.emplace_back("empty.vulk", File{});
    File simple;
    simple.emitters.push_back(Emitter{});
    seeds.emplace_back("one_emitter.vulk", simple);
    File old = simple;
    // Lies below both version limits, so shape height, row count and the layers' height curves are
    // all left out.
    old.version = 0x24000;
    old.emitters[0].shapeWidth = Curve::Ramp(0.0f, 10.0f, 50.0f, 20.0f);
    seeds.emplace_back("version_24000.vulk", old);
    File middle = simple;
    // Lies between the limits: shape height, row count and the shape's randomStart byte are
    // written, the layers' height curves are not.
    middle.version = 0x25000;
    Shape shape;
    shape.frames.push_back(Frame{SolidPng(1, 1, 255, 0, 0, 255), 1, 1});
    shape.randomStart = 1;
    middle.shapes.push_back(shape);
    middle.emitters[0].layers[0].hasShape = true;
    // Takes the id from the shape itself, so the link holds whatever the default id is.
    middle.emitters[0].layers[0].shapeId = shape.id;
    seeds.emplace_back("version_25000.vulk", middle);
    File nested = simple;
    Emitter child;
    child.name = "child";
    child.childTrigger = 1;
    // Sends the writer from emitter to layer and back to emitter, one level deep.
    nested.emitters[0].layers[0].children.push_back(child);
    nested.emitters[0].shapeKind = 4;
    nested.emitters[0].uniform = true;
    nested.emitters[0].pointCount = 3;
    nested.emitters[0].rowCount = 2;
    seeds.emplace_back("children.vulk", nested);
    seeds.emplace_back("mesh.vulk", MeshEffect());
    return seeds;
}

} // namespace VulkGen
