#pragma once
// HotelObjects::CHotelUnit: one of the three figures the player controls, the characters
// 50001 and 50002 and the dog 50003; and HotelObjects::CHotelUnitDestPoint, the marker drawn
// where the selected unit is walking to.
//
// So far a unit carries what the level gives it when it loads: its id, its walking speed and
// animation rate, its start cell and start delay, the level's need time tables and, for the
// dog, the bits that keep it out of hovering and capture. Its sprites, needs, orders, mover,
// update, drawing and saved record come with the units' own operations.
#include <cstdint>

#include "engine/core/geometry/Geometry.h"
#include "engine/render2d/DrawCommand.h"
#include "game/units/GameObject.h"
#include "game/units/HotelUnitDraw.h"
#include "game/units/UnitMover.h"

namespace Engine::Graphics::SprFile {
class CSprFile;
}

namespace HotelObjects {

class CHotelUnit : public IGameObject
{
    ORV_CLASS_DESC_BASE(CHotelUnit, IGameObject)

public:
    // Attaches the level (one object serial, as for every object), then takes the unit id
    // as its id; flag word 1 (a unit, hoverable); standing; walking at 24 cells a second.
    CHotelUnit(CHotelLevel* level, int32_t unitId);

    void Select() override;
    // In world pixels of the unit's cell (its feet): the sprite's width centred on x, its
    // height standing on y; empty while the unit has no sprite size.
    void GetRect(CRect& rect, bool withMask) override;
    // Both use points at the cell's world position; the sort depth its y.
    void UpdateAnchorPoints() override;
    // The mover's path requests are withdrawn.
    void Shutdown() override;

    bool IsDog() const { return isDog; }

    uint8_t isDog = 0;
    int32_t animationSet = 0;
    // In cells of the level's grid.
    Engine::Geometry::CVector2 position;
    Engine::Geometry::CVector2 startCell;
    float walkSpeed = 24.0f;
    float walkAnimationRate = 0.0f;
    // 0 walking, 1 standing, 2 and 3 acting, 4 resting, 5 dancing, 6 getting up, 7 kicking.
    int32_t state = 1;
    // Seconds before the unit leaves its start.
    float startDelay = 0.0f;
    double selectionCountdown = 0.0;
    // The sprite's width (minus its margin) and height, in pixels.
    int32_t spriteWidth = 0;
    int32_t spriteHeight = 0;
    // The level's tables of the time a need takes to charge and to use, one per need (the
    // level owns them and outlives its units).
    const float* needChargeTimes = nullptr;
    const float* needUseTimes = nullptr;

    // What the level's update pushes into the unit every step from the named values.
    struct STuning
    {
        float starThreshold1 = 0.0f;
        float starThreshold2 = 0.0f;
        float walkSpeedup1 = 0.0f;
        float walkSpeedup2 = 0.0f;
        float workSpeedup1 = 0.0f;
        float workSpeedup2 = 0.0f;
        float eatSpeedup1 = 0.0f;
        float eatSpeedup2 = 0.0f;
        float restSpeedup1 = 0.0f;
        float restSpeedup2 = 0.0f;
        int32_t needHintDelay = 0;
        int32_t needHintRepeat = 0;
        float coldAnimationRate = 0.0f;
        int32_t coldAnimationFrames = 0;
        int32_t outerRoomColdBegin = 0;
        int32_t outerRoomColdEnd = 0;
        float outerRoomColdTime = 0.0f;
        float pauseMin = 0.0f;
        float pauseMax = 0.0f;
        float traceFrequency = 0.0f;
    } tuning;
    // The unit's bonus value (its stars come from it) and whether it stands in the cold.
    float bonusValue = 0.0f;
    bool inCold = false;
    // The hint value the level gives the characters (0 none).
    int32_t hintValue = 0;
    // Follows the paths the path finder plans for the unit; withdraws its requests when the
    // unit goes.
    CUnitMover mover{this};

    // Drawing (HotelUnitDraw.cpp): the shadow, the body's animation by state and facing, the
    // focus ring and arrow, the work bar, the hit rectangles.
    // Shadow, body and focus ring into the queue, at the level's draw offset; v scales the
    // unit's alpha.
    void Draw(float v, Engine::Graphics::CDrawQueue& queue) override;
    // The selection arrow over the selected unit's head (not while it picks something up).
    void DrawFocus(Engine::Graphics::CDrawQueue& queue);
    // The work bar and "UNIT_WORKING" over a unit picking something up.
    void DrawWorkProgress(Engine::Graphics::CDrawQueue& queue);
    // The middle half of the sprite (while resting, the rest picture's right two thirds), in
    // world pixels; false when invisible or left out of hit tests.
    bool ContainsPoint(int32_t x, int32_t y) override;
    // Where the unit is shown, in cells: its position, or the pointer's cell while the player
    // holds or releases it.
    Engine::Geometry::CVector2 GetDisplayCell() const;
    // Whether the units' sprite file holds a sprite of that name.
    bool HasAnimation(const char* spriteName) const;
    // The action, direction and mirroring the state and facing choose.
    UnitDraw::SAnimation ChooseAnimation() const;
    // The sprite name of the animation. A directional animation the units' sprite file lacks
    // becomes standing in the five-way direction (the animation changes with it).
    void GetAnimationName(UnitDraw::SAnimation& animation, char (&name)[UnitDraw::kSpriteNameSize]) const;
    // The frame of that animation of n frames (with the running command's times, or none).
    int32_t ChooseFrame(const UnitDraw::SAnimation& animation, int32_t n, const UnitDraw::SCommandTime* command) const;
    // The current pattern's current command; false while the unit carries no order.
    bool GetRunningCommand(UnitDraw::SCommandTime& command) const;

    // Facing in radians (0 .. 2π); see UnitDraw::FiveWayDirection.
    float facing = 0.0f;
    // Walk frames (state 0), the kick frame (state 7).
    float animationClock = 0.0f;
    float danceClock = 0.0f;
    // Relax animations: the variant (0 "cold", 1 "relax1", 2 "relax2"), its clock in frames,
    // its rate and length (seconds), and the frames of "relax1" and "relax2".
    uint8_t relaxing = 0;
    float relaxClock = 0.0f;
    int32_t relaxVariant = 0;
    float relaxLength = 0.0f;
    int32_t relaxFrameCount = 16;
    float relaxFps = 0.0f;
    // How far the unit has sat down at a station (0 .. 1); moves the focus arrow with it.
    float restProgress = 0.0f;
    // Above the head, in draw pixels of the last Draw; the arrow bobs with the bounce.
    Engine::Geometry::CVector2 headPoint;
    float bounce = 0.0f;
    // Set by the level: the unit casts the faded shadow while not selected.
    uint8_t shadowStyle = 0;
    // The need balloon's alpha: the focus arrow fades out while it shows.
    float balloonAlpha = 0.0f;
    // Pushed by the level: the work animation (the characters' or the dog's values), the
    // rest rate, and when and how fast dances play.
    UnitDraw::SWorkAnimation workAnimation;
    float restFps = 0.0f;
    float danceStartDelay = 0.0f;
    float danceFps = 0.0f;
    // Set by the level's pointer input: the player holds the unit under the pointer, or is
    // releasing it at the release point (screen pixels).
    uint8_t held = 0;
    uint8_t released = 0;
    Engine::Geometry::CVector2 pointerPosition;
    Engine::Geometry::CVector2 releasePoint;
    // Set by the level: whether the selection ring and arrow show at all.
    uint8_t showFocus = 1;

private:
    // Bits of the drawing's callees that are not there yet, said once each in the log.
    mutable uint32_t m_refusedDrawing = 0;
    void RefuseDrawing(uint32_t bit, const char* what) const;
    // The sprites the drawing has looked up, so that a frame formats and searches no names:
    // by sprite file, animation set (-1: a plain sprite name), action and direction; a null
    // sprite records that the file lacks it. The files are the level's, which outlive the
    // drawing (a unit without a level draws nothing).
    struct SSpriteCacheEntry
    {
        const void* file;
        int32_t set;
        char action[24];
        int32_t direction;
        Engine::Graphics::CAnimSpriteInstance* sprite;
    };
    mutable std::vector<SSpriteCacheEntry> m_spriteCache;
    Engine::Graphics::CAnimSpriteInstance* CachedSprite(Engine::Graphics::SprFile::CSprFile* file, int32_t set,
                                                        const char* action, int32_t direction) const;
    // The body sprite of the animation, with the stand fallback applied to the animation.
    Engine::Graphics::CAnimSpriteInstance* ResolveAnimation(UnitDraw::SAnimation& animation) const;
};

class CHotelUnitDestPoint : public IGameObject
{
    ORV_CLASS_DESC_BASE(CHotelUnitDestPoint, IGameObject)

public:
    // Attaches the level and looks up "unit_dest_point" in the level's controls sprites
    // (throws "Can't find anim sprite '%s'" when they lack it). The flag word keeps every
    // bit set, so the marker never takes part in hit tests.
    explicit CHotelUnitDestPoint(CHotelLevel* level);

    // The target cell of the selected unit's walk, or (-10000, -10000) when it walks nowhere.
    Engine::Geometry::CVector2 GetTargetCell() const;
    // The sprite's current frame centred on the target in world pixels.
    void GetRect(CRect& rect, bool withMask) override;
    void UpdateAnchorPoints() override;

    Engine::Graphics::CAnimSpriteInstance* GetSprite() const { return m_sprite; }

private:
    // Owned by the controls sprite file, which the level holds.
    Engine::Graphics::CAnimSpriteInstance* m_sprite = nullptr;
};

} // namespace HotelObjects
