// Footprints in the snow.
//
// Walking units queue their footprints during the units' step (AddTrace); the aging that
// follows in the same level step moves them into the fixed ring of the level (allocated by the
// load, never resized), the newest into the first free slot, and fades the ring's prints by
// "GAME_UNIT_TRACE_DISAPPEAR_SPEED" per second. A print whose alpha falls below 0 dies; one at
// exactly 0 survives that step. Prints that find no free slot are dropped, and the queue is
// emptied by the aging as well as before the units run. The ring is not
// saved: a loaded game starts without footprints.
//
// The footprint sprite is "footmark" of the units sprite file (frame 0 a character's boot,
// rotated to the walking direction; frame 1 the dog's paw, unrotated). A file without the
// sprite throws the sprite file's "Can't find anim sprite".
#include <algorithm>
#include <cmath>

#include "engine/render2d/DrawCommand.h"
#include "engine/render2d/DrawQueue.h"
#include "engine/render2d/sprites/SprFile.h"
#include "game/level/LevelTraces.h"

#include "game/level/HotelLevel.h"

namespace {

using Engine::Geometry::CVector2;

constexpr const char* kTraceDisappearSpeed = "GAME_UNIT_TRACE_DISAPPEAR_SPEED";
constexpr int32_t kFootFrame = 0;
constexpr int32_t kPawFrame = 1;

uint32_t WhiteWithAlphaByte(float alpha)
{
    // The alpha byte is the print's alpha x 255, truncated (a live print is 0..1).
    const float scaled = std::clamp(alpha, 0.0f, 1.0f) * 255.0f;
    return 0x00FFFFFFu | (uint32_t(int32_t(scaled)) << 24);
}

} // namespace

void CLevelTraces::AllocateRing(size_t capacity) { m_footprints.assign(capacity, STrace{}); }

void CLevelTraces::ReleaseRing()
{
    m_footprints.clear();
    m_footprints.shrink_to_fit();
}

void CLevelTraces::Add(float angle, bool leftSide, bool dog, float x, float y)
{
    CVector2 offset{leftSide ? m_legsDelta : -m_legsDelta, 0.0f};
    offset.Rotate(angle);
    STrace trace;
    trace.alive = false;
    trace.x = x + offset.x;
    trace.y = y + offset.y;
    trace.alpha = 0.0f;
    trace.angle = angle;
    trace.dog = dog;
    m_newTraces.push_back(trace);
}

void CLevelTraces::Update(double dt)
{
    // The fade speed, and the queued prints from the newest.
    const float speed = m_level.Resources().GetFloatSetting(kTraceDisappearSpeed);
    int32_t next = int32_t(m_newTraces.size()) - 1;
    bool filling = next >= 0;
    // The last live slot is found again.
    m_lastAliveTrace = -1;
    // Slots filled in this pass count from the next aging on.
    for (size_t j = 0; j < m_footprints.size(); ++j) {
        STrace& slot = m_footprints[j];
        if (slot.alive) {
            slot.alpha -= float(dt) * speed;
            if (slot.alpha < 0.0f)
                slot.alive = false;
            m_lastAliveTrace = int32_t(j);
        } else if (filling) {
            slot = m_newTraces[size_t(next)];
            slot.alpha = 1.0f;
            slot.alive = true;
            --next;
            filling = next >= 0;
        }
    }
    // Placed or dropped, a queued print is never placed twice.
    m_newTraces.clear();
}

void CLevelTraces::Draw()
{
    Engine::Graphics::CGraphics* device = m_level.Drawing().GetDevice();
    const Engine::ref_ptr<Engine::Graphics::SprFile::CSprFile>& sprites = m_level.Resources().GetUnitsSprites();
    if (!device || !sprites)
        return;
    // The footprint sprite (looked up by name again only for another file).
    Engine::Graphics::CAnimSpriteInstance* footmark = m_footmark.Get(sprites.Get());
    // The default draw state.
    m_level.Drawing().ResetDrawState();
    const CLevelCamera& camera = m_level.Camera();
    // The live prints in view, in one unsorted queue.
    Engine::Graphics::CDrawQueue queue(device);
    queue.EnableSort(false);
    const Engine::Geometry::CRectF& view = camera.GetVisibleRect();
    for (int32_t j = 0; j <= m_lastAliveTrace && size_t(j) < m_footprints.size(); ++j) {
        const STrace& trace = m_footprints[size_t(j)];
        if (!trace.alive || trace.x < view.left || trace.x > view.right || trace.y < view.top ||
            trace.y > view.bottom)
            continue;
        const CVector2 at = camera.WorldToDrawPosition({trace.x, trace.y});
        footmark->SetFrame(trace.dog ? kPawFrame : kFootFrame);
        Engine::Graphics::DrawRotatedColored(queue, *footmark, at.x, at.y, trace.dog ? 0.0f : trace.angle,
                                             WhiteWithAlphaByte(trace.alpha));
    }
    // The queue goes to the device.
    queue.FlushIfPending();
}
