#pragma once
// CLevelCamera: the level's camera, owned by the level. It keeps the camera position (the
// world point drawn at the screen's top-left at zoom 1), the zoom, the visible rectangle and
// the view transform, the camera limits, the glide of the camera centre toward a target,
// panning and edge scrolling; and it converts between world, screen and draw positions.
//
// The zoom scales the view about the screen centre, so the visible rectangle is the camera
// rectangle scaled about its centre by the inverse zoom. It reaches the screen size, the
// pointer, the named values and the tutorial through the level it belongs to (which outlives
// it).
#include <cstdint>

#include "engine/core/geometry/Geometry.h"

class CHotelLevel;

namespace HotelObjects {
class CHotelUnit;
}

class CLevelCamera
{
public:
    explicit CLevelCamera(CHotelLevel& level);
    CLevelCamera(const CLevelCamera&) = delete;
    CLevelCamera& operator=(const CLevelCamera&) = delete;

    // ---- Conversions ----
    // The screen's rectangle (0, 0, width, height).
    Engine::Geometry::CRect GetScreenRect() const;
    Engine::Geometry::CVector2 ScreenPointToWorld(const Engine::Geometry::CVector2& p) const;
    Engine::Geometry::CVector2 WorldPointToScreen(const Engine::Geometry::CVector2& p) const;
    Engine::Geometry::CVector2 WorldToDrawPosition(const Engine::Geometry::CVector2& p) const;
    // Where the world's origin is drawn: minus the camera position rounded to whole pixels.
    Engine::Geometry::CPoint GetDrawOffset() const;

    // ---- Position, glide, clamp ----
    void SetCameraPosition(const Engine::Geometry::CVector2& position) { m_position = position; }
    const Engine::Geometry::CVector2& GetCameraPosition() const { return m_position; }
    const Engine::Geometry::CVector2& GetPreviousCameraPosition() const { return m_previousPosition; }
    // The camera position, or the world point at the screen's centre.
    Engine::Geometry::CVector2 GetCameraPoint(bool centre) const;
    // The camera centred on the point; the point receives the new camera position.
    void CenterCameraOnPoint(Engine::Geometry::CVector2& point);
    // A glide of the camera centre toward the point (clamped into the limits); immediate (or
    // with the developer's instant camera) it is over at the next glide update.
    void StartCameraGlide(bool immediate, float x, float y);
    void CenterCameraOnObject(HotelObjects::CHotelUnit* unit);
    // A jump of the camera centre to the point at the next glide update.
    void RequestCameraJump(float x, float y);
    // One step of a glide; true while one runs.
    bool UpdateCameraGlide(double t);
    bool IsGliding() const { return m_glide.active; }
    // The camera kept inside the limits at the current zoom.
    void ClampCamera();

    // ---- Visible rectangle and view transform ----
    void UpdateVisibleRect();
    // The visible world rectangle (left, top, right, bottom), kept by the update.
    const Engine::Geometry::CRectF& GetVisibleRect() const { return m_visibleRect; }
    // The view matrix of a zoom about the screen centre blended toward (centreX, centreY).
    Engine::Geometry::CMatrix23 UpdateViewTransform(float zoom, float blend, float centreX, float centreY) const;
    // The view transform of the step: the matrix of the current zoom about its centre.
    void UpdateStepViewTransform();
    const Engine::Geometry::CMatrix23& GetViewTransform() const { return m_viewTransform; }

    // ---- Zoom ----
    void SetZoomTarget(float target) { m_zoomTarget = target; }
    void SetZoomPosition(float position) { m_zoomPosition = position; }
    float GetZoomPosition() const { return m_zoomPosition; }
    float GetZoomFactor() const { return m_zoomFactor; }
    float GetInverseZoom() const { return m_inverseZoom; }
    // The screen's centre, about which the zoom scales.
    const Engine::Geometry::CPoint& GetZoomCentre() const { return m_zoomCentre; }
    // The zoom position moves toward its target, factor and inverse follow.
    void UpdateZoom(double dt);

    // ---- Limits ----
    // The camera limits (the first drawable scroll object's rectangle, else the world).
    const Engine::Geometry::CRect& GetCameraLimits() const { return m_cameraLimits; }
    void SetCameraLimits(const Engine::Geometry::CRect& limits) { m_cameraLimits = limits; }

    // ---- Panning and edge scrolling ----
    // One step of panning and edge scrolling; allowed in plain play.
    void UpdateEdgeScroll(bool allowed, double dt);
    // Panning starts (the pointer input's right button or finger) at the cursor.
    void StartPanning(int32_t x, int32_t y);
    bool IsPanning() const { return m_panning; }
    // The edge-scroll latch goes (the window was activated).
    void ResetEdgeScroll() { m_edgeScrollLatch = false; }
    bool IsEdgeScrollLatched() const { return m_edgeScrollLatch; }
    static void AddScrollStep(float angle, float speed, float time, Engine::Geometry::CVector2& direction,
                              Engine::Geometry::CVector2& velocity);

    // ---- The saved game ----
    // What the saved game holds of the camera (besides the limits).
    struct SSavedView
    {
        Engine::Geometry::CVector2 position;
        Engine::Geometry::CVector2 previousPosition;
        float zoomTarget = 0.0f;
        float zoomPosition = 0.0f;
    };
    SSavedView GetSavedView() const;
    void RestoreSavedView(const SSavedView& view);

private:
    CHotelLevel& m_level;
    Engine::Geometry::CVector2 m_position;
    Engine::Geometry::CVector2 m_previousPosition;
    float m_zoomTarget = 0.0f;
    float m_zoomPosition = 0.0f;
    float m_zoomFactor = 0.0f;
    float m_inverseZoom = 0.0f;
    Engine::Geometry::CPoint m_zoomCentre;
    Engine::Geometry::CRectF m_visibleRect;
    Engine::Geometry::CMatrix23 m_viewTransform;
    Engine::Geometry::CRect m_cameraLimits;
    struct SCameraGlide
    {
        bool jumpRequested = false;
        bool active = false;
        bool wasGliding = false;
        bool immediate = false;
        Engine::Geometry::CVector2 jumpTarget;
        Engine::Geometry::CVector2 target;
        Engine::Geometry::CVector2 start;
        double startTime = 0.0;
        double duration = 0.0;
    } m_glide;
    bool m_edgeScrollLatch = false;
    bool m_scrollPermit = false;
    bool m_panning = false;
    Engine::Geometry::CPoint m_panAnchor;
};
