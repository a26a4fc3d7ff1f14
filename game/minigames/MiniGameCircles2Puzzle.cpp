/*
 * Holds the rings' angles and works out grabbing, turning and locking from one pointer sample per
 * frame. Build fills the rings, outermost at index 0, and the other methods rely on that order.
 * While nothing is dragged, m_grabbedRing is the ring under the pointer; during a drag it is the
 * held one. A drag leaves the stored angles alone: DrawAngle adds the difference between
 * m_pointerAngle and m_grabAngle for display, and Release writes it into the rings once the button
 * is up.
 */
#include "game/minigames/MiniGameCircles2Puzzle.h"

#include <algorithm>
#include <cmath>

#include "engine/core/geometry/Geometry.h"
#include "engine/place/PlaceObject.h"
#include "engine/placefile/PlaceFile.h"
#include "engine/placefile/PlaceObjectGeometry.h"
#include "engine/placefile/PlaceProperties.h"
#include "game/minigames/HotelMiniGamePart.h"
#include "game/ui/HotelMenusManager.h"

namespace {

constexpr const char* kCircles2RingsLayer = "Circles";
constexpr const char* kCircles2BackLayer = "Back";
constexpr const char* kCircles2FixedProperty = "fixed";
constexpr const char* kCircles2GrabSound = "details_puzzle_click";
constexpr const char* kCircles2LockSound = "circle-ok";
constexpr float kCircles2Pi = 3.14159265358979323846f;
constexpr float kCircles2TwoPi = 2.0f * kCircles2Pi;
// No ring starts within the lock tolerance of angle 0.
constexpr float kCircles2HighestStart = kCircles2TwoPi - CCircles2Puzzle::kLockTolerance;

// Draws again until the angle lies strictly between 0.05 and about 6.233 radians. The result is
// not brought into [-pi, pi], so later comparisons have to normalize it.
float Circles2StartAngle(Engine::CRandom& random)
{
    for (;;) {
        const float angle = float(double(random.Next()) / 4294967295.0) * kCircles2TwoPi;
        if (angle > CCircles2Puzzle::kLockTolerance && angle < kCircles2HighestStart)
            return angle;
    }
}

} // namespace

// Whole turns are added or taken off until the angle fits: 4.0 becomes about -2.283. Both pi and
// -pi stay as they are.
float CCircles2Puzzle::NormalizeAngle(float angle)
{
    while (angle < -kCircles2Pi)
        angle += kCircles2TwoPi;
    while (angle > kCircles2Pi)
        angle -= kCircles2TwoPi;
    return angle;
}

void CCircles2Puzzle::Build(Engine::Graphics::PlaceFile::CPlaceFile& file, Engine::CRandom& random)
{
    namespace PF = Engine::Graphics::PlaceFile;
    // Both layers and their first objects are looked up before any member changes, so an error
    // thrown here leaves the former board as it was.
    PF::CPlaceFileLayer* rings = file.GetLayer(kCircles2RingsLayer);
    PF::CPlaceFileLayer* back = file.GetLayer(kCircles2BackLayer);
    // The first ring gives the centre and the first background object the clipping rectangle.
    const Engine::Geometry::CVector2 centre =
        PlaceSDK::CPlaceSpriteObject::GetCenter(*CHotelMiniGamePart::FirstBoardObject(*rings));
    const CHotelMenusManager::SPlaceRect clip =
        CHotelMenusManager::GetControlRect(*CHotelMiniGamePart::FirstBoardObject(*back));
    m_clip = {clip.x, clip.y, clip.width, clip.height};
    m_centreX = centre.x;
    m_centreY = centre.y;
    m_rings.clear();
    m_grabbedRing = -1;
    m_dragging = false;
    for (PlaceSDK::CPlaceObject* object : rings->GetLayer()->GetObjects()) {
        PF::CPlaceFileObject& owner = *PF::CPlaceFileObject::Of(object);
        CRing ring;
        // Drawn before the "fixed" property is read, so a fixed ring uses up random numbers too.
        ring.angle = Circles2StartAngle(random);
        ring.sprite = PF::GetSpriteRegion(owner).instance;
        const float width = object->Transform().size.x * object->Transform().scale.x;
        int32_t frameWidth = 0;
        int32_t frameHeight = 0;
        if (ring.sprite)
            ring.sprite->GetFrameSize(frameWidth, frameHeight);
        // A sprite without a picture is drawn at its own size.
        ring.scale = frameWidth > 0 ? width / float(frameWidth) : 1.0f;
        // A scaled width of 300 gives a grab radius of 140.
        ring.grabRadius = width / 2.0f - kGrabInset;
        if (PF::HasProperty(kCircles2FixedProperty, owner)) {
            ring.locked = true;
            ring.angle = 0.0f;
        }
        m_rings.push_back(ring);
    }
}

bool CCircles2Puzzle::AreAllRingsLocked() const
{
    return std::all_of(m_rings.begin(), m_rings.end(), [](const CRing& ring) { return ring.locked; });
}

float CCircles2Puzzle::PointerAngleOf(const SCircles2Pointer& pointer) const
{
    // The angle jumps by a full turn when the pointer crosses the left side of the centre. That
    // does no harm, as Release and DrawFrame normalize what they derive from it.
    return std::atan2(pointer.y - m_centreY, pointer.x - m_centreX);
}

int32_t CCircles2Puzzle::HandleInput(const SCircles2Pointer& pointer)
{
    const bool pressed = pointer.leftDown && !pointer.leftWasDown;
    const float distance = Engine::Geometry::Distance({m_centreX, m_centreY}, {pointer.x, pointer.y});
    if (!m_dragging) {
        m_grabbedRing = -1;
        for (size_t i = 0; i < m_rings.size(); ++i) {
            const bool last = i + 1 == m_rings.size();
            // A ring's band runs from its own grab radius in to that of the next ring. With radii
            // 140 and 90, distance 100 picks ring 0 and 50 picks ring 1, while exactly 90 picks
            // neither. The last ring's band reaches to the centre. A locked ring's band is not
            // given to its neighbours.
            if (!m_rings[i].locked && distance < m_rings[i].grabRadius &&
                (last || m_rings[i + 1].grabRadius < distance)) {
                m_grabbedRing = int32_t(i);
                break;
            }
        }
        if (m_grabbedRing >= 0 && pressed) {
            m_playSound(kCircles2GrabSound);
            m_dragging = true;
            m_grabAngle = PointerAngleOf(pointer);
            // Equal angles make the drag's turn zero, so the ring does not jump in the frame it is
            // grabbed.
            m_pointerAngle = m_grabAngle;
        }
        return m_grabbedRing >= 0 ? kCursorHand : kCursorArrow;
    }
    // The hover search is skipped during a drag, so the pointer may leave the band without losing
    // the ring. The angle is read before Release so that the last movement counts.
    m_pointerAngle = PointerAngleOf(pointer);
    if (!pointer.leftDown)
        Release();
    return kCursorHand;
}

// The held ring and every ring inside it turn by the drag; the held ring locks when it lands
// within the tolerance of its outer neighbour and snaps onto it, the rings inside it moving by
// the same snap.
void CCircles2Puzzle::Release()
{
    const float delta = m_pointerAngle - m_grabAngle;
    float correction = 0.0f;
    bool lockedNow = false;
    for (size_t i = size_t(m_grabbedRing); i < m_rings.size(); ++i) {
        const float outer = i == 0 ? 0.0f : m_rings[i - 1].angle;
        CRing& ring = m_rings[i];
        const float turned = delta + ring.angle;
        ring.angle = NormalizeAngle(turned);
        // Outer ring at 1.00, held ring at 0.50, drag 0.53: the ring lands on 1.03, locks at 1.00
        // and leaves a correction of 0.03. Normalizing the difference lets angles just either side
        // of pi count as near.
        if (int32_t(i) == m_grabbedRing && std::fabs(NormalizeAngle(turned - outer)) < kLockTolerance) {
            ring.locked = true;
            correction = ring.angle - outer;
            ring.angle = outer;
            lockedNow = true;
        } else {
            // In that example an inner ring at 2.00 goes to 2.53 and back to 2.50. Rings inside
            // the held one all move by the same amount, so they keep their angles to each other
            // and locked ones stay aligned.
            ring.angle = NormalizeAngle(ring.angle - correction);
        }
    }
    m_playSound(lockedNow ? kCircles2LockSound : kCircles2GrabSound);
    m_dragging = false;
}

float CCircles2Puzzle::DrawAngle(int32_t ring) const
{
    // Rings outside the held one have lower indexes and stay still.
    const float turn = m_dragging && ring >= m_grabbedRing ? m_pointerAngle - m_grabAngle : 0.0f;
    return m_rings.at(size_t(ring)).angle + turn;
}

int32_t CCircles2Puzzle::DrawFrame(int32_t ring) const
{
    if (m_rings.at(size_t(ring)).locked)
        return 0;
    if (ring != m_grabbedRing)
        return 1;
    // Drawn angles are compared, so during a drag frame 0 shows that letting go now would lock the
    // ring.
    const float outer = ring == 0 ? 0.0f : DrawAngle(ring - 1);
    return std::fabs(NormalizeAngle(DrawAngle(ring) - outer)) < kLockTolerance ? 0 : 1;
}
