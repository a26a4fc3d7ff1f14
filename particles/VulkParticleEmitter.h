#pragma once
// Emitters of the kit and their particle layers. A prototype is read from a file and owns its
// description (curves, settings, layer descriptions, child prototypes); an instance made by
// CreateEmitter shares the prototype's description and owns only its live state.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/text/String.h"
#include "particles/VulkCurve.h"
#include "particles/VulkFile.h"
#include "particles/VulkParticle.h"
#include "particles/VulkParticles.h"

namespace VulkParticles {

class CVulkParticleEmitter;
class CVulkParticleLibrary;

// The twenty emitter curves, by role.
enum EVulkEmitterCurve
{
    EC_LIFE, EC_RATE, EC_VISIBILITY, EC_SPIN, EC_MESH_SPIN, EC_VELOCITY, EC_WEIGHT, EC_SPARE, EC_ZOOM,
    EC_COLOR_MIX, EC_SIZE, EC_MOTION_RANDOMNESS, EC_EMISSION_ANGLE, EC_EMISSION_RANGE, EC_SHAPE_ANGLE,
    EC_SHAPE_WIDTH, EC_SHAPE_HEIGHT, EC_FORCE, EC_ORBIT, EC_ATTRACTION,
    EC_COUNT
};

// The layer curves: base values, variations, over-life curves.
enum EVulkLayerCurve
{
    LC_LIFE, LC_RATE, LC_VISIBILITY, LC_SPARE, LC_SPIN, LC_MESH_SPIN, LC_VELOCITY, LC_WIDTH, LC_HEIGHT, LC_WEIGHT,
    LC_MOTION_RANDOMNESS, LC_FORCE_INFLUENCE, LC_POLAR_A, LC_POLAR_B, LC_ORBIT, LC_ATTRACTION,
    LC_VAR_LIFE, LC_VAR_WIDTH, LC_VAR_HEIGHT, LC_VAR_RATE, LC_VAR_VELOCITY, LC_VAR_SPARE, LC_VAR_FORCE_INFLUENCE,
    LC_VAR_MOTION_RANDOMNESS, LC_VAR_WEIGHT, LC_VAR_SPIN, LC_VAR_MESH_SPIN, LC_VAR_UNUSED_1, LC_VAR_UNUSED_2,
    LC_VAR_UNUSED_3,
    LC_OL_WIDTH, LC_OL_HEIGHT, LC_OL_VELOCITY, LC_OL_SPIN, LC_OL_MESH_SPIN, LC_OL_MOTION_RANDOMNESS,
    LC_OL_FORCE_INFLUENCE, LC_OL_WEIGHT, LC_OL_VISIBILITY, LC_OL_ORBIT, LC_OL_ATTRACTION, LC_OL_UNUSED,
    LC_COUNT
};

// Layer flags of the file.
enum : int32_t
{
    LAYER_BURST = 0x1,
    LAYER_LIVE_FOR_EVER = 0x2,
    LAYER_SYMMETRIC_SPIN = 0x4,
    LAYER_SYMMETRIC_ORBIT = 0x10,
    LAYER_SEPARATE_HEIGHT = 0x20,
};

enum EVulkShapeKind : int32_t
{
    SHAPE_POINT = 0,
    SHAPE_LINE = 1,
    SHAPE_ELLIPSE_OUTLINE = 2,
    SHAPE_ELLIPSE = 3,
    SHAPE_RECTANGLE = 4,
};

struct SVulkMeshEntry
{
    int32_t referenceId = 0;
    const SVulkMeshReference* reference = nullptr; // null when the id names no reference
    int32_t weight = 0;
    float scale = 1.0f;
    bool randomRotation = false;
};

using Matrix3 = float[3][3];

// What the file says of a particle layer; shared by a prototype and its instances.
struct SVulkLayerDesc
{
    const SVulkShape* shape = nullptr;
    bool additive = false;
    int32_t angleMode = 0;
    float angleOffset = 0.0f; // degrees
    bool flipHorizontal = false;
    bool flipVertical = false;
    int32_t flags = 0;
    CVulkColorCurve color;
    CVulkCurve curves[LC_COUNT];
    float attach = 0.0f;
    bool newestFirst = false;
    std::vector<std::unique_ptr<CVulkParticleEmitter>> children; // child prototypes
    int32_t orientationMode = 0;
    float orientationAngles[3] = {};
    std::vector<SVulkMeshEntry> meshes;
    int64_t meshTotalWeight = 0; // weights come from the file: their sum may leave 32 bits
    bool sourceAlpha = false;
    int32_t burstCount = 0;
    float anchor[2] = {};

    SVulkLayerDesc();
    ~SVulkLayerDesc();
};

// What the file says of an emitter; shared by a prototype and its instances.
struct SVulkEmitterDesc
{
    CVulkCurve curves[EC_COUNT];
    float force[3] = {};
    std::vector<std::unique_ptr<SVulkLayerDesc>> layers;
    Engine::CString name;
    float color[4] = {};
    bool uniform = false;
    int32_t pointCount = 0;
    int32_t rowCount = 0;
    bool twoSidedA = false;
    bool twoSidedB = false;
    int32_t shapeKind = 0;
    bool is3D = false;
    int32_t childTrigger = 0;
    float extraValue = 0.0f;
};

// The live state of one layer of an emitter.
class CVulkParticleLayer
{
public:
    CVulkParticleLayer(const SVulkLayerDesc* desc, CVulkParticleEmitter* owner) : m_desc(desc), m_owner(owner) {}
    ~CVulkParticleLayer();
    CVulkParticleLayer(const CVulkParticleLayer&) = delete;
    CVulkParticleLayer& operator=(const CVulkParticleLayer&) = delete;

    void Kill();
    void Emit(float time, float step, bool emitting);
    void Live(float time, float step);
    void Move(float time, float step);
    int32_t Render(int32_t maxParticles, bool randomSubset);

    const SVulkLayerDesc& GetDesc() const { return *m_desc; }
    int32_t GetCount() const { return m_count; }
    CVulkParticle* GetHead() const { return m_head; }
    int32_t GetChildParticles() const;
    void SetRotationOfChildren(const float matrix[12]);

private:
    struct SBirthValues;
    struct SOverLife;
    void BuildOrientation();
    void EmitPoint(int32_t index, const SBirthValues& values, float time);
    void Bear(const SBirthValues& values, const float point[3], const float direction[3], float imageAngle,
              float time);
    void AttachChildren(CVulkParticle& particle, int32_t trigger, float time);
    void Remove(CVulkParticle* particle);
public:
    // What every quad of one Render shares (the emitter's and the layer's values), gathered
    // once so that writing a quad reads nothing but the particle.
    struct SQuadWriter;

private:
    SQuadWriter MakeQuadWriter(int32_t stride, bool rgba, float imageWidth, float imageHeight,
                               const float uv[4]) const;
    void WriteQuad(const CVulkParticle& particle, uint8_t* out, const SQuadWriter& writer) const;

    const SVulkLayerDesc* m_desc;
    CVulkParticleEmitter* m_owner;
    bool m_burstDone = false;
    float m_accumulator = 0.0f;
    float m_orientation[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    float m_combined[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    int32_t m_count = 0;
    // Newest first; drawing starts at the oldest (the tail) and walks back.
    CVulkParticle* m_head = nullptr;
    CVulkParticle* m_tail = nullptr;
    // The same particles, oldest first, in m_order[m_orderBegin..]: the walks take each record's
    // address from here and fetch records several places ahead. Following the links instead,
    // every step waits for the previous record to arrive before it knows where the next one is.
    // The dead leave from the oldest end mostly, so the range's start moves up; the slots below
    // it are given back when the vector would grow.
    std::vector<CVulkParticle*> m_order;
    size_t m_orderBegin = 0;
};

// How many records ahead of the one being worked on the walks fetch.
constexpr size_t kVulkPrefetchAhead = 6;

class CVulkParticleEmitter : public IVulkParticleEmitter
{
public:
    static constexpr float kTimeScale = 50.0f;

    // A prototype that owns its description (read from a file).
    CVulkParticleEmitter(CVulkParticleLibrary* library, CVulkFile* file, std::unique_ptr<SVulkEmitterDesc> desc);
    // An instance of a prototype.
    explicit CVulkParticleEmitter(const CVulkParticleEmitter& prototype);
    ~CVulkParticleEmitter() override;

    void KillParticles() override;
    int32_t RenderLimited(int32_t maxParticles, bool randomSubset) override;
    int32_t Render() override { return RenderLimited(-1, false); }
    void Update(float time, float step, float x, float y, float z, bool emitting) override;
    void UpdateInPlace(float time, float step) override;
    void Move(float time, float step) override;
    bool Is3D() const override;
    const char* GetName() const override;
    void SetRotation(const float matrix[12]) override;
    void SetWorldTransform(const float matrix[12]) override;
    void SetForce(float x, float y, float z) override;
    void GetForce(float* x, float* y, float* z) const override;
    void SetColor(float r, float g, float b, float a) override;
    void GetColor(float* r, float* g, float* b, float* a) const override;
    void SetTint(float r, float g, float b, float a) override;
    void GetTint(float* r, float* g, float* b, float* a) const override;
    bool HasParticles() const override;
    int32_t GetNumParticles() const override;
    void AddDeflector(IVulkDeflector* deflector) override;
    void SetOffset(float x, float y, float z) override;
    void GetOffset(float* x, float* y, float* z) const override;
    void SetScale(float scale) override { m_scale = scale; }
    float GetScale() const override { return m_scale; }
    void SetEmitCallback(VulkEmitCallback callback, void* user) override;
    void SetUserData(int32_t value) override { m_userData = value; }
    int32_t GetUserData() const override { return m_userData; }
    float GetExtraValue() const override { return m_desc->extraValue; }
    bool HasImmortalLayer() const override;
    SVector GetOffsetVector() const override;
    float GetTimeScale() const override { return kTimeScale; }

    // ---- For the layers and the file ----
    const SVulkEmitterDesc& GetDesc() const { return *m_desc; }
    CVulkParticleLibrary* GetLibrary() const { return m_library; }
    const CVulkParticleEmitter* GetTopmost() const;
    void SetParent(CVulkParticleEmitter* parent) { m_parent = parent; }
    const float* GetPosition() const { return m_position; }
    float GetValue(int curve) const { return m_values[curve]; }
    const float (*GetRotation() const)[3] { return m_rotation; }
    const float (*GetDirectionMatrix() const)[3] { return m_directionMatrix; }
    const float* GetTintValues() const { return m_tint; }
    const float* GetColorValues() const { return m_color; }
    const float* GetForceValues() const { return m_force; }
    const float* GetOffsetValues() const { return m_offset; }
    bool IsWorldIdentity() const { return m_worldIdentity; }
    const float* GetWorldTransform() const { return m_world; }
    const std::vector<IVulkDeflector*>* GetDeflectors() const { return m_deflectors; }
    const CVulkParticleEmitter* GetParent() const { return m_parent; }
    VulkEmitCallback GetEmitCallback() const { return m_callback; }
    void* GetEmitUser() const { return m_callbackUser; }
    const std::vector<std::unique_ptr<CVulkParticleLayer>>& GetLayers() const { return m_layers; }

private:
    void BuildDirectionMatrix();

    std::unique_ptr<SVulkEmitterDesc> m_ownedDesc; // prototypes only
    const SVulkEmitterDesc* m_desc = nullptr;
    float m_color[4] = {};
    float m_tint[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_scale = 1.0f;
    float m_offset[3] = {};
    float m_values[EC_COUNT] = {};
    float m_directionMatrix[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    float m_directionVector[3] = {};
    float m_position[3] = {};
    bool m_emitting = true;
    CVulkParticleLibrary* m_library = nullptr;
    CVulkFile* m_file = nullptr;
    std::vector<std::unique_ptr<CVulkParticleLayer>> m_layers;
    float m_force[3] = {};
    float m_rotation[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // The prototype's list until this emitter adds a deflector of its own.
    const std::vector<IVulkDeflector*>* m_deflectors = nullptr;
    std::unique_ptr<std::vector<IVulkDeflector*>> m_ownDeflectors;
    CVulkParticleEmitter* m_parent = nullptr;
    const CVulkParticleEmitter* m_prototype = nullptr;
    VulkEmitCallback m_callback = nullptr;
    void* m_callbackUser = nullptr;
    int32_t m_userData = 0;
    float m_world[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    bool m_worldIdentity = true;
};

// The most particles one layer makes in one update, and the largest point, row and burst count
// a file may give.
constexpr int32_t kVulkMaxEmittedAtOnce = 65536;

// Reads one emitter record into a new prototype (children nest up to kVulkMaxEmitterDepth).
constexpr int kVulkMaxEmitterDepth = 32;
std::unique_ptr<CVulkParticleEmitter> ReadEmitter(CVulkReader& reader, CVulkParticleLibrary* library, CVulkFile* file,
                                                  int depth);

} // namespace VulkParticles
