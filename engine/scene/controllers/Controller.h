#pragma once
// Engine::Scene::CController: the abstract base of every controller, an animatable that
// produces one value of one type for a given time and can be told a value at a time.
// It owns the two out-of-range types, what the controller yields before and after the
// range of its keys:
//   0 hold         the value at the nearer end of the range;
//   1, 2 cycle     the time wrapped into the range;
//   3 ping-pong    wrapped, every other period mirrored;
//   4 linear       the boundary value continued along the boundary slope;
//   5 relative     cycle, plus the end-minus-start difference once per period passed;
//   6 offset       the boundary value plus the distance of the time from the boundary.
// The two algorithms that apply them are CStdController's (StdController.h).
//
// Engine::Scene::CTimeValue: the head of every key, {time, flags}; flags bit 0 marks a
// selected key, 0x20 and 0x40 the selected in- and out-handles of Bezier keys. Stored as
// int32 flags, then the double time.
//
// Chunk 0x1080, version 1, after the animatable's: int32 out-of-range type before, int32
// after. A reader meeting another chunk throws CSceneException.
#include <cstdint>

#include "engine/scene/Animatable.h"

namespace Engine::Scene {

struct CTimeValue
{
    static constexpr int32_t kSelected = 0x01;
    static constexpr int32_t kInHandleSelected = 0x20;
    static constexpr int32_t kOutHandleSelected = 0x40;

    double time = 0.0;
    int32_t flags = 0;

    // flags as int32, then time as double.
    void Serialize(Engine::CArchive& archive);
};

// The time range of a controller's keys.
struct CTimeRange
{
    double start;
    double end;
};

// The no-time sentinel: a controller without a range reports {kNoTime, kNoTime}.
constexpr double kNoTime = -2147483392.0;

class CController : public CAnimatable
{
    ORV_CLASS_DESC_BASE(CController, CAnimatable)

public:
    // Out-of-range types.
    static constexpr int kHold = 0;
    static constexpr int kCycle = 1;
    static constexpr int kLoop = 2;
    static constexpr int kPingPong = 3;
    static constexpr int kLinear = 4;
    static constexpr int kRelativeRepeat = 5;
    static constexpr int kOffset = 6;
    // Sides of the range.
    static constexpr int kBefore = 1;
    static constexpr int kAfter = 2;

    static constexpr int32_t kChunkId = 0x1080;

    // "Controller".
    void GetName(Engine::CString& name) override;
    bool Serialize(::CArchive& archive, int version) override;

    // Sets out to t; no controller maps time itself.
    virtual void MapTime(double& out, double t, int flags);
    // Does nothing here; the standard controller appends the curve to its ease list.
    virtual void AddEaseCurve(Engine::ref_ptr<CController> curve);
    // 1.0 in every controller.
    virtual double GetMultiplier(double t);
    // Does nothing in every controller: multiplier curves come only from scene data.
    virtual void AddMultCurve(Engine::ref_ptr<CController> curve);
    // The type of the values the controller's class produces (its value-type attribute).
    virtual Engine::Reflection::CType* GetValueType();
    // The sentinel pair here; key tables report their first and last key times.
    virtual void GetTimeRange(CTimeRange& range, int flags);
    // Side kBefore or kAfter; any other side is ignored.
    virtual void SetOutOfRangeType(int type, int side);
    // -1 for a side other than kBefore and kAfter.
    virtual int GetOutOfRangeType(int side);
    // The value at time t.
    virtual void GetValue(double t, Engine::Reflection::CValue& out) = 0;
    // Records a value at time t.
    virtual void SetValue(double t, const Engine::Reflection::CValue& value, int flag) = 0;
    // Whether the controller keeps its keys in a key table (step, bool, linear, constant):
    // recording an unchanged value then still makes its first key.
    virtual bool IsKeyTable() const { return false; }

private:
    int32_t m_ortBefore = kHold;
    int32_t m_ortAfter = kHold;
};

} // namespace Engine::Scene
