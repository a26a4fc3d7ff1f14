/*
 * Turns clock time into the drawn pose of a flying sprite. Update moves a one-shot time line
 * forward, ComputePose takes a phase's linear progress from it and places the sprite on a template
 * spline or a straight line, and Draw passes that pose on to DrawSprite. Spline flights evaluate
 * the template in its own coordinates and carry the point over with a map rebuilt for each pose
 * from the flight's end points. Construction already runs a first Update, which creates the time
 * line and its phases, so these exist before an owner's first call.
 */
#include "game/level/HotelFly.h"

#include <algorithm>
#include <cmath>

#include "engine/core/io/Log.h"
#include "engine/placefile/PlaceFileObject.h"
#include "engine/place/PlaceObject.h"
#include "engine/render2d/DrawCommand.h"
#include "engine/render2d/DrawQueue.h"
#include "game/level/HotelLevel.h"
#include "game/level/LevelConstants.h"

using Engine::ref_ptr;
using Engine::Geometry::CBezierPath;
using Engine::Geometry::CVector2;
using Engine::Graphics::SprFile::CAnimSpriteInstance;

namespace {

constexpr const char* kFlySourceToDestTemplate = "FlySourceToDest";
constexpr const char* kFlyCombinedTemplate = "FlyCombined";
constexpr const char* kFlyAchievTemplate = "FlyAchiev";
// The eased phases start and end slowly.
constexpr double kPhaseEaseIn = 1.0;
constexpr double kPhaseEaseOut = 1.0;
// Two turns of a bone per phase.
constexpr float kBoneTurns = 12.566371f;
// The object-use flight's scale: it grows a little, then shrinks to nothing on arrival.
constexpr float kUseScaleOvershoot = 1.70158f;
constexpr uint32_t kWhite = 0x00FFFFFFu;

CVector2 FlyRectCentre(const Engine::Geometry::CRectF& rect)
{
    return {(rect.left + rect.right) * 0.5f, (rect.top + rect.bottom) * 0.5f};
}

// Path points carry a z that the planar flights do not use, so it is dropped here.
CVector2 FlyPoint2(const Engine::Geometry::CVector3& p)
{
    return {p.x, p.y};
}

} // namespace

// ---- Template maps ----

namespace HotelFlyPaths {

SAffine Similarity(const CVector2& p0, const CVector2& p1, const CVector2& q0, const CVector2& q1)
{
    // As complex numbers: q = q0 + (p - p0) k with k = (q1 - q0) / (p1 - p0).
    SAffine map;
    // With d = p1 - p0 and e = q1 - q0, the quotient k is e times the conjugate of d over |d|^2.
    // For p0 = q0 = (0, 0), p1 = (1, 0) and q1 = (0, 2) this gives kx = 0 and ky = 2: a quarter
    // turn at double size.
    const float dx = p1.x - p0.x;
    const float dy = p1.y - p0.y;
    const float lengthSquared = dx * dx + dy * dy;
    float kx = 1.0f, ky = 0.0f;
    // Coinciding template points give no direction and would divide by zero; k then stays 1, which
    // leaves a pure translation.
    if (lengthSquared > 0.0f) {
        const float ex = q1.x - q0.x;
        const float ey = q1.y - q0.y;
        kx = (ex * dx + ey * dy) / lengthSquared;
        ky = (ey * dx - ex * dy) / lengthSquared;
    }
    map.a = kx;
    map.b = -ky;
    map.d = ky;
    map.e = kx;
    // The translation is solved last, from the finished linear part, so that p0 lands on q0.
    map.c = q0.x - (map.a * p0.x + map.b * p0.y);
    map.f = q0.y - (map.d * p0.x + map.e * p0.y);
    return map;
}

SAffine ThroughThree(const CVector2& p0, const CVector2& p1, const CVector2& p2, const CVector2& q0,
                     const CVector2& q1, const CVector2& q2)
{
    // The linear part takes the template's edges u = p1 - p0 and w = p2 - p0 to those of the
    // targets; it needs u and w to span the plane.
    const double ux = double(p1.x) - p0.x, uy = double(p1.y) - p0.y;
    const double wx = double(p2.x) - p0.x, wy = double(p2.y) - p0.y;
    const double determinant = ux * wy - wx * uy;
    // The determinant is twice the signed area of the template triangle. Points (0, 0), (1, 0),
    // (2, 0) give 1 * 0 - 2 * 0 = 0, so no inverse exists; the middle pair is then ignored and
    // only the two ends are met.
    if (std::fabs(determinant) < 1e-9)
        return Similarity(p0, p2, q0, q2);
    const double sx = double(q1.x) - q0.x, sy = double(q1.y) - q0.y;
    const double tx = double(q2.x) - q0.x, ty = double(q2.y) - q0.y;
    // [s t] * inverse([u w]).
    const double i00 = wy / determinant, i01 = -wx / determinant;
    // For template edges u = (1, 0) and w = (0, 1) the inverse is the identity, and the columns of
    // the map are simply the target edges s and t.
    const double i10 = -uy / determinant, i11 = ux / determinant;
    SAffine map;
    map.a = float(sx * i00 + tx * i10);
    map.b = float(sx * i01 + tx * i11);
    map.d = float(sy * i00 + ty * i10);
    map.e = float(sy * i01 + ty * i11);
    // The already rounded float coefficients are used here, the same ones Apply multiplies with,
    // so their rounding does not shift the start point away from q0.
    map.c = float(double(q0.x) - (double(map.a) * p0.x + double(map.b) * p0.y));
    map.f = float(double(q0.y) - (double(map.d) * p0.x + double(map.e) * p0.y));
    return map;
}

SAffine TemplateMap(const CBezierPath& path, const CVector2& start, const CVector2& via, const CVector2& end)
{
    const auto& nodes = path.Nodes();
    const size_t n = nodes.size();
    // A path without nodes has no ends to read; two equal points make Similarity return a plain
    // shift by start.
    if (n == 0)
        return Similarity({0.0f, 0.0f}, {0.0f, 0.0f}, start, end);
    const CVector2 first = FlyPoint2(nodes.front().point);
    const CVector2 last = FlyPoint2(nodes.back().point);
    if (n < 3)
        return Similarity(first, last, start, end);
    // The integer division picks node 1 of 3, node 1 of 4 and node 2 of 5, so with an even count
    // the node before the middle is the one pinned to via.
    return ThroughThree(first, FlyPoint2(nodes[(n - 1) / 2].point), last, start, via, end);
}

} // namespace HotelFlyPaths

// ---- CHotelFly ----

CHotelFly::CHotelFly(int32_t kind, CHotelLevel* level, int32_t targetId, const CHotelPlaceObject& item,
                     const CHotelPlaceObject* source, float phaseDuration)
    : m_item(item), m_hasSource(source != nullptr), m_level(level), m_phaseDuration(phaseDuration),
      m_targetId(targetId)
{
    // Without a source m_source stays default-constructed; m_hasSource is what tells the two cases
    // apart.
    if (source)
        m_source = *source;
    m_kind = kind;
}

CHotelFly::~CHotelFly() = default;

void CHotelFly::AddPhases(double /*t*/) {}

void CHotelFly::Update(double t, double dt)
{
    // The phases are made here and not in the base constructor because AddPhases is virtual:
    // during base construction the call would reach the empty base version. Each concrete flight
    // calls Update from its own constructor body, where its override is already in effect.
    if (m_firstUpdatePending) {
        m_timeLine = new CCurveList(nullptr, t);
        m_timeLine->Update(t, 0.0);
        // The time line has to exist by now, since AddPhase returns null without one.
        AddPhases(t);
        m_firstUpdatePending = 0;
    }
    if (m_timeLine) {
        m_timeLine->Update(t, dt);
        // The comparison is strict, so a flight starting at 10 with length 1 still runs at exactly
        // 11 and stops at the first update beyond that. Nothing here sets the flag back.
        if (m_timeLine->GetStart() + m_timeLine->GetLength() < m_timeLine->GetTime())
            m_running = 0;
    }
}

void CHotelFly::Draw() {}

double CHotelFly::PhaseProgress(const CPhaseCurve* curve)
{
    if (!curve || curve->GetLength() == 0.0)
        return 0.0;
    return (curve->GetTime() - curve->GetStart()) / curve->GetLength();
}

bool CHotelFly::IsPhaseActive(const CPhaseCurve* curve) const
{
    return curve && m_timeLine && m_timeLine->GetCurrentCurve() == curve;
}

ref_ptr<CHotelFly::CPhaseCurve> CHotelFly::AddPhase()
{
    if (!m_timeLine)
        return nullptr;
    // Using the length so far as the start offset puts phases end to end, so the order of the
    // AddPhase calls is the order of flight.
    return new CPhaseCurve(m_timeLine, m_timeLine->GetLength(), double(m_phaseDuration), 0.0, 1.0, kPhaseEaseIn,
                           kPhaseEaseOut);
}

CAnimSpriteInstance* CHotelFly::GetItemSprite() const
{
    Engine::Graphics::PlaceFile::CPlaceFileObject* object = m_item.GetObject();
    // The kind check is what makes the static_cast below valid; a link to another kind of object
    // yields no sprite.
    if (!object || object->GetKind() != PlaceSDK::kPlaceSprite)
        return nullptr;
    return static_cast<Engine::Graphics::PlaceFile::CPlaceFileSpriteObject*>(object)->instance;
}

int32_t CHotelFly::FlyingItemFrame(const CAnimSpriteInstance& sprite)
{
    return sprite.GetFrameCount() > 1 ? 1 : 0;
}

void CHotelFly::DrawItem(const SHotelFlyPose& pose) const
{
    if (CAnimSpriteInstance* sprite = GetItemSprite())
        DrawSprite(*sprite, FlyingItemFrame(*sprite), pose);
}

void CHotelFly::DrawSprite(CAnimSpriteInstance& sprite, int32_t frame, const SHotelFlyPose& pose) const
{
    Engine::Graphics::CGraphics* device = m_level ? m_level->Drawing().GetDevice() : nullptr;
    if (!device)
        return;
    const float alpha = std::clamp(pose.alpha, 0.0f, 1.0f);
    // The conversion truncates: alpha 0.5 becomes 127, and anything below 1/255 becomes 0 and
    // skips the drawing altogether. The byte later goes into the top eight bits of the colour,
    // above the white.
    const auto alphaByte = uint32_t(alpha * 255.0f);
    if (alphaByte == 0)
        return;
    m_level->Drawing().ResetDrawState();
    // The command takes the frame with the prototype; the instance, which the item's scene
    // object shares, keeps its own.
    const int32_t previous = sprite.GetPrototype().frame;
    sprite.SetFrame(frame);
    Engine::Graphics::CDrawQueue queue(device);
    Engine::Graphics::CDrawCommand* command = queue.AllocCommand();
    Engine::Graphics::FillRotatedScaled(*command, sprite.GetPrototype(), pose.position.x, pose.position.y,
                                        pose.angle, pose.scale, pose.scale, (alphaByte << 24) | kWhite);
    queue.CommitCommand();
    // The frame may be put back only after FillRotatedScaled has read the prototype; restoring it
    // earlier would draw the old frame.
    sprite.GetPrototype().frame = previous;
    queue.FlushIfPending();
}

const CBezierPath* CHotelFly::FindTemplate(const char* name, int32_t segments) const
{
    if (!m_level)
        return nullptr;
    CHotelLevel::CPlaceFileObject* object =
        m_level->Objects().FindLayerObjectByName(name, m_level->Resources().FindSceneLayer(HotelLevel::kSplinesLayer));
    const CBezierPath* path = object && object->GetKind() == PlaceSDK::kPlaceSpline ? object->GetObject()->GetMask()
                                                                                      : nullptr;
    // Callers use the phase number as the segment index, so a path with too few segments is
    // refused here instead of being evaluated out of range.
    if (!path || path->SegmentCount() < segments) {
        // The lookup is repeated for every pose, so without the once-per-name check a missing
        // template would write a log line each frame.
        if (m_level->Diagnostics().FirstNotice(name))
            CLog::Get().WriteLine("CHotelFly::Draw(...) : FAILED : Template '%s' of layer '%s' is missing, no "
                                  "spline or has fewer than %d segments; its flights are not drawn",
                                  name, HotelLevel::kSplinesLayer, segments);
        return nullptr;
    }
    return path;
}

// ---- CHotelFlySourceToDest ----

CHotelFlySourceToDest::CHotelFlySourceToDest(CHotelLevel* level, int32_t targetId, const CHotelPlaceObject& item,
                                             const CHotelPlaceObject* source, double startTime, float phaseDuration,
                                             float viaX, float viaY, float endX, float endY)
    : CHotelFly(kKindSourceToDest, level, targetId, item, source, phaseDuration), m_via{viaX, viaY},
      m_end{endX, endY}
{
    const CHotelPlaceObject& from = source ? *source : item;
    const Engine::Geometry::CVector2 fromCentre = FlyRectCentre(from.GetSpriteRect());
    // Via and end are given in screen coordinates, so the start is converted to match. It is
    // converted once, and later camera movement does not shift it.
    m_start = level ? level->Camera().WorldPointToScreen(fromCentre) : fromCentre;
    // An item that has no place in the scene (the result of a combination) appears in the
    // middle of the screen.
    if (!source && (item.GetPosition().x < 0.0f || item.GetPosition().y < 0.0f)) {
        m_combined = 1;
        m_start = m_via;
    }
    Update(startTime, 0.0);
}

void CHotelFlySourceToDest::AddPhases(double /*t*/)
{
    // ComputePose takes phase 1 as spline segment 0 and phase 2 as segment 1, so phase 1 must be
    // appended first.
    m_phase1 = AddPhase();
    m_phase2 = AddPhase();
}

float CHotelFlySourceToDest::GetSpin(double /*progress*/, int32_t /*phase*/) const
{
    return 0.0f;
}

bool CHotelFlySourceToDest::ComputePose(SHotelFlyPose& pose) const
{
    if (!m_timeLine)
        return false;
    int32_t phase = 0;
    const CPhaseCurve* curve = nullptr;
    if (IsPhaseActive(m_phase1.Get())) {
        curve = m_phase1.Get();
    } else if (IsPhaseActive(m_phase2.Get())) {
        curve = m_phase2.Get();
        phase = 1;
    } else {
        return false;
    }
    double u = PhaseProgress(curve);
    // Before its start the flight is not in the air yet; after its end it stays at the end.
    if (u < 0.0)
        return false;
    u = std::min(u, 1.0);
    const CBezierPath* path = FindTemplate(m_combined ? kFlyCombinedTemplate : kFlySourceToDestTemplate, 2);
    if (!path)
        return false;
    const float uf = float(u);
    if (phase == 0) {
        // The fade-in takes the first quarter of the phase: at u = 0.125, v is 0.5 and alpha 0.75;
        // from u = 0.25 on it is 1. Meanwhile the scale grows from 0.5 to 1, reaching 0.875 at u =
        // 0.5.
        const float v = std::min(1.0f, 4.0f * uf);
        pose.alpha = v * (2.0f - v);
        pose.scale = 0.5f + 0.5f * uf * (2.0f - uf);
    } else {
        pose.alpha = 1.0f;
        // Starts at the scale 1 that the first phase ended with, so the size does not jump, and
        // shrinks to 0.1 at the end (0.775 at u = 0.5).
        pose.scale = 1.0f - 0.9f * uf * uf;
    }
    pose.phase = phase;
    pose.progress = u;
    pose.angle = GetSpin(u, phase);
    const HotelFlyPaths::SAffine map = HotelFlyPaths::TemplateMap(*path, m_start, m_via, m_end);
    pose.position = map.Apply(FlyPoint2(path->EvaluateSegment(phase, uf)));
    return true;
}

void CHotelFlySourceToDest::Draw()
{
    SHotelFlyPose pose;
    if (ComputePose(pose))
        DrawItem(pose);
}

// ---- CHotelFlySourceToFolder ----

CHotelFlySourceToFolder::CHotelFlySourceToFolder(CHotelLevel* level, int32_t targetId, const CHotelPlaceObject& item,
                                                 const CHotelPlaceObject* source, double startTime,
                                                 float phaseDuration, float viaX, float viaY, float endX, float endY)
    : CHotelFlySourceToDest(level, targetId, item, source, startTime, phaseDuration, viaX, viaY, endX, endY)
{
}

// The highlight is tied to the flight's destruction, not to its time line: it comes when the last
// reference is released, so holding on to a finished flight delays it. The level must still exist
// at that moment.
CHotelFlySourceToFolder::~CHotelFlySourceToFolder()
{
    // The paper has reached the folder: the folder button 4002 glows, its emitter restarted.
    if (m_level)
        m_level->Help().SetControlHighlight(4002, true, false, true);
}

// ---- CHotelBoneFlySourceToDest ----

CHotelBoneFlySourceToDest::CHotelBoneFlySourceToDest(CHotelLevel* level, int32_t targetId,
                                                     const CHotelPlaceObject& item, const CHotelPlaceObject* source,
                                                     double startTime, float phaseDuration, float viaX, float viaY,
                                                     float endX, float endY)
    : CHotelFlySourceToDest(level, targetId, item, source, startTime, phaseDuration, viaX, viaY, endX, endY)
{
}

float CHotelBoneFlySourceToDest::GetSpin(double progress, int32_t phase) const
{
    const auto u = float(progress);
    // Halfway through the first phase the angle is 0.25 * 4 pi, half a turn. The phase ends at 4
    // pi, exactly where the second one begins, and the second ends at 8 pi.
    return phase == 0 ? u * u * kBoneTurns : (u + 1.0f) * kBoneTurns;
}

// ---- CHotelFlyObjectUse ----

CHotelFlyObjectUse::CHotelFlyObjectUse(double startTime, float phaseDuration, const CVector2& a, const CVector2& b,
                                       const CHotelPlaceObject& item, int32_t targetId, CHotelLevel* level)
    : CHotelFly(kKindObjectUse, level, targetId, item, nullptr, phaseDuration)
{
    // Unlike the inventory flights, which keep screen points, this one stores world points;
    // ComputePose converts back with the camera of the moment.
    m_from = level ? level->Camera().ScreenPointToWorld(a) : a;
    m_to = level ? level->Camera().ScreenPointToWorld(b) : b;
    Update(startTime, 0.0);
}

void CHotelFlyObjectUse::AddPhases(double /*t*/)
{
    m_phase = AddPhase();
}

bool CHotelFlyObjectUse::ComputePose(SHotelFlyPose& pose) const
{
    if (!m_timeLine)
        return false;
    double u = PhaseProgress(m_phase.Get());
    if (u < 0.0)
        return false;
    u = std::min(u, 1.0);
    // Two parabolas that meet at 0.5: u = 0.25 gives e = 0.125 and u = 0.75 gives 0.875, so the
    // sprite leaves and arrives slowly.
    const double e = u < 0.5 ? 2.0 * u * u : 1.0 - 2.0 * (1.0 - u) * (1.0 - u);
    const CVector2 world{float(m_from.x + (m_to.x - m_from.x) * e), float(m_from.y + (m_to.y - m_from.y) * e)};
    pose.position = m_level ? m_level->Camera().WorldPointToScreen(world) : world;
    // Scale is 1 at e = 0, peaks at about 1.1 near e = 0.42 and is exactly 0 at e = 1, because the
    // two coefficients differ by 1.
    pose.scale = float(1.0 + double(kUseScaleOvershoot) * e * e - (double(kUseScaleOvershoot) + 1.0) * e * e * e);
    pose.alpha = 1.0f;
    pose.angle = 0.0f;
    pose.phase = 0;
    pose.progress = u;
    return true;
}

void CHotelFlyObjectUse::Draw()
{
    SHotelFlyPose pose;
    if (ComputePose(pose))
        DrawItem(pose);
}

// ---- CHotelFlyAchievObject ----

CHotelFlyAchievObject::CHotelFlyAchievObject(CHotelLevel* level, int32_t targetId, int32_t achievementKind,
                                             HotelObjects::IGameObject* targetObject, double startTime,
                                             float phaseDuration, const CHotelPlaceObject& item, const CVector2& from,
                                             const CVector2& to, CAnimSpriteInstance* sprite, float frameRate)
    : CHotelFly(kKindAchievement, level, targetId, item, nullptr, phaseDuration), m_achievementKind(achievementKind),
      m_targetObject(targetObject), m_sprite(sprite), m_from(from), m_to(to), m_frameRate(frameRate)
{
    Update(startTime, 0.0);
}

void CHotelFlyAchievObject::AddPhases(double /*t*/)
{
    m_phase = AddPhase();
}

void CHotelFlyAchievObject::Update(double t, double dt)
{
    CHotelFly::Update(t, dt);
    if (!m_sprite)
        return;
    int32_t frame = 0;
    if (m_frameRate >= 0.0f) {
        // A clock far on would not fit the frame index; the frame then stays at the last that does.
        const double shown = std::floor(t * double(m_frameRate));
        // Converting a double outside the int32_t range is undefined in C++, so both ends are
        // limited before the cast.
        frame = shown < 2147483647.0 ? int32_t(std::max(shown, -2147483647.0)) : 2147483647;
    }
    m_sprite->SetFrame(frame);
}

bool CHotelFlyAchievObject::ComputePose(SHotelFlyPose& pose) const
{
    if (!m_timeLine)
        return false;
    const CBezierPath* path = FindTemplate(kFlyAchievTemplate, 1);
    if (!path)
        return false;
    double u = PhaseProgress(m_phase.Get());
    if (u < 0.0)
        return false;
    u = std::min(u, 1.0);
    const auto& nodes = path->Nodes();
    // Only the two ends are pinned, so the template's curve keeps its shape and is merely turned,
    // scaled and moved. A template from (0, 0) to (100, 0) flown from (10, 10) to (10, 60) is
    // turned a quarter and halved.
    const HotelFlyPaths::SAffine map = HotelFlyPaths::Similarity(FlyPoint2(nodes.front().point),
                                                                 FlyPoint2(nodes.back().point), m_from, m_to);
    const CVector2 world = map.Apply(FlyPoint2(path->EvaluateSegment(0, float(u))));
    pose.position = m_level ? m_level->Camera().WorldToDrawPosition(world) : world;
    pose.scale = 1.0f;
    pose.alpha = 1.0f;
    pose.angle = 0.0f;
    pose.phase = 0;
    pose.progress = u;
    return true;
}

void CHotelFlyAchievObject::Draw()
{
    SHotelFlyPose pose;
    if (!m_sprite || !ComputePose(pose))
        return;
    // Passes on the frame the last Update chose, where the item flights use FlyingItemFrame.
    DrawSprite(*m_sprite, m_sprite->GetPrototype().frame, pose);
}
