/*
 * Turns a scene object into cached integer and float geometry, then answers hit tests, random
 * picks and draw calls from that cache. Set does the conversion and refuses unusable coordinates
 * before it changes anything; the queries check IsEmpty first, so a link that was never set is
 * harmless to ask. Contains works on the integer rectangle and adds the outline for splines, while
 * OutlineIntersects works on the outline alone. The depth key is not part of Set: it stays 0 until
 * UpdateDepthKey is called.
 */
#include "game/level/HotelPlaceObject.h"

#include <cmath>

#include "engine/core/base/Exception.h"
#include "engine/place/PlaceObject.h"
#include "engine/placefile/PlaceFile.h"
#include "engine/placefile/PlaceFileDraw.h"
#include "game/level/WorldConstants.h"

using Engine::Geometry::CPoint;
using Engine::Geometry::CRect;
using Engine::Graphics::PlaceFile::CPlaceFileObject;

namespace {

constexpr const char* kObjectOutsideWorld =
    "CHotelPlaceObject::Set(...) : FAILED : the scene object '%s' lies outside the world's coordinates";

} // namespace

// Each link draws its own seed, so constructing links advances the global generator and the order
// of construction affects later random points.
CHotelPlaceObject::CHotelPlaceObject() : m_random(Engine::CRandom::Global().Next()) {}

// Delegating first gives Set default members and a seeded generator to work on. A null object
// leaves the link empty, and an exception from Set passes on to the caller.
CHotelPlaceObject::CHotelPlaceObject(CPlaceFileObject* object) : CHotelPlaceObject() { Set(object); }

// The generator is the one member not taken over: with a copied state, both links would pick the
// same series of random points.
CHotelPlaceObject::CHotelPlaceObject(const CHotelPlaceObject& other)
    : m_object(other.m_object), m_spline(other.m_spline), m_outline(other.m_outline), m_rect(other.m_rect),
      m_spriteRect(other.m_spriteRect), m_random(Engine::CRandom::Global().Next()), m_attached(other.m_attached),
      m_position(other.m_position), m_depthKey(other.m_depthKey)
{
}

// Unlike the copy constructor, assignment draws no new seed: the target goes on with the generator
// it already has. The scene object pointer is shared, not duplicated.
CHotelPlaceObject& CHotelPlaceObject::operator=(const CHotelPlaceObject& other)
{
    if (this != &other) {
        m_object = other.m_object;
        m_spline = other.m_spline;
        m_outline = other.m_outline;
        m_rect = other.m_rect;
        m_spriteRect = other.m_spriteRect;
        m_attached = other.m_attached;
        m_position = other.m_position;
        m_depthKey = other.m_depthKey;
    }
    return *this;
}

void CHotelPlaceObject::Set(CPlaceFileObject* object)
{
    if (!object)
        return;
    PlaceSDK::CPlaceObject* model = object->GetObject();
    const PlaceSDK::CPlaceTransform& transform = model->Transform();
    const float width = transform.size.x * transform.scale.x;
    const float height = transform.size.y * transform.scale.y;
    // A scene file is outside data: an object the world's whole numbers cannot hold (or that
    // holds no numbers) refuses the file before anything is converted.
    const auto inWorld = [](double value) { return std::isfinite(value) && std::fabs(value) <= HotelObjects::kMostWorldCoordinate; };
    // The pivot is a fraction of the scaled size, so position minus pivot times size gives the
    // left edge: position 100, pivot 0.5 and width 40 give 80. Both edges are tested because
    // converting a float beyond the int32_t range is undefined behaviour, and a NaN or infinite
    // width fails the same test.
    const double left = double(transform.position.x) - double(transform.pivot.x) * double(width);
    const double top = double(transform.position.y) - double(transform.pivot.y) * double(height);
    if (!inWorld(left) || !inWorld(top) || !inWorld(width) || !inWorld(height) || !inWorld(left + double(width)) ||
        !inWorld(top + double(height)))
        throw Engine::CException(kObjectOutsideWorld, object->GetName().c_str());
    const bool spline = model->GetKind() == PlaceSDK::kPlaceSpline;
    // A spline's outline comes from its nodes and not from its rectangle, so a rectangle that fits
    // says nothing about them.
    if (spline)
        for (const Engine::Geometry::CBezierNode& node :
             static_cast<PlaceSDK::CPlaceSplineObject*>(model)->GetPath().Nodes())
            if (!inWorld(node.point.x) || !inWorld(node.point.y))
                throw Engine::CException(kObjectOutsideWorld, object->GetName().c_str());
    // Nothing above this line writes a member, so a throw leaves the link as it was. Keep new
    // checks above it.
    m_object = object;
    m_attached = true;
    m_spline = spline;
    // Adding 0.5 before floor rounds halves upward for negative values too: -2.5 becomes -2, where
    // a plain cast would cut toward zero.
    m_rect.left = int32_t(std::floor(transform.position.x - transform.pivot.x * width + 0.5f));
    m_rect.top = int32_t(std::floor(transform.position.y - transform.pivot.y * height + 0.5f));
    // The size is rounded by itself and added to the rounded left, so the pixel width does not
    // depend on the position. A left of 10.4 and a width of 5.4 give 10 and 15, although the exact
    // right edge, 15.8, would round to 16.
    m_rect.right = m_rect.left + int32_t(std::floor(width + 0.5f));
    m_rect.bottom = m_rect.top + int32_t(std::floor(height + 0.5f));
    m_spriteRect = PlaceSDK::CPlaceSpriteObject::GetRect(transform);

    Engine::Geometry::CPolygon::PointList& points = m_outline.Points();
    if (m_spline) {
        const auto& nodes = static_cast<PlaceSDK::CPlaceSplineObject*>(model)->GetPath().Nodes();
        for (const Engine::Geometry::CBezierNode& node : nodes)
            points.push_back({node.point.x, node.point.y, 0.0f});
    } else {
        // The corners come from the rounded rectangle, so the outline and Contains start from the
        // same pixels.
        const float l = float(m_rect.left), t = float(m_rect.top), r = float(m_rect.right), b = float(m_rect.bottom);
        points.push_back({l, b, 0.0f});
        points.push_back({r, b, 0.0f});
        points.push_back({r, t, 0.0f});
        points.push_back({l, t, 0.0f});
    }
    m_position = {transform.position.x, transform.position.y};
}

bool CHotelPlaceObject::RandomPoint(CPoint& point)
{
    if (IsEmpty())
        return false;
    // The subtraction is done in 64 bits so that it cannot overflow. The 1 makes the far edge
    // reachable: left 10 and right 14 give a width of 5, offsets 0 to 4 and points 10 to 14.
    // Contains rejects 14, because the right edge is exclusive, and another try follows.
    const uint32_t width = uint32_t(int64_t(m_rect.right) - m_rect.left + 1);
    const uint32_t height = uint32_t(int64_t(m_rect.bottom) - m_rect.top + 1);
    CPoint tried;
    for (int i = 0; i < HotelObjects::kRandomPointTries; ++i) {
        tried.x = int32_t(int64_t(m_rect.left) + int64_t(m_random.Next() % width));
        tried.y = int32_t(int64_t(m_rect.top) + int64_t(m_random.Next() % height));
        if (Contains(float(tried.x), float(tried.y)))
            break;
    }
    // When every try missed, as can happen with a thin spline in a large rectangle, this is the
    // last miss, so true does not promise that Contains accepts the point.
    point = tried;
    return true;
}

void CHotelPlaceObject::Draw(Engine::Graphics::CDrawQueue& queue, float x, float y, float alpha) const
{
    namespace PF = Engine::Graphics::PlaceFile;
    if (IsEmpty())
        return;
    // The kind decides the cast, so each case must name the class that belongs to its kind.
    switch (m_object->GetKind()) {
    case PlaceSDK::kPlaceSprite:
        PF::DrawSpriteInto(*static_cast<PF::CPlaceFileSpriteObject*>(m_object), queue, x, y, false, alpha);
        break;
    case PlaceSDK::kPlaceMesh:
        // The mesh call is not given the queue, so the sprites already waiting there have to go
        // out first to keep the drawing order.
        queue.FlushIfPending();
        PF::DrawMesh(*static_cast<PF::CPlaceFileMeshObject*>(m_object), x, y, false, alpha);
        break;
    case PlaceSDK::kPlaceEmitter:
        // An emitter shows its effect whole, whatever the object's alpha.
        queue.FlushIfPending();
        PF::DrawEmitter(*static_cast<PF::CPlaceFileEmitterObject*>(m_object), x, y, false, 1.0f);
        break;
    default:
        break;
    }
}

bool CHotelPlaceObject::Contains(float x, float y) const
{
    if (IsEmpty())
        return false;
    // With half-open edges, a rectangle ending at x = 100 and its neighbour starting at 100 do not
    // both claim that column; it belongs to the neighbour. For a spline this is also a cheap
    // rejection before the polygon test.
    if (x < float(m_rect.left) || x >= float(m_rect.right) || y < float(m_rect.top) || y >= float(m_rect.bottom))
        return false;
    return !m_spline || m_outline.Contains(x, y);
}

bool CHotelPlaceObject::OutlineIntersects(const CRect& rect) const
{
    if (IsEmpty())
        return false;
    // The outline is tested, not m_rect, so a rectangle widened through SetRects does not change
    // this answer.
    return m_outline.IntersectsRect(
        Engine::Geometry::CRectF{float(rect.left), float(rect.top), float(rect.right), float(rect.bottom)});
}

// Call it again after a new Set, or sorting goes on using the old key.
void CHotelPlaceObject::UpdateDepthKey() { m_depthKey = m_object ? m_position.y : 0.0f; }

CPlaceFileObject* FindCompanion(Engine::Graphics::PlaceFile::CPlaceFileLayer* layer, const Engine::CString& name)
{
    // A null layer counts as "no companion", so callers can pass an optional layer without a test
    // of their own.
    if (!layer)
        return nullptr;
    return Engine::Graphics::PlaceFile::FindObject(*layer, name.c_str());
}
