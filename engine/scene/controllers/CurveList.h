#pragma once
// The two curve lists of the standard controller: CEaseCurveList and CMultCurveList. A
// curve is a full controller that produces floats (usually a key table); an ease curve maps
// a time to a time. The lists hold their curves in order, without links, so a curve's
// change sends no message through them.
//
// Sub-animations are the curves: GetSubAnim(i) is curve i, StoreController replaces it in
// place (no growth, no message), RemoveSubAnim erases it and sends kMessageDetached.
//
// Chunk 0xECEC (ease) or 0x2AC7 (multiplier), version 0x101, after the animatable's: int32
// curve count, then each curve as an object reference. Reading appends to the curves.
#include <vector>

#include "engine/place/PlaceBaseObject.h"
#include "engine/scene/controllers/Controller.h"

namespace Engine::Scene {

class CCurveList : public CAnimatable
{
    ORV_CLASS_DESC_BASE(CCurveList, CAnimatable)

public:
    int GetSubAnimCount() override;
    Engine::ref_ptr<CAnimatable> GetSubAnim(int index) override;
    void StoreController(Engine::ref_ptr<CController> curve, int index) override;
    void RemoveSubAnim(int index) override;
    // float for every index.
    Engine::Reflection::CType* GetSubAnimValueType(int index) override;
    bool Serialize(::CArchive& archive, int version) override;

    // Appends a curve (null keeps its place); false, and nothing added, when the curve
    // reaches this list already (the list would evaluate itself).
    bool AppendCurve(Engine::ref_ptr<CController> curve);
    const std::vector<Engine::ref_ptr<CController>>& GetCurves() const { return m_curves; }

protected:
    explicit CCurveList(int32_t chunkId) : m_chunkId(chunkId) {}
    // The lists' chunks of version 0x101 and below end after the flags word.
    bool HasOldControllerChunk() const override { return false; }

private:
    int32_t m_chunkId;
    std::vector<Engine::ref_ptr<CController>> m_curves;
};

class CEaseCurveList : public CCurveList
{
    ORV_CLASS_DESC_BASE(CEaseCurveList, CCurveList)

public:
    static constexpr int32_t kChunkId = 0xECEC;

    // pTarget is not kept.
    explicit CEaseCurveList(PlaceSDK::CPlaceBaseObject* pTarget = nullptr);
    // "EaseCurveList".
    void GetName(Engine::CString& name) override;
    // out = the value at t of the last live curve, or t without one. Returns out. A curve
    // that does not produce a float fails with the conversion error.
    virtual double ApplyEase(double& out, const double& t);
};

class CMultCurveList : public CCurveList
{
    ORV_CLASS_DESC_BASE(CMultCurveList, CCurveList)

public:
    static constexpr int32_t kChunkId = 0x2AC7;

    // pTarget is not kept.
    explicit CMultCurveList(PlaceSDK::CPlaceBaseObject* pTarget = nullptr);
    // "MultCurveList".
    void GetName(Engine::CString& name) override;
};

} // namespace Engine::Scene
