#pragma once
// PlaceSDK::CPlaceMeshHotelFlagModifier: makes its mesh a waving flag. Every frame it builds a
// flat grid, lifts each point off the sheet by a travelling sine wave (held to zero along the
// fixed edges), turns the sheet by two angles and projects it isometrically. The phase follows
// where a point lands in the world, so neighbouring flags wave in step.
//
// Chunk 0x2312, version 0x102: sprite identifier, segments x, y (int32), x angle, y angle,
// size x, y, start x, y (floats); from 0x101 the wave amplitude, wave direction x, y and the
// fix flags (bit 0 left, 1 right, 2 top, 3 bottom); from 0x102 the speed. Fields an older
// record lacks keep their values.
#include "engine/core/geometry/Geometry.h"
#include "engine/modifiers/MeshModifier.h"

namespace PlaceSDK {

class CPlaceMeshHotelFlagModifier : public CPlaceBaseMeshModifier
{
    ORV_CLASS_DESC_BASE(CPlaceMeshHotelFlagModifier, CPlaceBaseMeshModifier)

public:
    static constexpr int32_t kChunkId = 0x2312;
    static constexpr int32_t kChunkVersion = 0x102;

    explicit CPlaceMeshHotelFlagModifier(CPlaceMeshObject* mesh) : CPlaceBaseMeshModifier(mesh) {}

    void Serialize(::CArchive& archive, int32_t version) override;
    void Update(double time, double step) override;
    void EnumerateReferences(IPlaceReferenceVisitor& visitor) override;
    // The wrapper is made while the mesh object's wrapper lives and joins its modifier list.
    void Reset() override { RefreshModifierWrapper(*this); }

    // The reflected properties' accessors: every setter only stores.
    CFileChunk* GetSprite() const { return sprite; }
    void SetSprite(CFileChunk* value) { sprite = value; }
    Engine::Geometry::CPoint GetSegments() const { return segments; }
    void SetSegments(Engine::Geometry::CPoint value) { segments = value; }
    float GetXAngle() const { return xAngle; }
    void SetXAngle(float value) { xAngle = value; }
    float GetYAngle() const { return yAngle; }
    void SetYAngle(float value) { yAngle = value; }
    Engine::Geometry::CVector2 GetSize() const { return size; }
    void SetSize(Engine::Geometry::CVector2 value) { size = value; }
    Engine::Geometry::CVector2 GetStart() const { return start; }
    void SetStart(Engine::Geometry::CVector2 value) { start = value; }
    bool GetFixTop() const { return fixTop; }
    void SetFixTop(bool value) { fixTop = value; }
    bool GetFixLeft() const { return fixLeft; }
    void SetFixLeft(bool value) { fixLeft = value; }
    bool GetFixRight() const { return fixRight; }
    void SetFixRight(bool value) { fixRight = value; }
    bool GetFixBottom() const { return fixBottom; }
    void SetFixBottom(bool value) { fixBottom = value; }
    float GetSpeed() const { return speed; }
    void SetSpeed(float value) { speed = value; }
    Engine::Geometry::CVector2 GetWaveDir() const { return waveDir; }
    void SetWaveDir(Engine::Geometry::CVector2 value) { waveDir = value; }
    float GetWaveAmp() const { return waveAmp; }
    void SetWaveAmp(float value) { waveAmp = value; }

    Engine::Geometry::CPoint segments{10, 10};
    float xAngle = -1.5707964f;
    float yAngle = 0.0f;
    Engine::Geometry::CVector2 size{1.0f, 1.0f};
    Engine::Geometry::CVector2 start{0.0f, 0.0f};
    CFileChunk* sprite = nullptr;
    bool fixTop = true;
    bool fixLeft = false;
    bool fixRight = false;
    bool fixBottom = false;
    float speed = 1.0f;
    Engine::Geometry::CVector2 waveDir{0.08f, 0.04f};
    float waveAmp = 0.03f;

private:
    // The wave's amplitude at a grid point after the fixed edges' scaling.
    float AmplitudeAt(float x, float y) const;
};

} // namespace PlaceSDK
