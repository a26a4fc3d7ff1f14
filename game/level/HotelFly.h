#pragma once
// Flights: an item's sprite flying across the screen instead of vanishing at once. A flight is
// a small counted effect that owns a one-shot time line, turns the time line's progress into
// the sprite's position, scale, transparency and rotation, and draws the sprite through the
// 2D draw queue.
//
//   CHotelFly                    the base: links, time line, running state
//   CHotelFlySourceToDest        an item into the inventory panel, two phases along the
//                                template spline "FlySourceToDest" ("FlyCombined" for an item
//                                that has no place in the scene), through the screen centre
//   CHotelFlySourceToFolder      the same for a paper; its end highlights the papers folder
//   CHotelBoneFlySourceToDest    the same for a bone, spinning
//   CHotelFlyObjectUse           an inventory item from the pointer to the object it is used
//                                on, one eased straight phase
//   CHotelFlyAchievObject        a collected achievement to its display spot, one phase along
//                                the template spline "FlyAchiev"
//
// The template splines are objects of the scene file's layer "Splines"; each flight maps its
// template onto its own end points and looks the template up by name whenever it draws. A
// template that is missing or not a spline makes the flight draw nothing; the level's log says
// so once per template.
//
// Times are the level's clock in seconds; start times are absolute values of it. The owner
// calls Update(t, dt) and Draw each step and frame and drops the flight once IsRunning is
// false. The level (not counted) outlives every flight. The item's scene link is copied into
// the flight, so the item may go while its flight is still in the air.
//
// Main thread only.
#include <cstdint>

#include "engine/core/base/Referenced.h"
#include "engine/core/geometry/BezierPath.h"
#include "engine/core/geometry/Geometry.h"
#include "engine/keyframer/OneTimeCurves.h"
#include "game/level/GameObject.h"
#include "game/level/HotelPlaceObject.h"

class CHotelLevel;

namespace Engine::Graphics::SprFile {
class CAnimSpriteInstance;
}

// Where and how a flight's sprite is drawn in one frame (screen pixels for the inventory's
// flights, draw positions for the achievement flight).
struct SHotelFlyPose
{
    Engine::Geometry::CVector2 position;
    float scale = 1.0f;
    float alpha = 1.0f;
    float angle = 0.0f;
    // The phase the pose belongs to (0 or 1) and its linear progress.
    int32_t phase = 0;
    double progress = 0.0;
};

class CHotelFly : public Engine::CReferenced
{
    ORV_CLASS_DESC_BASE(CHotelFly, Engine::CReferenced)

public:
    enum EKind : int32_t
    {
        kKindUnset = -1,
        kKindSourceToDest = 1,
        kKindObjectUse = 2,
        kKindAchievement = 3,
    };
    using CCurveList = Engine::KeyFramer::COneTimeCurveList<double>;
    using CPhaseCurve = Engine::KeyFramer::COneTimeEasyCurve<double>;

    ~CHotelFly() override;
    CHotelFly(const CHotelFly&) = delete;
    CHotelFly& operator=(const CHotelFly&) = delete;

    // Appends the flight's phases to the time line at time t (nothing here).
    virtual void AddPhases(double t);
    // The first call makes the time line, starting at t, and adds the phases; every call
    // advances the time line to (t, dt); once the time line has passed its end, the flight no
    // longer runs.
    virtual void Update(double t, double dt);
    // Queues the sprite (nothing here).
    virtual void Draw();

    int32_t GetKind() const { return m_kind; }
    bool IsRunning() const { return m_running != 0; }
    bool IsFirstUpdatePending() const { return m_firstUpdatePending != 0; }
    float GetPhaseDuration() const { return m_phaseDuration; }
    int32_t GetTargetId() const { return m_targetId; }
    CHotelLevel* GetLevel() const { return m_level; }
    const CHotelPlaceObject& GetItemLink() const { return m_item; }
    bool HasSourceLink() const { return m_hasSource; }
    const CHotelPlaceObject& GetSourceLink() const { return m_source; }
    // Null before the first update.
    CCurveList* GetTimeLine() const { return m_timeLine.Get(); }

    // The linear progress of a phase: (time - start) / length at the curve's current time, 0
    // for a phase of length 0 (and without a curve).
    static double PhaseProgress(const CPhaseCurve* curve);
    // Whether the time line's current curve is this one.
    bool IsPhaseActive(const CPhaseCurve* curve) const;

protected:
    // Kind, links and level; running, first update pending. The source link may be null.
    CHotelFly(int32_t kind, CHotelLevel* level, int32_t targetId, const CHotelPlaceObject& item,
              const CHotelPlaceObject* source, float phaseDuration);
    // One eased phase (ease in and out 1.0) of the phase duration, appended to the time line
    // at its current length. Null before the time line exists.
    Engine::ref_ptr<CPhaseCurve> AddPhase();
    // The sprite object of the item's scene link; null when the link holds no sprite.
    Engine::Graphics::SprFile::CAnimSpriteInstance* GetItemSprite() const;
    // Queues the sprite at the pose after the level's draw state has been reset, in white at
    // the pose's alpha, and flushes. The frame shown is given; the instance keeps its own
    // frame afterwards.
    void DrawSprite(Engine::Graphics::SprFile::CAnimSpriteInstance& sprite, int32_t frame,
                    const SHotelFlyPose& pose) const;
    // The item's sprite at the pose in its flying frame; nothing without a sprite.
    void DrawItem(const SHotelFlyPose& pose) const;
    // The frame an inventory item shows while it flies: 1 when its sprite has more than one
    // frame, else 0.
    static int32_t FlyingItemFrame(const Engine::Graphics::SprFile::CAnimSpriteInstance& sprite);
    // The path of the template spline of that name in the layer "Splines"; null (and the
    // level's log told once per name) when the object is missing, is no spline or has fewer
    // than `segments` segments.
    const Engine::Geometry::CBezierPath* FindTemplate(const char* name, int32_t segments) const;

    int32_t m_kind = kKindUnset;
    CHotelPlaceObject m_item;
    CHotelPlaceObject m_source;
    bool m_hasSource = false;
    CHotelLevel* m_level = nullptr;
    uint8_t m_running = 1;
    uint8_t m_firstUpdatePending = 1;
    float m_phaseDuration = 0.0f;
    int32_t m_targetId = 0;
    Engine::ref_ptr<CCurveList> m_timeLine;
};

class CHotelFlySourceToDest : public CHotelFly
{
    ORV_CLASS_DESC_BASE(CHotelFlySourceToDest, CHotelFly)

public:
    // The flight of an item into the inventory: from the centre of the source's sprite
    // rectangle (the item's own without a source), turned into screen coordinates, through the
    // via point (the screen centre) to the end point (screen coordinates). An item without a
    // source whose scene object lies at a negative x or y (the result of a combination) is
    // "combined": it starts at the via point and follows "FlyCombined". The constructor runs
    // Update(startTime, 0), so the time line starts at startTime.
    CHotelFlySourceToDest(CHotelLevel* level, int32_t targetId, const CHotelPlaceObject& item,
                          const CHotelPlaceObject* source, double startTime, float phaseDuration, float viaX,
                          float viaY, float endX, float endY);

    // Phase 1 then phase 2, each of the phase duration.
    void AddPhases(double t) override;
    void Draw() override;
    // The sprite's rotation at a phase's progress (0 here).
    virtual float GetSpin(double progress, int32_t phase) const;

    // The pose of this frame; false when nothing is drawn (no time line, neither phase
    // active, the clock not yet at the start, or the template missing).
    bool ComputePose(SHotelFlyPose& pose) const;

    bool IsCombined() const { return m_combined != 0; }
    const Engine::Geometry::CVector2& GetStartPoint() const { return m_start; }
    const Engine::Geometry::CVector2& GetViaPoint() const { return m_via; }
    const Engine::Geometry::CVector2& GetEndPoint() const { return m_end; }
    CPhaseCurve* GetPhase1() const { return m_phase1.Get(); }
    CPhaseCurve* GetPhase2() const { return m_phase2.Get(); }

private:
    Engine::ref_ptr<CPhaseCurve> m_phase1;
    Engine::ref_ptr<CPhaseCurve> m_phase2;
    Engine::Geometry::CVector2 m_via;
    Engine::Geometry::CVector2 m_start;
    Engine::Geometry::CVector2 m_end;
    uint8_t m_combined = 0;
};

class CHotelFlySourceToFolder : public CHotelFlySourceToDest
{
    ORV_CLASS_DESC_BASE(CHotelFlySourceToFolder, CHotelFlySourceToDest)

public:
    CHotelFlySourceToFolder(CHotelLevel* level, int32_t targetId, const CHotelPlaceObject& item,
                            const CHotelPlaceObject* source, double startTime, float phaseDuration, float viaX,
                            float viaY, float endX, float endY);
    // The papers folder (dashboard control 4002) is highlighted, blinking.
    ~CHotelFlySourceToFolder() override;
};

class CHotelBoneFlySourceToDest : public CHotelFlySourceToDest
{
    ORV_CLASS_DESC_BASE(CHotelBoneFlySourceToDest, CHotelFlySourceToDest)

public:
    CHotelBoneFlySourceToDest(CHotelLevel* level, int32_t targetId, const CHotelPlaceObject& item,
                              const CHotelPlaceObject* source, double startTime, float phaseDuration, float viaX,
                              float viaY, float endX, float endY);
    // Two turns speeding up in phase 1 (u^2 x 4 pi), two more at constant speed in phase 2
    // ((u + 1) x 4 pi): no jump where the phases meet.
    float GetSpin(double progress, int32_t phase) const override;
};

class CHotelFlyObjectUse : public CHotelFly
{
    ORV_CLASS_DESC_BASE(CHotelFlyObjectUse, CHotelFly)

public:
    // From screen point a to screen point b, both kept as world points (so the flight stays
    // on the object while the camera moves); then Update(startTime, 0).
    CHotelFlyObjectUse(double startTime, float phaseDuration, const Engine::Geometry::CVector2& a,
                       const Engine::Geometry::CVector2& b, const CHotelPlaceObject& item, int32_t targetId,
                       CHotelLevel* level);

    void AddPhases(double t) override;
    void Draw() override;
    // The pose of this frame in screen pixels; false without a time line.
    bool ComputePose(SHotelFlyPose& pose) const;

    const Engine::Geometry::CVector2& GetFrom() const { return m_from; }
    const Engine::Geometry::CVector2& GetTo() const { return m_to; }
    CPhaseCurve* GetPhase() const { return m_phase.Get(); }

private:
    Engine::ref_ptr<CPhaseCurve> m_phase;
    Engine::Geometry::CVector2 m_from;
    Engine::Geometry::CVector2 m_to;
};

class CHotelFlyAchievObject : public CHotelFly
{
    ORV_CLASS_DESC_BASE(CHotelFlyAchievObject, CHotelFly)

public:
    // A collected achievement of the given achievement kind (9: firewood) flying from `from`
    // to `to` (world points) with its sprite instance (owned by its sprite file) at frameRate
    // frames per second (negative: frame 0 throughout). The target object (the display spot;
    // none for firewood) is held for the flight's lifetime. Runs Update(startTime, 0).
    CHotelFlyAchievObject(CHotelLevel* level, int32_t targetId, int32_t achievementKind,
                          HotelObjects::IGameObject* targetObject, double startTime, float phaseDuration,
                          const CHotelPlaceObject& item, const Engine::Geometry::CVector2& from,
                          const Engine::Geometry::CVector2& to, Engine::Graphics::SprFile::CAnimSpriteInstance* sprite,
                          float frameRate);

    void AddPhases(double t) override;
    // Then the sprite's frame: t x frame rate, or 0 with a negative rate.
    void Update(double t, double dt) override;
    void Draw() override;
    // The pose of this frame as a draw position; false without a time line or template.
    bool ComputePose(SHotelFlyPose& pose) const;

    int32_t GetAchievementKind() const { return m_achievementKind; }
    const Engine::ref_ptr<HotelObjects::IGameObject>& GetTargetObject() const { return m_targetObject; }
    Engine::Graphics::SprFile::CAnimSpriteInstance* GetSprite() const { return m_sprite; }
    float GetFrameRate() const { return m_frameRate; }
    CPhaseCurve* GetPhase() const { return m_phase.Get(); }

private:
    Engine::ref_ptr<CPhaseCurve> m_phase;
    int32_t m_achievementKind = 0;
    Engine::ref_ptr<HotelObjects::IGameObject> m_targetObject;
    Engine::Graphics::SprFile::CAnimSpriteInstance* m_sprite = nullptr;
    Engine::Geometry::CVector2 m_from;
    Engine::Geometry::CVector2 m_to;
    float m_frameRate = 0.0f;
};

// The maps that carry a template spline onto a flight's end points (exposed for the tests of
// the flights' paths).
namespace HotelFlyPaths {

// An affine map of the plane: x' = a x + b y + c, y' = d x + e y + f.
struct SAffine
{
    float a = 1.0f, b = 0.0f, c = 0.0f;
    float d = 0.0f, e = 1.0f, f = 0.0f;
    Engine::Geometry::CVector2 Apply(const Engine::Geometry::CVector2& p) const
    {
        return {a * p.x + b * p.y + c, d * p.x + e * p.y + f};
    }
};

// The rotation, uniform scale and translation that take p0 to q0 and p1 to q1 (a plain
// translation when p0 and p1 coincide).
SAffine Similarity(const Engine::Geometry::CVector2& p0, const Engine::Geometry::CVector2& p1,
                   const Engine::Geometry::CVector2& q0, const Engine::Geometry::CVector2& q1);
// The affine map that takes p0, p1, p2 to q0, q1, q2; the similarity of the first and last
// pair when the three template points lie on one line.
SAffine ThroughThree(const Engine::Geometry::CVector2& p0, const Engine::Geometry::CVector2& p1,
                     const Engine::Geometry::CVector2& p2, const Engine::Geometry::CVector2& q0,
                     const Engine::Geometry::CVector2& q1, const Engine::Geometry::CVector2& q2);
// The map of a template path: with three points or more the affine map through its first,
// middle ((n - 1) / 2) and last points, with fewer the similarity of its first and last.
SAffine TemplateMap(const Engine::Geometry::CBezierPath& path, const Engine::Geometry::CVector2& start,
                    const Engine::Geometry::CVector2& via, const Engine::Geometry::CVector2& end);

} // namespace HotelFlyPaths
