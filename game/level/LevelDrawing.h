#pragma once
// CLevelDrawing: the level's frame (LevelDrawing.cpp), its world pass with the rooms' depth
// order (WorldDrawPass.cpp) and what one frame leaves for the next step to read: where each
// unit stood and whether it was drawn, the units drawn front to back (the pointer's focus),
// the dashboard's unit icons and the animation settings the units were handed. It reads the
// rest of the level (scene, camera, rooms, units, the parts that draw themselves) through the
// level it is made with. Besides drawing, the world pass places the units: their frame
// records, the room each stands in (its room id and the title it shows), the rooms'
// units-present lists and their doors; and the frame hands the units the animation settings.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/base/Referenced.h"
#include "engine/core/geometry/Geometry.h"
#include "game/level/HotelUnitDraw.h"

class CHotelLevel;
class CHotelRoom;

namespace Engine {
class CIntSetting;
class CFloatSetting;
} // namespace Engine

namespace Engine::Graphics {
class CGraphics;
class CDrawQueue;
namespace PlaceFile {
class CPlaceFileLayer;
}
} // namespace Engine::Graphics

namespace HotelLevel {
class CRoomDrawOrder;
}

namespace HotelObjects {
class CHotelUnit;
}

class CLevelDrawing
{
public:
    // What one frame's world pass knows of a unit.
    struct SUnitFrame
    {
        bool inRoom = false;
        bool drawn = false;
        bool outside = false;
    };
    // The thirteen animation settings, read every frame by Draw.
    struct SDrawAnimation
    {
        HotelObjects::UnitDraw::SWorkAnimation work;
        HotelObjects::UnitDraw::SWorkAnimation dogWork;
        float restFps = 0.0f;
        float danceFps = 0.0f;
        float pauseBeforeDance = 0.0f;
    };

    explicit CLevelDrawing(CHotelLevel& level);
    ~CLevelDrawing();
    CLevelDrawing(const CLevelDrawing&) = delete;
    CLevelDrawing& operator=(const CLevelDrawing&) = delete;

    // One frame of the level into the 2D draw queue: background, back layers, the world pass,
    // the dragged unit, front layers, then what lies over the world. Nothing without a device,
    // or without a scene while the intro does not run.
    void Draw();
    // The objects of one scene layer in their order, at the draw offset (or at (0, 0) and
    // without culling when screen-fixed).
    void DrawLayer(Engine::Graphics::PlaceFile::CPlaceFileLayer* layer, bool screenFixed);
    // The default blend state and a colour multiplier of 1.0.
    void ResetDrawState();
    // The world between the boundary layers: rooms, units in rooms, roof parts, focus rings.
    void DrawRooms();
    // The units standing in the room (active) join its units-present list; those that no room
    // took go to an active room of the first portal holding them.
    void AssignUnitsToRoom(CHotelRoom* room);
    void AssignUnitsToPortals();
    // The arrow at the screen's edge towards the selected unit when it is off screen.
    void DrawOffscreenUnitArrow();
    // The player holds the selected unit under the pointer or is releasing it.
    bool IsSelectedUnitDragged() const;
    // The application's graphics device; null without one.
    Engine::Graphics::CGraphics* GetDevice() const;
    // The depth order the rooms sort their candidates with (made on first use).
    HotelLevel::CRoomDrawOrder& GetRoomDrawOrder();
    // While the frame draws under the view transform (back layers to front layers), the
    // pictures that keep their queue order (the rooms' lists, unsorted layers) share this one
    // unsorted queue and reach the device in as few flushes as that order allows; null
    // outside that span. Whoever draws otherwise in it (immediately, or with a sorting queue)
    // flushes it first.
    Engine::Graphics::CDrawQueue* GetWorldQueue() const { return m_worldQueue; }
    // The frame record of the unit (made on first use).
    SUnitFrame& GetUnitFrame(int32_t unitId) { return m_unitFrames[unitId]; }
    // The units drawn by the last world pass, front to back.
    const std::vector<Engine::ref_ptr<HotelObjects::CHotelUnit>>& GetUnitFocusList() const { return m_unitFocusList; }
    const SDrawAnimation& GetDrawAnimation() const { return m_drawAnimation; }

    // The dashboard's unit icons of the last world pass: shown values and star levels.
    float unitIconValues[3][3] = {};
    int32_t unitIconStars[3][3] = {};
    // How many unit heights (90 pixels each) the balloons over the units stand above the feet.
    float balloonFactor = 1.0f;

private:
    // The view matrix of the camera's UpdateViewTransform made the screen's 2D transform; the
    // identity.
    void ApplyViewTransform(float zoom, float blend, const Engine::Geometry::CPoint& centre);
    void ResetViewTransform();
    void DrawUnitOverlays();
    void DrawDraggedUnit();
    // Active or always visible, with bounds meeting the visible rectangle.
    bool IsRoomVisible(const CHotelRoom& room) const;
    // The animation settings of this frame, handed to every unit.
    void ReadDrawAnimation();

    CHotelLevel& m_level;
    std::unique_ptr<HotelLevel::CRoomDrawOrder> m_roomDrawOrder;
    std::map<int32_t, SUnitFrame> m_unitFrames;
    std::vector<Engine::ref_ptr<HotelObjects::CHotelUnit>> m_unitFocusList;
    SDrawAnimation m_drawAnimation;
    // The value objects of the animation settings, and the load of the values they belong to.
    struct SAnimationSettings
    {
        bool found = false;
        uint64_t loads = 0;
        const Engine::CFloatSetting* workIntroFps = nullptr;
        const Engine::CFloatSetting* workOutroFps = nullptr;
        const Engine::CFloatSetting* workLoopFps = nullptr;
        const Engine::CIntSetting* workIntroFrames = nullptr;
        const Engine::CIntSetting* workOutroFrames = nullptr;
        const Engine::CFloatSetting* dogIntroFps = nullptr;
        const Engine::CFloatSetting* dogOutroFps = nullptr;
        const Engine::CFloatSetting* dogLoopFps = nullptr;
        const Engine::CIntSetting* dogIntroFrames = nullptr;
        const Engine::CIntSetting* dogOutroFrames = nullptr;
        const Engine::CFloatSetting* restFps = nullptr;
        const Engine::CFloatSetting* danceFps = nullptr;
        const Engine::CFloatSetting* pauseBeforeDance = nullptr;
    } m_animationSettings;
    // The frame's shared world queue (a local of Draw), see GetWorldQueue.
    Engine::Graphics::CDrawQueue* m_worldQueue = nullptr;
};
