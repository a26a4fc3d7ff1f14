#pragma once
// The arithmetic of a unit's drawing (HotelUnitDraw.cpp): which way a facing angle shows, which
// action a state shows, and which frame of an animation plays. Kept apart from CHotelUnit so
// that the choices can be checked without a level or a device.
//
// Angles are radians from 0 to 2π, measured as atan2 of a world-pixel vector (y grows
// downwards on screen): π/2 faces the viewer, 3π/2 faces away.
#include <cstdint>

namespace HotelObjects::UnitDraw {

// A unit's sprites are named "<set>_<action>" or "<set>_<action>_<direction>".
inline constexpr const char* kWalk = "walk";
inline constexpr const char* kStand = "stand";
inline constexpr const char* kRest = "rest";
inline constexpr const char* kCold = "cold";
inline constexpr const char* kRelax1 = "relax1";
inline constexpr const char* kRelax2 = "relax2";
inline constexpr const char* kKick = "kick";
inline constexpr const char* kAction = "action";
inline constexpr const char* kFly = "fly";
inline constexpr const char* kShadow = "shadow";
inline constexpr const char* kFocusArrow = "unit_focus";
inline constexpr const char* kFocusRing = "unit_focus2";
inline constexpr const char* kWorkProgress = "working-progress";
// The walk cycle starts this many frames into the walk animation.
inline constexpr int32_t kWalkFirstFrame = 4;

// Room for any sprite name of a unit.
inline constexpr int32_t kSpriteNameSize = 48;
// "<set>_<action>", or "<set>_<action>_<direction>" for a direction above 0.
void FormatSpriteName(char (&name)[kSpriteNameSize], int32_t set, const char* action, int32_t direction);

struct SDirection
{
    int32_t direction = 1;
    bool mirrored = false;
};

// Five ways: 3 towards the viewer (3π/8 .. 5π/8), 4 away (11π/8 .. 13π/8), 5 sideways
// (7π/8 .. 9π/8, and mirrored at 15π/8 and beyond or π/8 and below); between them the
// diagonals 1 (below π) and 2 (above π), mirrored unless π/2 < a < 3π/2.
SDirection FiveWayDirection(float facing);
// Two ways: 2 above π, else 1; mirrored unless π/2 < a < 3π/2.
SDirection TwoWayDirection(float facing);

// What a unit shows: the action, its direction (0: the name has none) and the mirroring; for
// a dance step, the frame it names.
struct SAnimation
{
    const char* action = kStand;
    int32_t direction = 0;
    bool mirrored = false;
    int32_t danceFrame = 0;
};

// The running command of the unit's order, as the frame choice needs it.
struct SCommandTime
{
    int32_t kind = 0;
    float length = 0.0f;
    float timeLeft = 0.0f;
    float Elapsed() const { return length - timeLeft; }
};

// The work animation's values of the level: intro and outro frames with their rates, and the
// rate of the loop between them.
struct SWorkAnimation
{
    float introFps = 0.0f;
    float outroFps = 0.0f;
    float loopFps = 0.0f;
    int32_t introFrames = 0;
    int32_t outroFrames = 0;
};

// A frame index made safe for n frames: past the last shows the last, negative shows 0 (and
// an animation without frames shows 0).
int32_t ClampFrame(int64_t frame, int32_t n);
// An animation with an intro of b frames, a loop that ping-pongs between frames b and n - e,
// and an outro of the last e frames that ends at time L: the frame at time t (intro at rate
// fo for the outro, fl for the loop, which starts at time s).
int32_t LoopedFrame(int32_t n, int32_t b, float t, float L, int32_t e, float fo, float fl, float s);
// Sitting down at rate f, resting on the last frame, getting up again (the intro backwards)
// during the last n / f seconds of the length D.
int32_t RestFrame(float elapsed, float length, int32_t n, float fps);
// The work bar's frame after `elapsed` of `length` seconds: the last frame from the end on.
int32_t WorkProgressFrame(float elapsed, float length, int32_t count);
// The focus arrow's frame: a ping-pong over 0.75 seconds of age.
int32_t FocusFrame(float age, int32_t count);
// Where a point lies across a sprite's rectangle, as a fraction of its size (0 at the left or
// top edge, 1 at the other): offset / size, and the middle (0.5) for an empty rectangle, so a
// sprite without pixels never gives a division by zero or NaN.
float RelativePivot(float offset, float size);

} // namespace HotelObjects::UnitDraw
