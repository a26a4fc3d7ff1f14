// The level's camera: conversions between world, screen and draw positions; the glide of the
// camera centre toward a target, the clamp into the world, the visible rectangle and the view
// transform of the zoom; panning with the right mouse button and scrolling at the screen's
// edges.
//
// The camera position is the world point drawn at the screen's top-left at zoom 1; the zoom
// scales the view about the screen centre, so the visible rectangle is the camera rectangle
// scaled about its centre by the inverse zoom. Panning follows the right button held over the
// game view (the game level dialog sets the level's flag; in the touch
// input mode, the pointer input's pan permission); the borders and speed of edge scrolling are
// the click mode's named values.
#include <algorithm>
#include <cmath>

#include "engine/core/geometry/Geometry.h"
#include "engine/core/input/InputDevices.h"
#include "game/level/LevelCamera.h"

#include "game/level/HotelLevel.h"
#include "game/shell/HotelGameApplication.h"
#include "game/shell/HotelPartManager.h"
#include "game/level/HotelUnit.h"

using namespace HotelLevel;
using Engine::Geometry::CMatrix23;
using Engine::Geometry::CRect;
using Engine::Geometry::CRectF;
using Engine::Geometry::CVector2;

CLevelCamera::CLevelCamera(CHotelLevel& level) : m_level(level) {}

CRect CLevelCamera::GetScreenRect() const
{
    int32_t width = 0, height = 0;
    m_level.Resources().GetScreenSize(width, height);
    return {0, 0, width, height};
}

CVector2 CLevelCamera::ScreenPointToWorld(const CVector2& p) const
{
    int32_t width = 0, height = 0;
    m_level.Resources().GetScreenSize(width, height);
    if (width <= 0 || height <= 0)
        return {m_visibleRect.left, m_visibleRect.top};
    return {m_visibleRect.left + p.x / float(width) * (m_visibleRect.right - m_visibleRect.left),
            m_visibleRect.top + p.y / float(height) * (m_visibleRect.bottom - m_visibleRect.top)};
}

CVector2 CLevelCamera::WorldPointToScreen(const CVector2& p) const
{
    int32_t width = 0, height = 0;
    m_level.Resources().GetScreenSize(width, height);
    const float visibleWidth = m_visibleRect.right - m_visibleRect.left;
    const float visibleHeight = m_visibleRect.bottom - m_visibleRect.top;
    if (visibleWidth <= 0.0f || visibleHeight <= 0.0f)
        return {0.0f, 0.0f};
    return {(p.x - m_visibleRect.left) / visibleWidth * float(width),
            (p.y - m_visibleRect.top) / visibleHeight * float(height)};
}

CVector2 CLevelCamera::WorldToDrawPosition(const CVector2& p) const
{
    const CRect screen = GetScreenRect();
    return {float(screen.left) + p.x - m_position.x, float(screen.top) + p.y - m_position.y};
}

Engine::Geometry::CPoint CLevelCamera::GetDrawOffset() const
{
    return {-int32_t(std::floor(m_position.x + 0.5f)), -int32_t(std::floor(m_position.y + 0.5f))};
}

// ---- Glide, clamp, visible rectangle, view transform ----

CVector2 CLevelCamera::GetCameraPoint(bool centre) const
{
    if (!centre)
        return m_position;
    int32_t width = 0, height = 0;
    m_level.Resources().GetScreenSize(width, height);
    return {m_position.x + float(width) * 0.5f, m_position.y + float(height) * 0.5f};
}

void CLevelCamera::CenterCameraOnPoint(CVector2& point)
{
    int32_t width = 0, height = 0;
    m_level.Resources().GetScreenSize(width, height);
    point.x -= float(width) * 0.5f;
    point.y -= float(height) * 0.5f;
    m_position = point;
}

void CLevelCamera::StartCameraGlide(bool immediate, float x, float y)
{
    // The pointer lets go of a drag or press and shows the normal cursor.
    m_level.PointerInput().ResetPointerPress();
    m_level.PointerInput().SetCursorKind(CLevelPointerInput::kCursorNormal);
    m_glide.wasGliding = false;
    m_glide.active = true;
    m_glide.immediate = immediate || m_level.DeveloperTools().GetSwitch(CLevelDeveloperTools::kDevInstantCamera);
    const int32_t halfWidth = int32_t(m_visibleRect.right - m_visibleRect.left) / 2;
    const int32_t halfHeight = int32_t(m_visibleRect.bottom - m_visibleRect.top) / 2;
    // Before the scroll limits are first worked out, the world is the limit.
    const CRect limits = m_cameraLimits.right > m_cameraLimits.left ? m_cameraLimits : m_level.Resources().GetWorldRect();
    x = std::max(x, float(limits.left + halfWidth));
    x = std::min(x, float(limits.right - 1 - halfWidth));
    y = std::max(y, float(limits.top + halfHeight));
    y = std::min(y, float(limits.bottom - 1 - halfHeight));
    m_glide.target = {x, y};
}

void CLevelCamera::RequestCameraJump(float x, float y)
{
    m_glide.jumpRequested = true;
    m_glide.jumpTarget = {x, y};
}

void CLevelCamera::CenterCameraOnObject(HotelObjects::CHotelUnit* unit)
{
    if (!unit)
        return;
    const CVector2 feet = m_level.Navigation().CellToWorld(unit->position.x, unit->position.y);
    StartCameraGlide(false, feet.x, feet.y - float(unit->spriteHeight));
}

bool CLevelCamera::UpdateCameraGlide(double t)
{
    // A requested jump is an immediate glide, completed below in this same call.
    if (m_glide.jumpRequested) {
        m_glide.jumpRequested = false;
        StartCameraGlide(true, m_glide.jumpTarget.x, m_glide.jumpTarget.y);
    }
    // The glide.
    bool gliding = false;
    if (m_glide.active) {
        const CVector2 centre = GetCameraPoint(true);
        const CVector2 target = m_glide.target;
        if (m_glide.immediate) {
            CVector2 point = target;
            CenterCameraOnPoint(point);
            m_glide.active = false;
        } else {
            const float distance = (target - centre).Length();
            if (distance < 1.0f) {
                // Shorter than a pixel: over at once, reported as a glide for this step.
                m_glide.active = false;
                gliding = true;
            } else {
                if (!m_glide.wasGliding) {
                    m_glide.start = centre;
                    m_glide.startTime = t;
                    m_glide.duration = double(kGlideSecondsPerRootPixel) * std::sqrt(double(distance));
                }
                double s = (t - m_glide.startTime) / m_glide.duration;
                if (s > 1.0) {
                    s = 1.0;
                    m_glide.active = false;
                } else {
                    gliding = true;
                }
                CVector2 point = m_glide.start + (target - m_glide.start) * Engine::EaseInOutQuad(float(s));
                CenterCameraOnPoint(point);
            }
        }
    }
    // The next step knows whether this glide has already begun.
    m_glide.wasGliding = m_glide.active;
    return gliding;
}

void CLevelCamera::ClampCamera()
{
    int32_t width = 0, height = 0;
    m_level.Resources().GetScreenSize(width, height);
    const float inv = m_inverseZoom;
    // The scroll area in use bounds the view as it bounds the glides (the world's drawn part:
    // outside it lies nothing but the night); before it is first worked out, the world.
    const CRect& bounds = m_cameraLimits.right > m_cameraLimits.left && m_cameraLimits.bottom > m_cameraLimits.top
                              ? m_cameraLimits
                              : m_level.Resources().GetWorldRect();
    // Lower bounds first: where the area is smaller than the view, the upper bounds win.
    m_position.x = std::max(m_position.x, float(bounds.left) + (inv - 1.0f) * float(width) * 0.5f);
    m_position.y = std::max(m_position.y, float(bounds.top) + (inv - 1.0f) * float(height) * 0.5f);
    m_position.x = std::min(m_position.x, float(bounds.right) - (inv + 1.0f) * float(width) * 0.5f);
    m_position.y = std::min(m_position.y, float(bounds.bottom) - (inv + 1.0f) * float(height) * 0.5f);
}

void CLevelCamera::UpdateVisibleRect()
{
    int32_t width = 0, height = 0;
    m_level.Resources().GetScreenSize(width, height);
    m_visibleRect = CRectF{m_position.x, m_position.y, m_position.x + float(width), m_position.y + float(height)};
    Engine::Geometry::ScaleRectAroundCenter(m_visibleRect, m_inverseZoom, m_inverseZoom);
}

CMatrix23 CLevelCamera::UpdateViewTransform(float zoom, float blend, float centreX, float centreY) const
{
    int32_t width = 0, height = 0;
    m_level.Resources().GetScreenSize(width, height);
    CMatrix23 matrix;
    if (width <= 0 || height <= 0 || zoom == 0.0f)
        return matrix;
    const float halfWidth = float(width / 2);
    const float halfHeight = float(height / 2);
    const float x = halfWidth - (halfWidth - centreX) * blend;
    const float y = halfHeight - (halfHeight - centreY) * blend;
    const float viewWidth = float(width) / zoom;
    const float viewHeight = float(height) / zoom;
    matrix.SetRectMapping(x - viewWidth * 0.5f, y - viewHeight * 0.5f, x + viewWidth * 0.5f, y + viewHeight * 0.5f,
                          float(width), float(height));
    return matrix;
}

void CLevelCamera::AddScrollStep(float angle, float speed, float time, CVector2& direction, CVector2& velocity)
{
    direction.Rotate(angle);
    direction.Normalize();
    velocity = velocity + direction * (speed * time);
}

// ---- Panning and edge scrolling ----

void CLevelCamera::StartPanning(int32_t x, int32_t y)
{
    m_panning = true;
    m_panAnchor = {x, y};
}

void CLevelCamera::UpdateEdgeScroll(bool allowed, double dt)
{
    // Where the camera was before this step, and the pointer.
    m_previousPosition = m_position;
    const int32_t x = m_level.GetPartManager()->GetPointerX();
    const int32_t y = m_level.GetPartManager()->GetPointerY();
    // Panning, while its button stays down.
    if (m_panning) {
        CHotelGameApplication* application = m_level.GetPartManager()->GetApplication();
        // The right button held over the game view holds a pan of the mouse; a touch pan holds
        // while the pointer input allows it.
        const bool touch = application && application->touchInput;
        if (touch ? m_level.PointerInput().IsTouchPanAllowed() : m_level.Interaction().rightButtonHeld) {
            const int32_t dx = x - m_panAnchor.x;
            const int32_t dy = y - m_panAnchor.y;
            m_panAnchor = {x, y};
            IHotelTutorial* tutorial = m_level.GetTutorial();
            if ((dx != 0 || dy != 0) && tutorial)
                tutorial->OnLevelMoved(dt);
            m_position.x -= float(dx) * m_inverseZoom;
            m_position.y -= float(dy) * m_inverseZoom;
            return;
        }
        m_panning = false;
    }
    // Borders and speed.
    const int32_t side = m_level.Resources().GetIntSetting(kScrollSideBorder);
    const int32_t top = m_level.Resources().GetIntSetting(kScrollTopBorder);
    const int32_t bottom = m_level.Resources().GetIntSetting(kScrollBottomBorder);
    const float speed = m_level.Resources().GetFloatSetting(kScrollMaxSpeed);
    // Nothing while the pointer is away from the borders.
    int32_t w = 0, h = 0;
    m_level.Resources().GetScreenSize(w, h);
    if (side <= x && x < w - side && top <= y && y < h - bottom)
        return;
    // Direction: from the screen centre toward the pointer, at the speed; nothing at depth 0.
    const float angle = std::atan2(float(y) - float(h / 2), float(x) - float(w / 2));
    const bool insideRows = 0 <= y && y < h;
    const bool insideColumns = 0 <= x && x < w;
    int32_t depth = 0;
    if (x <= 0 || (x < side && insideRows))
        depth = side - x;
    else if (x >= w || (w - side <= x && insideRows))
        depth = x - (w - side);
    else if (y <= 0 || (insideColumns && 0 <= y && y < top + side))
        depth = top - y;
    else if (y >= h || (insideColumns && h - bottom - side <= y && y < h))
        depth = y - (h - bottom);
    CVector2 step;
    if (depth > 0)
        step = CVector2{std::cos(angle), std::sin(angle)} * (speed * float(dt));
    // The permit is taken when a scroll begins; a running glide gives way.
    if (!m_edgeScrollLatch)
        m_scrollPermit = m_level.GetPartManager()->IsPointerInWindow();
    m_glide.active = false;
    if (allowed && m_scrollPermit) {
        m_edgeScrollLatch = true;
        m_position = m_position + step;
        if (IHotelTutorial* tutorial = m_level.GetTutorial())
            tutorial->OnLevelMoved(dt);
    } else {
        m_edgeScrollLatch = false;
    }
}

// ---- Zoom and the step's view ----

void CLevelCamera::UpdateZoom(double dt)
{
    m_zoomPosition -= (m_zoomPosition - m_zoomTarget) * m_level.Resources().GetFloatSetting(kGameZoomSpeed) * float(dt);
    int32_t width = 0, height = 0;
    m_level.Resources().GetScreenSize(width, height);
    m_zoomCentre = {width / 2, height / 2};
    const float zoomMax = m_level.Resources().GetFloatSetting(kGameZoomMax);
    const float zoomMin = m_level.Resources().GetFloatSetting(kGameZoomMin);
    m_zoomFactor = zoomMax + (zoomMin - zoomMax) * m_zoomPosition;
    m_inverseZoom = 1.0f / m_zoomFactor;
}

void CLevelCamera::UpdateStepViewTransform()
{
    m_viewTransform = UpdateViewTransform(m_zoomFactor, 1.0f, float(m_zoomCentre.x), float(m_zoomCentre.y));
}

// ---- The saved game ----

CLevelCamera::SSavedView CLevelCamera::GetSavedView() const
{
    return {m_position, m_previousPosition, m_zoomTarget, m_zoomPosition};
}

void CLevelCamera::RestoreSavedView(const SSavedView& view)
{
    m_position = view.position;
    m_previousPosition = view.previousPosition;
    m_zoomTarget = view.zoomTarget;
    m_zoomPosition = view.zoomPosition;
}
