/*
 * Keeps the places, targets and circles of the board and runs quarter turns on them. Build
 * resolves the place names in the file to indexes into m_signs, which circles and targets then
 * use. Each frame Advance finds the hovered circle and the matches, IsSolved reads those matches,
 * and TurnAndClick uses the hovered circle for a click, so Advance must come first. During a turn
 * the pictures stay on their old places and are only drawn rotated by the curve's value;
 * FinishTurn moves them when the curve has run out.
 */
#include "game/minigames/MiniGameCirclesPuzzle.h"

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>

#include "engine/core/base/Exception.h"
#include "engine/place/PlaceObject.h"
#include "engine/place/PlaceSprites.h"
#include "engine/placefile/PlaceFile.h"
#include "engine/placefile/PlaceObjectGeometry.h"
#include "engine/placefile/PlaceProperties.h"
#include "game/minigames/MiniGameArrowsPuzzle.h"

namespace {


constexpr const char* kCirclesSignsLayer = "Signs";
constexpr const char* kCirclesStaticLayer = "StaticSigns";
constexpr const char* kCirclesCircleLayer = "Circles";
constexpr const char* kCirclesFirstCircle = "circle0";
constexpr const char* kCirclesSecondCircle = "circle1";
constexpr const char* kCirclesMatchProperty = "match";
constexpr const char* kCirclesSignFormat = "sign%d";
constexpr const char* kCirclesClickSound = "circles_puzzle_click";
constexpr float kCirclesQuarter = 1.57079632679489661923f;

using CirclesNameIndex = std::map<Engine::CString, int32_t>;

// The sprite name of an object, empty when it shows no sprite.
Engine::CString CirclesSpriteNameOf(const PlaceSDK::CPlaceObject& object)
{
    const auto* sprite = Engine::DynamicCast<PlaceSDK::CPlaceSpriteObject>(&object);
    // Objects of another type and sprite objects with no sprite set both give the empty name.
    if (!sprite || !sprite->GetSprite())
        return Engine::CString();
    return sprite->GetSprite()->GetName();
}

// The place a board reference names; a name the "Signs" layer does not hold is refused here,
// so that no index outside the places reaches a frame.
int32_t CirclesPlaceNamed(const CirclesNameIndex& places, int32_t value, const PlaceSDK::CPlaceObject& referrer, const char* layer,
                   const char* property)
{
    // The number is part of a name, not an index: value 3 looks for "sign3", wherever that object
    // stands in the layer.
    const Engine::CString name = Engine::FormatString(kCirclesSignFormat, value);
    const auto found = places.find(name);
    if (found == places.end())
        throw Engine::CException("Circles puzzle: property '%s' of '%s' in layer '%s' names '%s', which layer '%s' "
                                 "does not hold",
                                 property, referrer.GetName().c_str(), layer, name.c_str(), kCirclesSignsLayer);
    return found->second;
}

float CirclesApproach(float value, bool up, double dt)
{
    // With a speed of 4 per second a full fade takes a quarter of a second. A step of dt = 0.1
    // moves the value by 0.4, so 0.8 going up stops at 1.0.
    const float step = float(double(CCirclesPuzzle::kFadeSpeed) * dt);
    return std::clamp(value + (up ? step : -step), 0.0f, 1.0f);
}

} // namespace

// The signs are named as the arrows' tiles are ("sign<n>").
int32_t CCirclesPuzzle::ParseSignSpriteName(const char* name) { return CArrowsPuzzle::ParseSignSpriteName(name); }

Engine::CString CCirclesPuzzle::FormatSignName(int32_t kind) { return Engine::FormatString(kCirclesSignFormat, kind); }

void CCirclesPuzzle::Build(Engine::Graphics::PlaceFile::CPlaceFile& file, float originX, float originY)
{
    Engine::Graphics::PlaceFile::CPlaceFileLayer* signsLayer = file.GetLayer(kCirclesSignsLayer);
    Engine::Graphics::PlaceFile::CPlaceFileLayer* staticLayer = file.GetLayer(kCirclesStaticLayer);
    Engine::Graphics::PlaceFile::CPlaceFileLayer* circlesLayer = file.GetLayer(kCirclesCircleLayer);
    const Engine::Geometry::CVector2 first =
        PlaceSDK::CPlaceSpriteObject::GetCenter(*Engine::Graphics::PlaceFile::GetObject(*circlesLayer, kCirclesFirstCircle)->GetObject());
    const Engine::Geometry::CVector2 second =
        PlaceSDK::CPlaceSpriteObject::GetCenter(*Engine::Graphics::PlaceFile::GetObject(*circlesLayer, kCirclesSecondCircle)->GetObject());
    // Half the horizontal distance between the two circles, so that their hit boxes meet without a
    // gap: centres at 200 and 320 give 60. circle1 has to lie to the right of circle0, as a
    // negative radius would let no point hit.
    m_hitRadius = (second.x - first.x) / 2.0f;

    m_signs.clear();
    m_staticSigns.clear();
    m_circles.clear();
    CirclesNameIndex places;
    // The places are read first because the targets and circles below look their names up in this
    // index.
    for (PlaceSDK::CPlaceObject* object : signsLayer->GetLayer()->GetObjects()) {
        // The size before push_back is the index this place will get. If two objects share a name,
        // emplace keeps the first, and references go to that one.
        places.emplace(object->GetName(), int32_t(m_signs.size()));
        CSign sign;
        sign.kind = ParseSignSpriteName(CirclesSpriteNameOf(*object).c_str());
        sign.x = object->Transform().position.x + originX;
        sign.y = object->Transform().position.y + originY;
        sign.baseAngle = object->Transform().angle;
        m_signs.push_back(sign);
    }
    for (PlaceSDK::CPlaceObject* object : staticLayer->GetLayer()->GetObjects()) {
        CStaticSign target;
        target.kind = ParseSignSpriteName(CirclesSpriteNameOf(*object).c_str());
        target.x = object->Transform().position.x + originX;
        target.y = object->Transform().position.y + originY;
        Engine::Graphics::PlaceFile::CPlaceFileObject& owner = *Engine::Graphics::PlaceFile::CPlaceFileObject::Of(object);
        // The target stores the place's index, so matching needs no name lookup during play.
        target.place = CirclesPlaceNamed(places, Engine::Graphics::PlaceFile::GetIntProperty(kCirclesMatchProperty, owner), *object, kCirclesStaticLayer,
                                  kCirclesMatchProperty);
        m_staticSigns.push_back(target);
    }
    for (PlaceSDK::CPlaceObject* object : circlesLayer->GetLayer()->GetObjects()) {
        Engine::Graphics::PlaceFile::CPlaceFileObject& owner = *Engine::Graphics::PlaceFile::CPlaceFileObject::Of(object);
        CCircle circle;
        // The properties are read as sign0 to sign3, and this order is the direction in which
        // FinishTurn passes the pictures on.
        for (int32_t k = 0; k < 4; ++k) {
            const Engine::CString property = Engine::FormatString(kCirclesSignFormat, k);
            circle.slots[k] = CirclesPlaceNamed(places, Engine::Graphics::PlaceFile::GetIntProperty(property.c_str(), owner), *object, kCirclesCircleLayer,
                                         property.c_str());
        }
        circle.sprite = Engine::Graphics::PlaceFile::GetSpriteRegion(owner).instance;
        circle.centreX = object->Transform().position.x + originX;
        circle.centreY = object->Transform().position.y + originY;
        m_circles.push_back(circle);
    }
}

bool CCirclesPuzzle::IsPointOnCircle(const CCircle& circle, float x, float y) const
{
    return x >= circle.centreX - m_hitRadius && x <= circle.centreX + m_hitRadius && y >= circle.centreY - m_hitRadius &&
           y <= circle.centreY + m_hitRadius;
}

int32_t CCirclesPuzzle::CircleAt(float x, float y) const
{
    // The lowest index wins where boxes share an edge: with centres 200 and 320 and radius 60, x =
    // 260 belongs to circle 0.
    for (size_t i = 0; i < m_circles.size(); ++i)
        if (IsPointOnCircle(m_circles[i], x, y))
            return int32_t(i);
    return -1;
}

int32_t CCirclesPuzzle::Advance(double time, double dt, const SCirclesPointer& pointer)
{
    // The clock starts at the first Advance rather than in Build, and with no elapsed time, so
    // Pulse begins at its middle value.
    if (!m_clock) {
        m_clock = new Engine::KeyFramer::CEndlessTimeSpan(nullptr, time);
        m_clock->Update(time, 0.0);
    } else {
        m_clock->Update(time, dt);
    }
    // Kept in a member because TurnAndClick takes the clicked circle from here and does not test
    // the pointer's position again.
    m_hovered = CircleAt(pointer.x, pointer.y);
    for (size_t i = 0; i < m_circles.size(); ++i)
        m_circles[i].highlight = CirclesApproach(m_circles[i].highlight, int32_t(i) == m_hovered, dt);
    // No hand during a turn, since TurnAndClick ignores clicks until the turn has ended.
    const int32_t cursor = m_hovered >= 0 && !m_turnCurve ? kCursorHand : kCursorArrow;

    // Cleared first because the loop below writes only to places that a target names; any other
    // place has to stay unmatched.
    for (CSign& sign : m_signs)
        sign.matched = false;
    for (CStaticSign& target : m_staticSigns) {
        CSign& place = m_signs[size_t(target.place)];
        // A moving picture matches nothing, so the glow of its target fades during the turn and
        // IsSolved cannot become true halfway through.
        target.matched = !place.moving && place.kind == target.kind;
        place.matched = target.matched;
    }
    // The glows follow after all matches are known, so they react in the same frame.
    for (CStaticSign& target : m_staticSigns)
        target.glow = CirclesApproach(target.glow, target.matched, dt);
    for (CSign& sign : m_signs)
        sign.glow = CirclesApproach(sign.glow, sign.matched, dt);
    return cursor;
}

bool CCirclesPuzzle::IsSolved() const
{
    // Reads the flags left by the last Advance, so pictures moved by FinishTurn count only after
    // Advance has run again.
    return std::all_of(m_staticSigns.begin(), m_staticSigns.end(), [](const CStaticSign& s) { return s.matched; });
}

bool CCirclesPuzzle::TurnAndClick(double time, double dt, const SCirclesPointer& pointer)
{
    if (m_turnCurve) {
        m_turnCurve->Update(time, dt);
        // The time must be strictly past the end: a turn begun at 10.0 finishes in the first frame
        // later than 11.0.
        if (m_turnCurve->GetStart() + m_turnCurve->GetLength() < time)
            FinishTurn();
        // Tested again because FinishTurn clears the curve. A click in the frame that ends a turn
        // can therefore start the next one straight away.
        if (m_turnCurve)
            return true;
    }
    if (pointer.pressed && m_hovered >= 0) {
        m_playSound(kCirclesClickSound);
        StartTurn(time);
        // Remembered separately from m_hovered, which follows the pointer while the circle is
        // still turning.
        m_turningCircle = m_hovered;
        for (CSign& sign : m_signs)
            sign.moving = false;
        // Marks the four places of this circle; GetSignAngle and GetSignPosition animate the
        // marked places, and FinishTurn counts a quarter for them.
        for (int32_t slot : m_circles[size_t(m_hovered)].slots)
            m_signs[size_t(slot)].moving = true;
    }
    // Also reached in the frame that starts a turn; true comes only from a turn that was already
    // running and is not over.
    return false;
}

void CCirclesPuzzle::StartTurn(double time)
{
    // The value runs from 0 to 1 in kTurnLength seconds and is used as the fraction of a quarter
    // turn.
    m_turnCurve = new Engine::KeyFramer::COneTimeEasyCurve<float>(nullptr, 0.0f, 1.0f, time, kTurnLength, 1.0, 1.0);
}

// The picture on slot k goes to slot k + 1 and the one on slot 3 to slot 0: three exchanges
// from the back, each skipped when both slots name the same place.
void CCirclesPuzzle::FinishTurn()
{
    CCircle& circle = m_circles[size_t(m_turningCircle)];
    // With pictures A B C D on slots 0 to 3 the exchanges give A B D C, then A D B C, then D A B
    // C.
    for (int32_t k = 3; k > 0; --k) {
        const int32_t a = circle.slots[k];
        const int32_t b = circle.slots[k - 1];
        if (a == b)
            continue;
        CSign& x = m_signs[size_t(a)];
        CSign& y = m_signs[size_t(b)];
        // Only what belongs to the picture is exchanged. The position stays with the place, and
        // baseAngle travels along so that the picture keeps its own tilt.
        std::swap(x.kind, y.kind);
        std::swap(x.glow, y.glow);
        std::swap(x.quarters, y.quarters);
        std::swap(x.baseAngle, y.baseAngle);
    }
    for (CSign& sign : m_signs) {
        if (sign.moving)
            ++sign.quarters;
        sign.moving = false;
    }
    ++circle.turns;
    // Cleared last, which ends the turn for TurnValue and CircleQuarters. m_turningCircle keeps
    // its old value, so readers must also check the curve or the moving flag.
    m_turnCurve.Reset();
}

// Works on its own copy of the kinds, so the caller's list is unchanged. The exchanges have to
// stay the same as in FinishTurn, or predicted boards will differ from played ones. An index out
// of range throws from at().
std::vector<int32_t> CCirclesPuzzle::KindsAfterTurn(const std::vector<CCircle>& circles, std::vector<int32_t> kinds,
                                                    int32_t circle)
{
    const CCircle& c = circles.at(size_t(circle));
    for (int32_t k = 3; k > 0; --k)
        if (c.slots[k] != c.slots[k - 1])
            std::swap(kinds.at(size_t(c.slots[k])), kinds.at(size_t(c.slots[k - 1])));
    return kinds;
}

float CCirclesPuzzle::TurnValue() const { return m_turnCurve ? m_turnCurve->GetValue() : 0.0f; }

float CCirclesPuzzle::GetSignAngle(int32_t place) const
{
    const CSign& sign = m_signs.at(size_t(place));
    // With quarters = 2 and a turn half done, the angle is 2.5 quarter turns, about 3.93 radians,
    // plus baseAngle.
    return float(sign.quarters) * kCirclesQuarter + (sign.moving ? TurnValue() * kCirclesQuarter : 0.0f) + sign.baseAngle;
}

Engine::Geometry::CVector2 CCirclesPuzzle::GetSignPosition(int32_t place) const
{
    const CSign& sign = m_signs.at(size_t(place));
    Engine::Geometry::CVector2 point{sign.x, sign.y};
    if (!sign.moving || m_turningCircle < 0)
        return point;
    const CCircle& circle = m_circles[size_t(m_turningCircle)];
    // The arm runs from the circle's centre to the place. Turning it by the curve's share of a
    // quarter moves the picture along an arc, not straight to the next place.
    Engine::Geometry::CVector2 arm{sign.x - circle.centreX, sign.y - circle.centreY};
    arm.Rotate(TurnValue() * kCirclesQuarter);
    return {circle.centreX + arm.x, circle.centreY + arm.y};
}

float CCirclesPuzzle::CircleQuarters(int32_t circle) const
{
    const CCircle& c = m_circles.at(size_t(circle));
    // A circle with 3 finished turns and the curve at 0.25 is drawn at 3.25. FinishTurn then
    // raises turns to 4, so the drawing goes on without a step back.
    return float(c.turns) + (circle == m_turningCircle && m_turnCurve ? TurnValue() : 0.0f);
}

float CCirclesPuzzle::Pulse() const
{
    if (!m_clock)
        return 0.75f;
    // Swings between 0.5 and 1.0, one full swing taking pi/2 seconds, about 1.57.
    return 0.75f + 0.25f * float(std::sin(4.0 * (m_clock->GetTime() - m_clock->GetStart())));
}
