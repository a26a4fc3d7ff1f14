// A unit's drawing: the shadow, the body's animation chosen from the state and facing, the
// focus ring under the selected unit, the arrow over its head and the work bar; and the hit
// rectangles the level's pointer input and depth sort ask for.
//
// Sprites come from the level's units sprite file ("<set>_<action>[_<direction>]", "shadow")
// and its controls sprite file ("unit_focus", "unit_focus2", "working-progress"). Positions
// are the unit's feet: world pixels of its cell, shifted by the level's draw offset when drawn.
// A sprite missing from the file throws the sprite file's "Can't find anim sprite '%s'", except
// a directional animation, which falls back to standing in that direction.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>

#include "engine/core/io/Locale.h"
#include "engine/core/io/Log.h"
#include "engine/render2d/sprites/SprFile.h"
#include "engine/render2d/text/TextTool.h"
#include "game/level/HotelLevel.h"
#include "game/shell/HotelData.h"
#include "game/shell/HotelGameApplication.h"
#include "game/level/HotelUnit.h"
#include "game/level/HotelUnitDraw.h"
#include "game/level/BalloonDrawing.h"
#include "particles/VulkFileManager.h"
#include "particles/VulkParticles.h"

namespace HotelObjects {

namespace UnitDraw {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

} // namespace

// Set 3, action "walk" and direction 2 give "3_walk_2"; direction 0 means the animation has no
// directions and gives "3_walk". The text is cut to the buffer's size and stays terminated.
void FormatSpriteName(char (&name)[kSpriteNameSize], int32_t set, const char* action, int32_t direction)
{
    if (direction > 0)
        std::snprintf(name, sizeof name, "%d_%s_%d", set, action, direction);
    else
        std::snprintf(name, sizeof name, "%d_%s", set, action);
}

// Gives each axis a sector of a quarter pi, centred on it: around pi/2 is direction 3, around
// 3pi/2 is 4, around pi is 5, and around 0 is 5 mirrored. What lies between goes to
// TwoWayDirection. The angle is expected within 0 to 2pi, because a negative one meets the last
// test and comes out as 5 mirrored.
SDirection FiveWayDirection(float a)
{
    if (a >= 3.0f * kPi / 8.0f && a <= 5.0f * kPi / 8.0f)
        return {3, false};
    if (a >= 11.0f * kPi / 8.0f && a <= 13.0f * kPi / 8.0f)
        return {4, false};
    if (a >= 7.0f * kPi / 8.0f && a <= 9.0f * kPi / 8.0f)
        return {5, false};
    // This sector straddles the point where the angle wraps, so its two bounds are joined with
    // "or" where the other sectors use "and".
    if (a >= 15.0f * kPi / 8.0f || a <= kPi / 8.0f)
        return {5, true};
    return TwoWayDirection(a);
}

// Two pictures serve four diagonals through mirroring: pi/4 gives 1 mirrored, 3pi/4 gives 1, 5pi/4
// gives 2 and 7pi/4 gives 2 mirrored.
SDirection TwoWayDirection(float a)
{
    const bool facesLeft = a > kPi / 2.0f && a < 3.0f * kPi / 2.0f;
    return {a > kPi ? 2 : 1, !facesLeft};
}

// The frame comes in as 64 bits and is narrowed only once it is known to lie below n, so a huge
// clock value cannot wrap. The result is within 0 to n - 1, or 0 for a sprite without frames.
int32_t ClampFrame(int64_t frame, int32_t n)
{
    if (n <= 0 || frame < 0)
        return 0;
    return frame >= n ? n - 1 : int32_t(frame);
}

namespace {

// Truncation towards zero that survives values far outside the int range (a clock left
// running, a rate of 0 giving infinity): those saturate instead of being undefined.
int64_t Truncate(double value)
{
    // NaN has to go first: clamp would pass it through, and converting it to an integer is
    // undefined.
    if (std::isnan(value))
        return 0;
    // The limit lies well inside the 64-bit range, which leaves callers room to add frame counts
    // to the result without overflow.
    constexpr double kLimit = 1e15;
    return int64_t(std::clamp(value, -kLimit, kLimit));
}

} // namespace

// Plays b opening frames, a loop that runs back and forth, and e closing frames timed to end at L.
// Here t is the elapsed time, s the time the loop starts, and fo and fl the closing and loop
// rates. The opening itself is left to the caller, which handles times before s.
int32_t LoopedFrame(int32_t n, int32_t b, float t, float L, int32_t e, float fo, float fl, float s)
{
    // The closing part starts e / fo before the end. With L 10, e 3, fo 6 and n 10 that is 9.5, so
    // t 9.75 gives 1.5 + 7, frame 8. A closing rate of 0 would divide by zero, so then the loop
    // lasts until L.
    const float m = fo > 0.0f ? L - float(e) / fo : L;
    if (t > m)
        return ClampFrame(Truncate(double(fo) * double(t - m) + double(n - e)), n);
    // One round trip takes twice the loop's frames. With n 10, b 2 and e 3 the loop is 5 and the
    // span 10.
    const int32_t loop = n - b - e;
    const int64_t span = int64_t(loop) * 2;
    int64_t r = 0;
    // When opening and closing leave no frames between them the span is not positive, and the
    // remainder below must not be taken.
    if (span > 0) {
        r = Truncate(double(t - s) * double(fl)) % span;
        // The remainder of a negative number is negative in C++; adding the span keeps r within
        // one round trip.
        if (r < 0)
            r += span;
    }
    // The first half counts up from b and the second half back down. With b 2, loop 5 and span 10,
    // r 4 gives frame 6, r 5 gives 7 and r 9 gives 3, after which r 0 returns to 2.
    return ClampFrame(r < loop ? b + r : b + span - r, n);
}

// Plays the frames forwards while sitting down, holds the last one, and plays them backwards at
// the end. With 10 frames at 5 per second and a length of 20, elapsed 1 gives frame 5, elapsed 10
// gives 9 and elapsed 19 gives 4.
int32_t RestFrame(float elapsed, float length, int32_t n, float fps)
{
    if (fps <= 0.0f)
        return ClampFrame(int64_t(n) - 1, n);
    const float intro = float(n) / fps;
    // The closing part is tested before the opening, so in a rest too short for both, the backward
    // run takes over as soon as it is due.
    if (elapsed > length - intro)
        return ClampFrame(int64_t(n) - 1 - Truncate(double(fps) * double(elapsed - (length - intro))), n);
    if (elapsed < intro)
        return ClampFrame(Truncate(double(fps) * double(elapsed)), n);
    return ClampFrame(int64_t(n) - 1, n);
}

// A quarter of the length with 8 frames gives frame 2. At the full length the product equals the
// count, and ClampFrame brings it back to the last frame.
int32_t WorkProgressFrame(float elapsed, float length, int32_t count)
{
    if (length <= 0.0f)
        return ClampFrame(int64_t(count) - 1, count);
    return ClampFrame(Truncate(double(elapsed) / double(length) * double(count)), count);
}

// The frames run up and back down once every 0.75 of age. With 8 frames, a point 0.1875 into the
// period gives frame 4, the peak at 0.375 gives 8, clamped to 7, and 0.5625 gives 4 again.
int32_t FocusFrame(float age, int32_t count)
{
    const float d = std::fmod(std::max(age, 0.0f), 0.75f);
    const float swing = d <= 0.375f ? d : 0.75f - d;
    return ClampFrame(Truncate(double(swing) * double(count) / 0.375), count);
}

// Turns an offset in pixels into a fraction of the size. The test is written as "not greater than
// zero" so that a NaN size also falls back to the middle, 0.5.
float RelativePivot(float offset, float size)
{
    if (!(size > 0.0f) || !std::isfinite(offset) || !std::isfinite(size))
        return 0.5f;
    return offset / size;
}

} // namespace UnitDraw

using namespace UnitDraw;
using Engine::CString;
using Engine::Geometry::CVector2;
using Engine::Graphics::CAnimSpriteInstance;
using Engine::Graphics::CDrawQueue;

namespace {

constexpr int32_t kStateWalking = 0;
constexpr int32_t kStateStanding = 1;
constexpr int32_t kStateWorking = 3;
constexpr int32_t kStateResting = 4;
// Where the sleep emitter starts, from the feet (world pixels).
constexpr float kSleepEmitterX = 43.0f;
constexpr float kSleepEmitterY = -60.0f;
constexpr int32_t kStateDancing = 5;
constexpr int32_t kStateGettingUp = 6;
constexpr int32_t kStateKicking = 7;
// The command kind of working at and picking up an object.
constexpr int32_t kWorkCommandKind = 1;
constexpr uint32_t kBodyFlags = 0x44;
constexpr uint32_t kShadowFlags = 0x40;
constexpr uint32_t kMirrorFlag = 0x01;
constexpr uint32_t kWorkBarFlags = 0x04;
// Shadow frames: a character's, the dog's, the faded one.
constexpr int32_t kShadowCharacter = 0;
constexpr int32_t kShadowDog = 1;
constexpr int32_t kShadowFaded = 2;
// Resting units sort and are used this much lower (they sit in front of the station).
constexpr float kRestDepth = 50.0f;
constexpr const char* kKickFpsSetting = "UNIT_KICK_FPS";
constexpr const char* kWorkingText = "UNIT_WORKING";
constexpr const char* kWorkingAlign = "UNIT_WORKING_ALIGN";
constexpr const char* kWorkingFont = "game_unit_working_font";
// Bits of the drawing's notices (each said once per unit).
constexpr uint32_t kRefuseCommands = 0x4;

// Getting up counts as resting for the shadow, the hit boxes, the sort depth and restProgress, so
// these change only once the unit has left both states.
bool IsResting(int32_t state) { return state == kStateResting || state == kStateGettingUp; }

// The opacity goes into the top byte and the other three stay at 0xFF: 0.5 gives 0x7FFFFFFF.
// Clamping comes first because a value outside 0 to 1 would not fit the byte.
uint32_t AlphaColor(float alpha)
{
    const float clamped = std::clamp(alpha, 0.0f, 1.0f);
    return (uint32_t(clamped * 255.0f) << 24) | 0x00FFFFFFu;
}

// Unlike CachedSprite, this lets the sprite file throw for a missing name. Callers use it after a
// cache miss to get that error; null comes back when there is no file.
CAnimSpriteInstance* FindInstance(Engine::Graphics::SprFile::CSprFile* file, const char* name)
{
    return file ? file->GetAnimSpriteInstance(CString(name)) : nullptr;
}

} // namespace

void CHotelUnit::RefuseDrawing(uint32_t bit, const char* what) const
{
    // Drawing runs again and again, so each notice has its own bit in m_refusedDrawing, and a bit
    // already set keeps the log from filling with the same line.
    if (m_refusedDrawing & bit)
        return;
    m_refusedDrawing |= bit;
    CLog::Get().WriteLine("CHotelUnit::Draw(...) : %s (unit %d)", what, id);
}

// Fills the command and returns true only when the pattern has one running; otherwise the argument
// is left as it was, so callers must test the result before reading it.
bool CHotelUnit::GetRunningCommand(SCommandTime& command) const
{
    const SPatternView view = DescribePattern();
    if (view.commandKind == kCommandNone)
        return false;
    command.kind = view.commandKind;
    command.length = view.commandLength;
    command.timeLeft = view.commandTimeLeft;
    return true;
}

// While held or just released, the unit is shown at the pointer and not at its own cell. The
// release point wins when both flags are set.
CVector2 CHotelUnit::GetDisplayCell() const
{
    if ((!held && !released) || !level)
        return position;
    const CVector2 point = released ? releasePoint : pointerPosition;
    const Engine::Geometry::CPoint offset = level->Camera().GetDrawOffset();
    // The point includes the draw offset, which is taken off before the change to cells. Draw adds
    // it again: a point at 500 with offset -120 becomes world 620 and is drawn at 500.
    return level->Navigation().WorldToCell(point.x - float(offset.x), point.y - float(offset.y));
}

bool CHotelUnit::HasAnimation(const char* spriteName) const
{
    const auto& sprites = level ? level->Resources().GetUnitsSprites() : nullptr;
    return sprites && sprites->GetLibrary().FindSprite(CString(spriteName)) != nullptr;
}

// Only names the action, direction and mirroring for the state; whether such a sprite exists is
// settled later by ResolveAnimation. ChooseFrame switches on the same states, so a new state needs
// a case in both.
SAnimation CHotelUnit::ChooseAnimation() const
{
    SAnimation chosen;
    auto directed = [&](const char* action, SDirection direction) {
        chosen.action = action;
        chosen.direction = direction.direction;
        chosen.mirrored = direction.mirrored;
    };
    switch (state) {
    case kStateWalking:
        // While the mover is still pending the unit keeps the walking state but is shown standing.
        directed(mover.pending ? kStand : kWalk, FiveWayDirection(facing));
        break;
    case kStateStanding:
        if (m_relax.relaxing) {
            const char* action = m_relax.relaxVariant == 1 ? kRelax1 : m_relax.relaxVariant == 2 ? kRelax2 : kCold;
            // The dog's relaxing animations use only the two diagonal directions, mirrored as
            // needed; other units use all five.
            directed(action, isDog ? TwoWayDirection(facing) : FiveWayDirection(facing));
        } else {
            directed(kStand, FiveWayDirection(facing));
        }
        break;
    case kStateResting:
    case kStateGettingUp:
        chosen.action = kRest;
        break;
    case kStateDancing: {
        // The current dance step (UnitDance.cpp); before the dance's start delay, and without
        // a dance of its own, the unit stands.
        CString danceAction;
        int32_t danceFrame = 0;
        bool danceMirrored = false;
        if (!m_dance.GetDanceSteps().empty() && m_dance.GetDanceFrame(danceAction, danceFrame, danceMirrored)) {
            // One of the two constants is stored, not the text of the local string, which is gone
            // once this method returns. An action name other than the second becomes the first.
            chosen.action = danceAction == CUnitDance::kDanceAction2 ? CUnitDance::kDanceAction2 : CUnitDance::kDanceAction1;
            chosen.direction = 0;
            chosen.mirrored = danceMirrored;
            chosen.danceFrame = danceFrame;
        } else {
            directed(kStand, FiveWayDirection(facing));
        }
        break;
    }
    case kStateKicking:
        directed(kKick, FiveWayDirection(facing));
        break;
    // Working lands here, along with state values that have no case of their own.
    default:
        directed(kAction, TwoWayDirection(facing));
        break;
    }
    return chosen;
}

// Looks the sprite up once per file, set, action and direction and remembers the answer, a miss
// included, so a missing sprite costs one search and not one per draw. It returns null for a miss
// where the sprite file would throw.
CAnimSpriteInstance* CHotelUnit::CachedSprite(Engine::Graphics::SprFile::CSprFile* file, int32_t set,
                                              const char* action, int32_t direction) const
{
    if (!file)
        return nullptr;
    for (const SSpriteCacheEntry& entry : m_spriteCache)
        if (entry.file == file && entry.set == set && entry.direction == direction &&
            std::strcmp(entry.action, action) == 0)
            return entry.sprite;
    char name[kSpriteNameSize];
    // A negative set marks names shared by all sets, such as the shadow or the focus ring, which
    // are used without a prefix.
    if (set >= 0)
        FormatSpriteName(name, set, action, direction);
    else
        std::snprintf(name, sizeof name, "%s", action);
    const CString key(name);
    CAnimSpriteInstance* sprite = file->GetLibrary().FindSprite(key) ? file->GetAnimSpriteInstance(key) : nullptr;
    SSpriteCacheEntry entry{file, set, {}, direction, sprite};
    // The action is copied into the entry, so the cache does not depend on the caller's text. It
    // has to fit the entry's buffer, since a shortened copy would not match on the next search.
    std::snprintf(entry.action, sizeof entry.action, "%s", action);
    m_spriteCache.push_back(entry);
    return sprite;
}

// Rewrites the animation when it falls back to standing, so that the name and the mirroring the
// caller goes on to use belong to the sprite returned. Animations without a direction, such as
// resting, get no substitute and yield null.
CAnimSpriteInstance* CHotelUnit::ResolveAnimation(SAnimation& animation) const
{
    Engine::Graphics::SprFile::CSprFile* sprites = level ? level->Resources().GetUnitsSprites().Get() : nullptr;
    CAnimSpriteInstance* body = CachedSprite(sprites, animationSet, animation.action, animation.direction);
    if (!body && animation.direction > 0) {
        const SDirection standing = FiveWayDirection(facing);
        animation.action = kStand;
        animation.direction = standing.direction;
        animation.mirrored = standing.mirrored;
        body = CachedSprite(sprites, animationSet, kStand, standing.direction);
    }
    return body;
}

// Resolves first, so the name written is that of the fallback when the wanted animation is
// missing. It is written even if no sprite was found.
void CHotelUnit::GetAnimationName(SAnimation& animation, char (&name)[kSpriteNameSize]) const
{
    ResolveAnimation(animation);
    FormatSpriteName(name, animationSet, animation.action, animation.direction);
}

// Answers with a frame valid for n, the count of the sprite really drawn. States timed by a
// command give frame 0 without one, while walking, standing, dancing and kicking take theirs from
// clocks or the dance.
int32_t CHotelUnit::ChooseFrame(const SAnimation& animation, int32_t n, const SCommandTime* command) const
{
    switch (state) {
    case kStateWalking:
        // The remainder is taken before the first frame is added and once more after it, so the
        // cycle starts at kWalkFirstFrame and wraps within n. The maximum with 1 avoids a
        // remainder by zero for an empty sprite.
        return ClampFrame(((std::llabs(Truncate(animationClock)) % std::max(n, 1)) + kWalkFirstFrame) % std::max(n, 1), n);
    case kStateStanding:
        if (!m_relax.relaxing)
            return ClampFrame(((std::llabs(Truncate(animationClock)) % std::max(n, 1)) + kWalkFirstFrame) % std::max(n, 1),
                              n);
        // These two variants play once and stay on their last frame, as relaxClock already counts
        // in frames.
        if (m_relax.relaxVariant == 1 || m_relax.relaxVariant == 2)
            return ClampFrame(Truncate(m_relax.relaxClock), n);
        {
            if (m_relax.relaxFps <= 0.0f)
                return 0;
            // LoopedFrame works in time, so the frame clock is divided by its rate here; the test
            // above keeps that rate from being zero.
            const float t = m_relax.relaxClock / m_relax.relaxFps;
            const int32_t b = tuning.outerRoomColdBegin;
            const int32_t e = tuning.outerRoomColdEnd;
            // The opening lasts b frames at the relaxing rate: 6 frames at 12 per second cover the
            // first 0.5. From then on LoopedFrame takes over with that time as the loop's start.
            if (float(b) / m_relax.relaxFps > t)
                return ClampFrame(Truncate(double(m_relax.relaxFps) * double(t)), n);
            return LoopedFrame(n, b, t, m_relax.relaxLength, e, m_relax.relaxFps, m_relax.relaxFps, float(b) / m_relax.relaxFps);
        }
    case kStateResting:
        return command ? RestFrame(command->Elapsed(), command->length, n, restFps) : 0;
    case kStateGettingUp:
        // Runs the rest frames backwards at a rate cut to a whole number: with 10 frames and a
        // rate of 7.5, elapsed 1 gives 9 - 7, frame 2.
        return command ? ClampFrame(int64_t(n) - 1 - Truncate(double(Truncate(restFps)) * double(command->Elapsed())), n)
                       : 0;
    case kStateDancing:
        return ClampFrame(animation.danceFrame, n);
    case kStateKicking:
        // Draw has just set animationClock from the command's elapsed time, so it is already a
        // frame number here.
        return ClampFrame(Truncate(animationClock), n);
    default: {
        if (!command)
            return 0;
        const SWorkAnimation& work = workAnimation;
        const float elapsed = command->Elapsed();
        const float introLength = work.introFps > 0.0f ? float(work.introFrames) / work.introFps : 0.0f;
        // Six opening frames at 12 per second last 0.5, so elapsed 0.25 shows frame 3. With an
        // opening rate of 0 the length is 0 and the loop starts at once.
        if (introLength > elapsed)
            return ClampFrame(Truncate(double(work.introFps) * double(elapsed)), n);
        return LoopedFrame(n, work.introFrames, elapsed, command->length, work.outroFrames, work.outroFps, work.loopFps,
                           introLength);
    }
    }
}

// Queues the unit from back to front: breath when it belongs behind, shadow, focus ring, body,
// then the emitters in front. On the way it stores bounce, headPoint and restProgress, which
// DrawFocus reads, so the arrow has to be drawn after the body to match it.
void CHotelUnit::Draw(float v, CDrawQueue& queue)
{
    if (!IsVisible() || !level)
        return;
    Engine::Graphics::SprFile::CSprFile* sprites = level->Resources().GetUnitsSprites().Get();
    if (!sprites)
        return;
    // 2. The breath behind the body while the unit faces away from the viewer.
    const bool breathBehind = !isDog && std::sin(facing) < 0.1f;
    if (breathBehind)
        m_emitters.DrawBreath(queue);

    // The feet on screen, in whole pixels.
    const CVector2 cell = GetDisplayCell();
    const CVector2 world = level->Navigation().CellToWorld(cell.x, cell.y);
    const Engine::Geometry::CPoint offset = level->Camera().GetDrawOffset();
    // The world position is cut to whole pixels before the offset is added, so shadow, ring and
    // body share one point and cannot drift apart by rounding.
    const int32_t x = int32_t(world.x) + offset.x;
    const int32_t y = int32_t(world.y) + offset.y;
    const uint32_t color = AlphaColor(alpha * v);
    CAnimSpriteInstance* shadow = CachedSprite(sprites, -1, kShadow, 0);
    if (!shadow)
        shadow = FindInstance(sprites, kShadow); // throws the file's "Can't find anim sprite"

    // Held or being released: flying over the plain shadow, whatever the state.
    if (held || released) {
        shadow->SetFrame(ClampFrame(kShadowCharacter, shadow->GetFrameCount()));
        Engine::Graphics::DrawCenteredAt(queue, *shadow, x, y + 1, color, kShadowFlags);
        CAnimSpriteInstance* fly = CachedSprite(sprites, animationSet, kFly, 0);
        if (!fly) {
            char flyName[kSpriteNameSize];
            FormatSpriteName(flyName, animationSet, kFly, 0);
            fly = FindInstance(sprites, flyName);
        }
        fly->SetFrame(0);
        const int32_t height = fly->GetFrameHeight(0);
        // The centre lies 0.4 of the height above the feet, which puts the picture's bottom a
        // tenth below them: height 100 at y 300 is centred on 260 and covers 210 to 310. The body
        // below uses the same placement.
        Engine::Graphics::DrawCenteredAt(queue, *fly, x, int32_t(float(y) - float(height) / 2.0f + 0.1f * float(height)),
                                         color, kBodyFlags);
        m_emitters.DrawEmittersInFront(queue, breathBehind);
        return;
    }

    SAnimation animation = ChooseAnimation();
    SCommandTime command;
    const bool hasCommand = GetRunningCommand(command);
    // Walking, standing and dancing run on their own clocks, so only the other states are reported
    // here. Drawing goes on after the notice.
    if (state != kStateWalking && state != kStateStanding && state != kStateDancing && !hasCommand)
        RefuseDrawing(kRefuseCommands, "a state that follows a command is drawn with no command running (frame 0 "
                                       "where the command's time would choose the frame)");

    if (!IsResting(state)) {
        // Selecting a unit brings its full shadow back even when its style asks for the faded one.
        // GetRect repeats this condition for the width, so the two must change together.
        int32_t frame = isDog ? kShadowDog : (shadowStyle && !selected ? kShadowFaded : kShadowCharacter);
        frame = ClampFrame(frame, shadow->GetFrameCount());
        shadow->SetFrame(frame);
        Engine::Graphics::DrawCenteredAt(queue, *shadow, x, y - (isDog ? 15 : 4), color, kShadowFlags);
    }

    if (showFocus && selected && (state == kStateWalking || state == kStateStanding || state == kStateDancing)) {
        CAnimSpriteInstance* ring = CachedSprite(level->Resources().GetControlsSprites().Get(), -1, kFocusRing, 0);
        if (!ring)
            ring = FindInstance(level->Resources().GetControlsSprites().Get(), kFocusRing);
        // The ring is drawn fully opaque and does not follow the unit's own alpha.
        if (ring)
            Engine::Graphics::DrawCenteredAt(queue, *ring, x, y - 2, AlphaColor(1.0f), kShadowFlags);
    }

    CAnimSpriteInstance* body = ResolveAnimation(animation);
    // With no sprite even after the fallback, the full name is looked up again so that the sprite
    // file throws an error naming it.
    if (!body) {
        char name[kSpriteNameSize];
        FormatSpriteName(name, animationSet, animation.action, animation.direction);
        body = FindInstance(sprites, name);
    }
    const int32_t frames = body->GetFrameCount();
    // Must come before ChooseFrame, which reads the kick's frame from this clock. Setting it from
    // the command's time ties the kick to the command, however often the unit is drawn.
    if (state == kStateKicking && hasCommand)
        animationClock = level->Resources().GetFloatSetting(kKickFpsSetting) * command.Elapsed();
    const int32_t frame = ChooseFrame(animation, frames, hasCommand ? &command : nullptr);
    // Runs from 0 on the first rest frame to 1 on the last: frame 3 of 7 gives 0.5. The check for
    // more than one frame avoids dividing by zero.
    restProgress = IsResting(state) && frames > 1 ? float(frame) / float(frames - 1) : 0.0f;
    // Asleep at the station: the last rest frame starts the sleep emitter over the head.
    if (state == kStateResting && frame == frames - 1)
        m_emitters.StartSleep(world.x + kSleepEmitterX, world.y + kSleepEmitterY);
    body->SetFrame(frame);
    const float height = float(body->GetFrameHeight(frame));
    bounce = std::sin(4.0f * age);
    // The point floats 18 pixels above the body's height and swings by 5 more. Screen y grows
    // downwards, so a positive bounce lowers it.
    headPoint = {float(x), float(y) - height - 18.0f + 5.0f * bounce};
    Engine::Graphics::DrawCenteredAt(queue, *body, x, int32_t(float(y) + 0.1f * height - height / 2.0f), color,
                                     kBodyFlags | (animation.mirrored ? kMirrorFlag : 0u));
    m_emitters.DrawEmittersInFront(queue, breathBehind);
}

void CHotelUnit::DrawFocus(CDrawQueue& queue)
{
    if (!selected || !showFocus || !level)
        return;
    SCommandTime command;
    // DrawWorkProgress draws under this same condition, so the arrow and the work bar do not
    // appear together.
    if (state == kStateWorking && GetRunningCommand(command) && command.kind == kWorkCommandKind)
        return;
    CAnimSpriteInstance* arrow = CachedSprite(level->Resources().GetControlsSprites().Get(), -1, kFocusArrow, 0);
    if (!arrow)
        arrow = FindInstance(level->Resources().GetControlsSprites().Get(), kFocusArrow);
    if (!arrow)
        return;
    const int32_t frame = FocusFrame(age, arrow->GetFrameCount());
    arrow->SetFrame(frame);
    const float width = float(arrow->GetFrameWidth(frame));
    const float height = float(arrow->GetFrameHeight(frame));
    // Only the lower half of the swing squashes the arrow, by at most 0.129 of its height.
    const float t = std::max(bounce, 0.0f) * 0.129f;
    // The arrow squashes towards its tip (the bottom centre of the picture) as it lands.
    const float pivotY = RelativePivot(height, height);
    const float pivotX = RelativePivot(width / 2.0f, width);
    // As the unit settles into its rest, the arrow moves with the head, up to 18 pixels right and
    // 24 down; a restProgress of 0.5 moves it 9 and 12.
    const float tipX = headPoint.x + 18.0f * restProgress;
    const float tipY = headPoint.y + 24.0f * restProgress + float(int32_t(t * height));
    const float scaleY = 1.0f - t;
    const float left = tipX - pivotX * width;
    const float top = tipY - pivotY * height * scaleY;
    // The arrow fades out as the speech balloon fades in: a balloon alpha of 0.25 leaves it at
    // 0.75.
    Engine::Graphics::DrawImageFlags(queue, *arrow, left, top, 1.0f, scaleY, AlphaColor(1.0f - m_balloon.balloonAlpha),
                                     kBodyFlags);
}

void CHotelUnit::DrawWorkProgress(CDrawQueue& queue)
{
    SCommandTime command;
    // The order of the tests matters: GetRunningCommand fills the command whose kind is read next.
    if (state != kStateWorking || !GetRunningCommand(command) || command.kind != kWorkCommandKind || !level)
        return;
    CAnimSpriteInstance* bar = CachedSprite(level->Resources().GetControlsSprites().Get(), -1, kWorkProgress, 0);
    if (!bar)
        bar = FindInstance(level->Resources().GetControlsSprites().Get(), kWorkProgress);
    if (!bar)
        return;
    const CVector2 world = level->Navigation().CellToWorld(position.x, position.y);
    const Engine::Geometry::CPoint offset = level->Camera().GetDrawOffset();
    int32_t x = int32_t(world.x) + offset.x;
    const int32_t y = int32_t(world.y) + offset.y;
    bar->SetFrame(WorkProgressFrame(command.Elapsed(), command.length, bar->GetFrameCount()));

    Engine::CLocaleManager* locale = GetHotelLocale();
    HotelData::CHotelGameData* resources = level->Resources().GetResourceSet().Get();
    Engine::Graphics::CTextTool tool(queue);
    CString text;
    float width = 0.0f, height = 0.0f;
    // Without a locale or resources the width stays 0, so the bar alone decides the box and is
    // drawn without its line.
    if (locale && resources) {
        tool.SetFont(resources->GetFont(kWorkingFont));
        text = locale->FindString(kWorkingText);
        tool.MeasureText(text.c_str(), 0.0f, 0, false, width, height);
    }
    // A unit near the screen's side: the bar and its line move onto the screen together (the
    // line was cut at the edge, "rking...").
    const int32_t across = std::max(bar->GetFrameWidth(-1), int32_t(std::ceil(width)));
    // Adding the full width to the left edge keeps odd widths whole: x 200 and 101 across give 150
    // to 251. Only the horizontal edges are filled in.
    Engine::Geometry::CRect box{x - across / 2, 0, x - across / 2 + across, 0};
    int32_t screenWidth = 0, screenHeight = 0;
    level->Resources().GetScreenSize(screenWidth, screenHeight);
    // The shift goes into x itself, before either part is drawn, so the bar and its text stay
    // centred on each other.
    x += BalloonDrawing::ShiftOntoScreen(screenWidth, box);
    Engine::Graphics::DrawCenteredAt(queue, *bar, x, y - 110, AlphaColor(1.0f), kWorkBarFlags);
    if (!locale || !resources)
        return;
    // The alignment comes from the locale as a number in text; atoi gives 0 for text that does not
    // start with one.
    const auto align = uint32_t(std::atoi(locale->FindString(kWorkingAlign).c_str()));
    const float left = float(x) - std::floor(width / 2.0f);
    // The text starts 31 pixels above the bar's centre, which is 110 above the feet.
    const float top = float(y - 141);
    tool.PrintInRect(text.c_str(), left, top, left + width, top + height, align, 0);
}

// Gives world pixels without the draw offset, with the bottom edge near the feet. It uses the
// unit's own cell, so a unit held at the pointer keeps its rectangle where it stood.
void CHotelUnit::GetRect(CRect& rect, bool /*withMask*/)
{
    if (!level) {
        // A unit that has been shut down has left the level: nothing to hit.
        rect = CRect{0, 0, 0, 0};
        return;
    }
    const CVector2 feet = level->Navigation().CellToWorld(position.x, position.y);
    // A query: the faded shadow's width is used here only, the stored sprite width stays.
    int32_t width = spriteWidth;
    if (shadowStyle && !IsResting(state) && !selected) {
        const auto& sprites = level->Resources().GetUnitsSprites();
        // The library is searched directly, so a missing shadow leaves the stored width in place
        // where GetAnimSpriteInstance would throw.
        if (Engine::Graphics::SprFile::CAnimSprite* shadow =
                sprites ? static_cast<Engine::Graphics::SprFile::CAnimSprite*>(
                              sprites->GetLibrary().FindSprite(CString(kShadow)))
                        : nullptr) {
            const int32_t frame = ClampFrame(kShadowFaded, shadow->GetFrameCount());
            if (shadow->GetFrameCount() > 0)
                width = shadow->GetFrameWidth(frame);
        }
    }
    rect.left = int32_t(feet.x - float(width) / 2.0f);
    rect.right = rect.left + width;
    rect.top = int32_t(feet.y - float(spriteHeight));
    rect.bottom = rect.top + spriteHeight;
}

// The point is compared in world pixels, so the caller takes off the draw offset first.
bool CHotelUnit::ContainsPoint(int32_t px, int32_t py)
{
    if (!IsVisible() || !IsHoverable() || !level)
        return false;
    const CVector2 feet = level->Navigation().CellToWorld(position.x, position.y);
    CRect box;
    if (IsResting(state)) {
        char name[kSpriteNameSize];
        FormatSpriteName(name, animationSet, kRest, 0);
        // Checked before the instance is fetched, which would throw; a unit without a rest
        // animation simply cannot be hit while resting.
        if (!HasAnimation(name))
            return false;
        CAnimSpriteInstance* rest = level->Resources().GetUnitsSprites()->GetAnimSpriteInstance(CString(name));
        const auto w = float(rest->GetFrameWidth(0));
        const auto h = float(rest->GetFrameHeight(0));
        const float imageHeight = h;
        // The left third of the picture does not count: a width of 90 with the feet at 300 gives
        // 285 to 345.
        box.left = int32_t(feet.x - w / 2.0f + w / 3.0f);
        box.right = int32_t(feet.x - w / 2.0f + w);
        // Matches where Draw puts the picture: feet at 200 and height 100 give 110 to 210, a tenth
        // below the feet.
        box.top = int32_t(int32_t(feet.y + 0.1f * imageHeight) - imageHeight / 2.0f - h / 2.0f);
        box.bottom = box.top + int32_t(h);
    } else {
        // Otherwise only the middle half of the sprite's width counts: width 80 reaches 20 pixels
        // to each side of the feet, over the full sprite height.
        const int32_t half = spriteWidth / 2;
        const int32_t quarter = half / 2;
        box.left = int32_t(feet.x - float(quarter));
        box.top = int32_t(feet.y - float(spriteHeight));
        box.right = box.left + half;
        box.bottom = box.top + spriteHeight;
    }
    // The left and top edges belong to the box, the right and bottom ones do not, so boxes that
    // touch never both claim a point.
    return box.left <= px && px < box.right && box.top <= py && py < box.bottom;
}

void CHotelUnit::UpdateAnchorPoints()
{
    if (!level)
        return;
    const CVector2 feet = level->Navigation().CellToWorld(position.x, position.y);
    const CPoint point{int32_t(feet.x), int32_t(feet.y)};
    usePoint = point;
    secondUsePoint = point;
    sortDepth = feet.y;
    // Only the second use point moves down with the sort depth; the first stays at the feet. Both
    // start from the feet on each call, so the shift does not add up.
    if (IsResting(state)) {
        sortDepth += kRestDepth;
        secondUsePoint.y += int32_t(kRestDepth);
    }
}

} // namespace HotelObjects
