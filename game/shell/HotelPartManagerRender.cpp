// The part manager's drawing: the active parts in list order, the veil over the game while a
// mini-game is on screen, the transition transforms, the mouse cursor and the scene fade.
#include <algorithm>
#include <cmath>

#include "engine/core/base/Color.h"
#include "engine/graphics/Graphics.h"
#include "engine/placefile/PlaceFileDraw.h"
#include "engine/render2d/DrawQueue.h"
#include "engine/render2d/sprites/SprFile.h"
#include "game/shell/HotelConfig.h"
#include "game/shell/HotelGameApplication.h"
#include "game/shell/HotelPartManager.h"

using namespace HotelShell;
using Engine::CString;
using Engine::ref_ptr;
using Engine::Graphics::CAnimSpriteInstance;
using Engine::Graphics::CDrawQueue;
using Engine::Graphics::CGraphics;

namespace {

float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

// A running curve: its current time within start .. start + length.
bool IsRunning(const Engine::KeyFramer::COneTimeEasyCurve<float>& curve)
{
    // Both ends count, so a curve with start 2 and length 1 runs from time 2 to time 3 inclusive,
    // while one whose start still lies ahead does not run yet.
    return curve.GetStart() <= curve.GetTime() && curve.GetTime() <= curve.GetStart() + curve.GetLength();
}

// A rectangle of the screen's size at (0, 0), blended over what is drawn.
void FillScreen(CGraphics& device, uint32_t color)
{
    // The colour is packed with its alpha in the top byte. The caller turns alpha blending on
    // first, and the flush at the end puts the rectangle on the screen before anything drawn
    // later.
    CDrawQueue queue(&device);
    CAnimSpriteInstance& solid =
        Engine::Graphics::CDrawQueueStorage::Get(&device, "CHotelPartManager::Render").GetSolidImage();
    Engine::Graphics::FillRect(queue, solid, device.GetCurrentMode().width, device.GetCurrentMode().height, color);
    queue.FlushIfPending();
}

void EnableAlphaBlending(CGraphics& device)
{
    device.GetRenderStates().EnableState(Engine::Graphics::SWITCH_ALPHA_BLEND);
    device.GetRenderStates().SetBlendMode(Engine::Graphics::BLEND_SRC_ALPHA, Engine::Graphics::BLEND_INV_SRC_ALPHA);
}

// The particle emitters get the 2D transform as a 3x4 matrix.
void SetParticleTransform(CHotelGameApplication& application, const Engine::Geometry::CMatrix23& m)
{
    Particles::CVulkFileManager* particles = application.GetVulkFileManager();
    if (!particles)
        return;
    // The 2D translation, column 2 of the source, goes to column 3 here. The third row is (0, 0,
    // 1, 0), so z passes through unchanged.
    const float matrix[12] = {m.m[0][0], m.m[0][1], 0.0f, m.m[0][2], m.m[1][0], m.m[1][1],
                              0.0f,      m.m[1][2], 0.0f, 0.0f,      1.0f,      0.0f};
    particles->SetTransformAll(matrix);
}

// The standard cursors: sprite, frame (-1: animated by the cursor clock) and hot spot by the
// controls manager's cursor kind.
struct SStandardCursor
{
    int32_t kind;
    const char* sprite;
    int32_t frame;
    float hotX;
    float hotY;
};
// A kind without a row here, such as kCursorKindNo, leaves DrawCursor without a sprite, so no
// cursor is drawn.
constexpr SStandardCursor kStandardCursors[] = {
    {kCursorKindArrow, kCursorArrow, -1, 4.0f, 6.0f},
    {kCursorKindHandPressed, kCursorHand, 2, 20.0f, 20.0f},
    {kCursorKindHandDrag, kCursorHand, 1, 20.0f, 20.0f},
    {kCursorKindHand, kCursorHand, 0, 15.0f, 6.0f},
};

} // namespace

void CHotelPartManager::SetTransform(const Engine::Geometry::CMatrix23& transform, CGraphics& device)
{
    Engine::Graphics::PlaceFile::SetTransform2D(device, transform);
}

void CHotelPartManager::SetGlobalAlpha(CGraphics& device, float alpha) { device.m_globalAlpha = Clamp01(alpha); }

void CHotelPartManager::Render()
{
    CGraphics& device = *m_application->GetGraphics();
    device.m_clearColor = Engine::Graphics::SColor4{0.0f, 0.0f, 0.0f, 1.0f};
    device.gClear(Engine::Graphics::CLEAR_COLOR);

    for (size_t i = 0; i < m_parts.size(); ++i) {
        // The local reference keeps the part alive for the whole pass, whatever its own Render
        // does to the list.
        ref_ptr<CHotelPart> part = m_parts[i];
        // A dimmed part lowers the global alpha, so each pass starts again from full opacity.
        device.m_globalAlpha = 1.0f;
        if (!part->IsStarted())
            continue;
        float factor = 1.0f;
        bool dimmed = false;
        bool appearing = false;
        if (IsMiniGameOnScreen()) {
            // The game part is drawn first so that the veil covers it and the part of this pass
            // lands on top of both.
            m_gamePart->Render();
            const float level = GetFloatSetting(kDialogBelowBlackAlpha);
            if (m_fadeIn.IsAlive() && IsRunning(*m_fadeIn)) {
                // The curve gives the blackness, the factor its complement: a value of 0.25 makes
                // the part 0.75 present. The fade-in is tested first and so wins when both curves
                // are running.
                factor = 1.0f - m_fadeIn->GetValue();
                dimmed = true;
                appearing = true;
            } else if (m_fadeOut.IsAlive() && IsRunning(*m_fadeOut)) {
                factor = 1.0f - m_fadeOut->GetValue();
                dimmed = true;
            } else if (m_startFadeIn) {
                // The fade-in is due but its curve is not running yet. Factor 0 keeps the part
                // invisible and the veil clear until then, which avoids a flash at full strength.
                factor = 0.0f;
                dimmed = true;
            }
            EnableAlphaBlending(device);
            device.m_globalAlpha = 1.0f;
            // The identity transform makes the veil cover the whole screen, whatever transform the
            // game part left behind.
            SetTransform(Engine::Geometry::CMatrix23(), device);
            // The veil grows with the part: a level of 0.6 and a factor of 0.75 give 0.6 x 0.75 x
            // 255 = 114. A fade-out that overshoots to 1.1 makes the factor -0.1, and the clamp is
            // needed because a negative float must not be converted to an unsigned integer.
            const uint32_t alpha = uint32_t(level * Clamp01(factor) * 255.0f);
            FillScreen(device, alpha << 24);
            if (dimmed) {
                Engine::Geometry::CMatrix23 transform;
                // The part gets the factor unclamped, so it can fall below 0 at the end of an
                // overshooting fade-out. Sprites and particles receive the same transform and so
                // move together.
                part->GetTransitionTransform(transform, factor, appearing);
                SetTransform(transform, device);
                SetParticleTransform(*m_application, transform);
                device.m_globalAlpha = Clamp01(factor);
            }
        }
        part->Render();
    }

    // Alpha and both transforms are put back here, otherwise the cursor and the fade would inherit
    // those of the last dimmed part.
    device.m_globalAlpha = 1.0f;
    SetTransform(Engine::Geometry::CMatrix23(), device);
    SetParticleTransform(*m_application, Engine::Geometry::CMatrix23());
    // The cursor comes before the scene fade, so the black covers it as well.
    DrawCursor();
    DrawSceneFade();
}

void CHotelPartManager::DrawSceneFade()
{
    if (m_application->miniGameTransition)
        return;
    // Being alive is enough here, without the running test that Render makes. The curve's value is
    // the opacity of the black itself: 0.25 darkens the screen by a quarter.
    const FloatCurve* curve = m_fadeIn.IsAlive() ? m_fadeIn.Get() : m_fadeOut.IsAlive() ? m_fadeOut.Get() : nullptr;
    if (!curve)
        return;
    const float alpha = const_cast<FloatCurve*>(curve)->GetValue();
    CGraphics& device = *m_application->GetGraphics();
    EnableAlphaBlending(device);
    FillScreen(device, Engine::CColor::ToPacked(0.0f, 0.0f, 0.0f, alpha));
}

void CHotelPartManager::DrawCursor()
{
    // Cleared first, so that every early return below leaves it false. While it is false,
    // m_cursorBox still holds the box of an earlier frame.
    m_cursorDrawn = false;
    CGraphics& device = *m_application->GetGraphics();
    // Only the first started part in list order is asked for a cursor of its own.
    CHotelPart* first = nullptr;
    for (const ref_ptr<CHotelPart>& part : m_parts) {
        if (part->IsStarted()) {
            first = part.Get();
            break;
        }
    }

    CAnimSpriteInstance* sprite = nullptr;
    int32_t frame = 0;
    float scale = 1.0f;
    Engine::Geometry::CVector2 offset{0.0f, 0.0f};
    CString name;
    bool own = false;
    if (first) {
        // In these modes the game part is not asked, and the choice falls to the configuration and
        // the controls manager.
        const bool noCursorMode = m_gamePart.IsAlive() && first == m_gamePart.Get() &&
                                  m_gamePart->GetInteractionMode() >= kModeNoCursorFirst &&
                                  m_gamePart->GetInteractionMode() <= kModeNoCursorLast;
        if (!noCursorMode)
            own = first->GetCursor(sprite, frame, scale, offset, name);
    }

    float hotX = 0.0f;
    float hotY = 0.0f;
    if (!own) {
        auto* config = dynamic_cast<CHotelConfig*>(m_application->m_config);
        if (!config || !config->GetCustomCursor()) {
            // The flag is compared first so that the device is told only when the cursor really
            // changes.
            if (!m_application->m_showSystemCursor) {
                m_application->m_showSystemCursor = 1;
                device.UpdateCursor();
            }
            return;
        }
        // A part that declined may already have written to these, so they start afresh.
        sprite = nullptr;
        scale = 1.0f;
        if (m_commonData.IsAlive() && m_application->GetControlsManager()) {
            const int32_t kind = m_application->GetControlsManager()->GetCursor();
            for (const SStandardCursor& cursor : kStandardCursors) {
                if (cursor.kind != kind)
                    continue;
                ref_ptr<Engine::Graphics::SprFile::CSprFile> controls =
                    m_commonData->GetSprFileManager()->FindSprFile(kControlsSpr);
                sprite = controls->GetAnimSpriteInstance(cursor.sprite);
                frame = cursor.frame >= 0 ? cursor.frame : int32_t(m_cursorClock);
                hotX = cursor.hotX;
                hotY = cursor.hotY;
                break;
            }
        }
    }

    // The system cursor is hidden even when no sprite was found or the mouse is outside the
    // screen.
    if (m_application->m_showSystemCursor) {
        m_application->m_showSystemCursor = 0;
        device.UpdateCursor();
    }

    const Engine::CMouseState* mouse = m_application->GetInputDevices()->GetMouse();
    const int32_t width = device.GetCurrentMode().width;
    const int32_t height = device.GetCurrentMode().height;
    if (!sprite || mouse->x < 0 || mouse->x >= width || mouse->y < 0 || mouse->y >= height)
        return;

    EnableAlphaBlending(device);
    sprite->SetFrame(frame);
    // The position is rounded to a whole pixel before the hot spot is taken off: with the arrow,
    // no offset and the mouse at (100, 50), the sprite starts at (96, 44).
    const float x = std::floor(float(mouse->x) + offset.x + 0.5f) - hotX;
    const float y = std::floor(float(mouse->y) + offset.y + 0.5f) - hotY;
    {
        int32_t frameWidth = 0;
        int32_t frameHeight = 0;
        sprite->GetFrameSize(frameWidth, frameHeight);
        const int32_t left = int32_t(std::floor(x)) - mouse->x;
        const int32_t top = int32_t(std::floor(y)) - mouse->y;
        // The box is relative to the mouse, not to the screen: the arrow at scale 1 starts at (-4,
        // -6). Sizes are rounded up so that a scaled sprite's partly covered pixels count, but the
        // wobble's rotation is not included.
        m_cursorBox = Engine::Geometry::CRect{left, top, left + int32_t(std::ceil(float(frameWidth) * scale)),
                                              top + int32_t(std::ceil(float(frameHeight) * scale))};
        m_cursorDrawn = true;
    }
    CDrawQueue queue(&device);
    if (own) {
        int32_t frameWidth = 0;
        int32_t frameHeight = 0;
        sprite->GetFrameSize(frameWidth, frameHeight);
        const float angle = kOwnCursorWobble * std::sin(kOwnCursorWobbleSpeed * m_clock);
        Engine::Graphics::DrawTransformed(queue, *sprite, x, y, angle, scale, scale, 0.0f, 0.0f, 0.0f, 0.0f,
                                          float(frameWidth), float(frameHeight), 0xFFFFFFFFu, 0);
    } else {
        // Restarting the clock while a standard cursor is drawn lets the next own cursor begin its
        // wobble from angle zero.
        m_clock = 0.0f;
        Engine::Graphics::DrawImage(queue, *sprite, x, y, scale, scale, 0xFFFFFFFFu);
    }
    queue.FlushIfPending();
}
