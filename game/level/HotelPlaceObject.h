#pragma once
// CHotelPlaceObject: the link from a game object (or a room, a portal, a wall mask) to one
// object of the level's scene file, with what the game needs of it cached when the link is
// set: the object's rectangles in world pixels, its outline and its position.
//
// A link is empty when it has no object or when its integer rectangle is empty (left >= right
// or top >= bottom); an empty link contains no point, yields no random point and draws
// nothing. The outline of a spline object is its spline's points, taken as world pixels; the
// outline of any other object is the four corners of its integer rectangle (left-bottom,
// right-bottom, right-top, left-top). The linked place object belongs to the scene file, which
// outlives every link made from it (the level holds the file until its links are gone).
#include <cstdint>
#include <vector>

#include "engine/core/base/Random.h"
#include "engine/core/geometry/Geometry.h"
#include "engine/core/geometry/Polygon.h"
#include "engine/placefile/PlaceFileObject.h"
#include "engine/render2d/DrawQueue.h"

namespace Engine::Graphics::PlaceFile {
class CPlaceFileLayer;
}

class CHotelPlaceObject
{
public:
    using CPlaceFileObject = Engine::Graphics::PlaceFile::CPlaceFileObject;

    // An empty link; its random generator is seeded from the engine's process-wide generator
    // (which tests seed).
    CHotelPlaceObject();
    // An empty link, then Set(object).
    explicit CHotelPlaceObject(CPlaceFileObject* object);
    // Every member is copied (the outline deeply); the copy's generator is seeded afresh.
    CHotelPlaceObject(const CHotelPlaceObject& other);
    CHotelPlaceObject& operator=(const CHotelPlaceObject& other);
    virtual ~CHotelPlaceObject() = default;

    // Fills the link from the object: the object, the spline flag, the integer rectangle
    // (from position, pivot, size and scale, rounded with floor(v + 0.5)), the float
    // rectangle, the outline (appended after what the link held) and the position. A null
    // object changes nothing. An object whose corners or spline points are not numbers or lie
    // farther than kMostWorldCoordinate from 0 throws Engine::CException (nothing is set).
    void Set(CPlaceFileObject* object);
    // A point inside the link: up to 50 points drawn from the integer rectangle (edges
    // included) by the link's generator, the first that Contains accepts, else the last drawn.
    // False, and the point unchanged, for an empty link.
    bool RandomPoint(Engine::Geometry::CPoint& point);
    // The linked object drawn with its top-left moved by (x, y): sprite objects at the
    // opacity alpha, meshes at alpha after the queue is flushed, particle emitters after the
    // flush at full opacity; other kinds and empty links draw nothing.
    void Draw(Engine::Graphics::CDrawQueue& queue, float x, float y, float alpha) const;
    // False for an empty link; otherwise inside the integer rectangle (left and top inclusive,
    // right and bottom exclusive) and, for a spline, inside its outline.
    bool Contains(float x, float y) const;
    // Whether the link's outline meets the rectangle (false for an empty link).
    bool OutlineIntersects(const Engine::Geometry::CRect& rect) const;
    // The depth key := the linked object's position y (0 without an object).
    void UpdateDepthKey();

    bool IsEmpty() const { return !m_object || m_rect.left >= m_rect.right || m_rect.top >= m_rect.bottom; }
    CPlaceFileObject* GetObject() const { return m_object; }
    bool IsSpline() const { return m_spline; }
    bool IsAttached() const { return m_attached; }
    const Engine::Geometry::CPolygon& GetOutline() const { return m_outline; }
    const Engine::Geometry::CRect& GetRect() const { return m_rect; }
    const Engine::Geometry::CRectF& GetSpriteRect() const { return m_spriteRect; }
    const Engine::Geometry::CVector2& GetPosition() const { return m_position; }
    float GetDepthKey() const { return m_depthKey; }
    Engine::CRandom& GetRandom() { return m_random; }
    // Replaces the integer and float rectangles (a slide door widens its own to cover its
    // open leaves); the outline and the position stay.
    void SetRects(const Engine::Geometry::CRect& rect, const Engine::Geometry::CRectF& spriteRect)
    {
        m_rect = rect;
        m_spriteRect = spriteRect;
    }

private:
    CPlaceFileObject* m_object = nullptr;
    bool m_spline = false;
    Engine::Geometry::CPolygon m_outline;
    Engine::Geometry::CRect m_rect;
    Engine::Geometry::CRectF m_spriteRect;
    Engine::CRandom m_random;
    bool m_attached = false;
    Engine::Geometry::CVector2 m_position;
    float m_depthKey = 0.0f;
};

// The object of that name in the layer (top-level objects, names compared without regard to
// case); null for a null layer or a name that finds nothing.
Engine::Graphics::PlaceFile::CPlaceFileObject* FindCompanion(Engine::Graphics::PlaceFile::CPlaceFileLayer* layer,
                                                               const Engine::CString& name);
