#pragma once
// The projection that both hardware drivers build for SetPerspective, SetOrtho and SetOrtho2D:
// a box or frustum between a shift that puts pixel centres where the platform samples them
// (and carries the letterbox content offset) and the steps that turn and fit the logical
// screen into the content rectangle of the display (default target only). The matrices are
// the engine's: they act on column vectors, stored row by row.
#include <cstdint>

#include "engine/core/geometry/Geometry.h"
#include "engine/graphics/VideoMode.h"

namespace Engine::Graphics {

// OpenGL-style orthographic box and perspective frustum.
Geometry::CMatrix44 OrthoBox(float left, float right, float bottom, float top, float zNear, float zFar);
Geometry::CMatrix44 FrustumBox(float left, float right, float bottom, float top, float zNear, float zFar);

struct SProjectionSetup
{
    const CVideoMode* mode = nullptr; // display size and content rectangle
    int32_t orientation = 0;          // quarter turns of the screen
    bool defaultTarget = true;        // drawing goes to the screen
    float targetWidth = 0.0f;         // the current target's size (other targets)
    float targetHeight = 0.0f;
    // The pixel-centre shift in pixels: (-0.5, -0.5) where pixel centres lie on integer
    // coordinates (Direct3D), (0, 0) where they lie halfway (OpenGL).
    float halfPixelX = 0.0f;
    float halfPixelY = 0.0f;
    // The depth range -1..1 becomes 0..1 (the third row becomes the mean of the third and
    // fourth).
    bool depthZeroToOne = false;
    // Other targets get y mirrored (rows from the bottom), so that images drawn into
    // textures are not upside down.
    bool flipOtherTargets = false;
};

// The projection for a box (or frustum) of width x height; centred for SetPerspective.
Geometry::CMatrix44 BuildProjection(const Geometry::CMatrix44& box, bool centred, float width, float height,
                                    const SProjectionSetup& setup);

} // namespace Engine::Graphics
