// The level of the data set: the hotel's scene file laid out on the level's cells, and the
// builder the tests share with it.
#include "tools/demogame/Achievements.h"
#include "tools/demogame/Effects.h"
#include "tools/demogame/Level.h"
#include "tools/demogame/ObjectScenes.h"
#include "tools/demogame/Stations.h"
#include "tools/demogame/StoryWorld.h"
#include "tools/demogame/TutorialWorld.h"
#include "tools/demogame/VideoMessages.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/reflection/Value.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SubScene.h"
#include "engine/scene/wrappers/AniSpriteObject.h"
#include "tools/placedata/PlaceSceneWriter.h"
#include "tools/demogame/Units.h"
#include "tools/imagegen/ImageGen.h"
#include "tools/vulkgen/VulkGen.h"

namespace DemoGame {

const std::vector<std::string> kLevelLayers = {
    "Background", "SnowGround", "PreObjectsLayer", "Walls", "Objects", "ScrollObjects", "POI", "AmbientSounds",
    "AchievAnim", "ObjectsActive", "Tutorial", "Location", "ObjMasks", "ObjectsOn", "ObjectBlock", "ObjectBlockOn",
    "WallMasks", "Rooms", "RoomSnowMasks", "Block", "RoomBlock", "RoofParts", "BackVisible", "Splines",
    "PostObjectsLayer", "Edge", "Lights", "stranger-character",
};

namespace {

using SPoint = CPlaceBuilder::SPoint;

// The level's grid: cells of 32 x 16 pixels, origin (-16, -2792).
constexpr float kOriginX = -16.0f;
constexpr float kOriginY = -2792.0f;
constexpr const char* kObjectsSpr = "spr/objects.spr";
using HotelCells::kWallHeight;
constexpr SCellRect kLobbyCells = HotelCells::kLobby;
constexpr SCellRect kCorridorCells = HotelCells::kCorridor;
constexpr SCellRect kKitchenCells = HotelCells::kKitchen;
constexpr SCellRect kLibraryCells = HotelCells::kLibrary;
constexpr SCellRect kLoftCells = HotelCells::kLoft;

struct SBox
{
    float x, y, w, h;
};

// A soft four-pointed star, warm white, fading to nothing at its rim.
constexpr int32_t kTwinkleShapeId = 3;
constexpr int32_t kTwinkleSize = 16;

VulkGen::Shape TwinkleShape()
{
    ImageGen::PngDesc png;
    png.width = png.height = uint32_t(kTwinkleSize);
    png.colorType = 6;
    const float c = (kTwinkleSize - 1) / 2.0f;
    for (int32_t y = 0; y < kTwinkleSize; ++y)
        for (int32_t x = 0; x < kTwinkleSize; ++x) {
            const float dx = std::abs(float(x) - c) / c, dy = std::abs(float(y) - c) / c;
            const float core = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy) * 1.6f);
            const float rays = std::max(0.0f, 1.0f - dx * 6.0f) * (1.0f - dy) + std::max(0.0f, 1.0f - dy * 6.0f) * (1.0f - dx);
            const float alpha = std::min(1.0f, core + rays * 0.8f);
            png.rows.insert(png.rows.end(), {255, 246, 214, uint8_t(alpha * 255.0f)});
        }
    VulkGen::Shape shape;
    shape.id = kTwinkleShapeId;
    shape.name = "twinkle";
    shape.frames.push_back(VulkGen::Frame{ImageGen::PngFile(png), kTwinkleSize, kTwinkleSize});
    return shape;
}

VulkGen::Emitter TwinkleEmitter()
{
    VulkGen::Emitter emitter;
    emitter.shapeKind = 3;
    emitter.shapeWidth = VulkGen::Curve::Constant(56.0f);
    emitter.shapeHeight = VulkGen::Curve::Constant(40.0f);
    emitter.emissionAngle = VulkGen::Curve::Constant(-1.5708f);
    emitter.emissionRange = VulkGen::Curve::Constant(0.6f);
    VulkGen::Layer& stars = emitter.layers[0];
    stars.hasShape = true;
    stars.shapeId = kTwinkleShapeId;
    stars.additive = true;
    stars.life = VulkGen::Curve::Constant(90.0f);
    stars.lifeVariation = VulkGen::Curve::Constant(0.3f);
    stars.rate = VulkGen::Curve::Constant(7.0f);
    stars.velocity = VulkGen::Curve::Constant(14.0f);
    stars.velocityVariation = VulkGen::Curve::Constant(0.5f);
    stars.width = VulkGen::Curve::Constant(0.9f);
    stars.height = VulkGen::Curve::Constant(0.9f);
    stars.widthVariation = VulkGen::Curve::Constant(0.4f);
    stars.widthOverLife = VulkGen::Curve::Ramp(0.0f, 0.3f, 1.0f, 1.0f, true);
    stars.heightOverLife = VulkGen::Curve::Ramp(0.0f, 0.3f, 1.0f, 1.0f, true);
    stars.angleMode = 1;
    stars.spin = VulkGen::Curve::Constant(1.0f);
    stars.visibilityOverLife = VulkGen::Curve{{{0.0f, 0.0f}, {0.3f, 1.0f}, {1.0f, 0.0f}}, true};
    return emitter;
}

// The twinkle for 2.5 seconds of emission (the emitter's curves count 50 units a second), its
// stars living on for up to 2.3 seconds: well within the objects' hint period.
VulkGen::Emitter TwinkleBurst()
{
    VulkGen::Emitter emitter = TwinkleEmitter();
    constexpr float kEmitUnits = 2.5f * 50.0f;
    emitter.layers[0].rate = VulkGen::Curve{{{0.0f, 7.0f}, {kEmitUnits, 7.0f}, {kEmitUnits + 1.0f, 0.0f}}, false};
    return emitter;
}

SBox BoxOf(const std::vector<SPoint>& points)
{
    SBox box{points[0].x, points[0].y, 0.0f, 0.0f};
    float right = box.x, bottom = box.y;
    for (const SPoint& p : points) {
        box.x = std::min(box.x, p.x);
        box.y = std::min(box.y, p.y);
        right = std::max(right, p.x);
        bottom = std::max(bottom, p.y);
    }
    box.w = right - box.x;
    box.h = bottom - box.y;
    return box;
}

// The centre of a cell (in its own cell coordinates, +0.5 each way) in world pixels.
SPoint CellCentre(float cx, float cy) { return CellToWorld(cx + 0.5f, cy + 0.5f); }

} // namespace

CPlaceBuilder::SPoint CellToWorld(float cx, float cy)
{
    return {16.0f * cx - 16.0f * cy + 0.5f * kOriginX - kOriginY, 8.0f * cx + 8.0f * cy + 0.25f * kOriginX + 0.5f * kOriginY};
}

std::vector<CPlaceBuilder::SPoint> CellOutline(const SCellRect& cells)
{
    return {CellToWorld(cells.x0, cells.y0), CellToWorld(cells.x1, cells.y0), CellToWorld(cells.x1, cells.y1),
            CellToWorld(cells.x0, cells.y1)};
}

CLevelBuilder::CLevelBuilder(bool standardLayers)
{
    if (standardLayers)
        for (const std::string& layer : kLevelLayers)
            Layer(layer.c_str());
}

PlaceSDK::CPlaceSpriteObject* CLevelBuilder::Object(const char* layer, const std::string& name,
                                                    const std::string& className, int32_t id, float x, float y,
                                                    float w, float h, const char* sprite, int32_t roomId)
{
    PlaceSDK::CPlaceLayer* target = Layer(layer);
    PlaceSDK::CPlaceSpriteObject* object =
        sprite ? Sprite(target, name, kObjectsSpr, sprite, 0, x, y, w, h) : Area(target, name, x, y, w, h);
    // Standing on its bottom centre.
    object->Transform().pivot = {0.5f, 1.0f, 0.0f};
    if (!className.empty())
        String(object, "class", className);
    if (id != 0)
        Int(object, "ID", id);
    if (roomId != -1)
        Int(object, "RoomID", roomId);
    return object;
}

PlaceSDK::CPlaceSplineObject* CLevelBuilder::Room(const std::string& name, int32_t id, const SCellRect& cells,
                                                  bool active)
{
    PlaceSDK::CPlaceSplineObject* room = Outline(Layer("Rooms"), name, CellOutline(cells));
    Int(room, "ID", id);
    Bool(room, "Active", active);
    return room;
}

PlaceSDK::CPlaceSplineObject* CLevelBuilder::Portal(const std::string& name, const SCellRect& cells, int32_t doorId,
                                                    int32_t teleportId, float lineX0, float lineY0, float lineX1,
                                                    float lineY1)
{
    PlaceSDK::CPlaceSplineObject* portal = Outline(Layer("Rooms"), name, CellOutline(cells));
    Bool(portal, "Portal", true);
    if (doorId != 0)
        Int(portal, "PortalDoor", doorId);
    if (teleportId != 0)
        Int(portal, "PortalTeleport", teleportId);
    const SPoint from = CellToWorld(lineX0, lineY0);
    const SPoint to = CellToWorld(lineX1, lineY1);
    WorldControlPoint(portal, "Control", from.x, from.y);
    WorldControlPoint(portal, "Control1", to.x, to.y);
    return portal;
}

std::vector<uint8_t> CLevelBuilder::Bytes()
{
    Engine::ref_ptr<Engine::Scene::CScene> scene(new Engine::Scene::CScene);
    scene->SetName("Level");
    std::vector<std::string> children{"main", "stranger-character"};
    children.insert(children.end(), subScenes.begin(), subScenes.end());
    for (const std::string& child : children) {
        Engine::ref_ptr<Engine::Scene::CSubScene> sub(new Engine::Scene::CSubScene);
        sub->SetName(child.c_str());
        scene->AddItem(sub);
    }
    // The animated sub-scenes: one wrapper per object, holding all of its keyed properties.
    std::vector<Engine::ref_ptr<Engine::Scene::CAnimatable>> wrappers;
    for (const SAnimatedSubScene& animated : animatedSubScenes) {
        Engine::ref_ptr<Engine::Scene::CSubScene> sub(new Engine::Scene::CSubScene);
        sub->SetName(animated.name.c_str());
        sub->SetTimeSpan(animated.length);
        scene->AddItem(sub);
        std::map<PlaceSDK::CPlaceSpriteObject*, Engine::ref_ptr<Engine::Scene::CAnimatable>> ofObject;
        for (const SKeyedProperty& keyed : animated.properties) {
            Engine::ref_ptr<Engine::Scene::CAnimatable>& wrapper = ofObject[keyed.object];
            if (!wrapper) {
                wrapper = new CAniSpriteObject(keyed.object);
                wrappers.push_back(wrapper);
                sub->AddItem(wrapper);
            }
            for (const auto& [time, value] : keyed.keys)
                Tools::KeyProperty(*wrapper, keyed.property.c_str(), time, Engine::Reflection::CValue(value));
        }
    }
    std::vector<uint8_t> bytes = Tools::WritePlaceWithScene(Document(), *scene);
    scene->RemoveAllItems();
    for (const Engine::ref_ptr<Engine::Scene::CAnimatable>& wrapper : wrappers)
        wrapper->Discard();
    return bytes;
}

// ---- The hotel ----

const std::vector<SRoomShell>& HotelShells()
{
    using namespace HotelIds;
    static const std::vector<SRoomShell> shells = {
        {"lobby", kLobby, kLobbyCells, true, true},        {"corridor", kCorridor, kCorridorCells, false, true},
        {"kitchen", kKitchen, kKitchenCells, true, false}, {"library", kLibrary, kLibraryCells, true, true},
        {"loft", kLoft, kLoftCells, false, true},
    };
    static const std::vector<SRoomShell> withStory = [] {
        std::vector<SRoomShell> all = shells;
        // ---- The story's rooms (StoryWorld.cpp) ----
        for (const SStoryRoom& room : StoryRooms())
            all.push_back({room.name, room.id, room.cells, room.leftWall, room.rightWall});
        return all;
    }();
    return withStory;
}

namespace {

// A floor of a room (the layer "Walls", "Floor" set) and its back walls.
void AddRoomShell(CLevelBuilder& level, const SRoomShell& shell)
{
    const std::string& room = shell.name;
    const int32_t id = shell.id;
    const std::vector<SPoint> corners = CellOutline(shell.cells);
    const SBox floor = BoxOf(corners);
    PlaceSDK::CPlaceSpriteObject* floorObject = level.Sprite(level.Layer("Walls"), "floor-" + room, kObjectsSpr,
                                                             ("floor-" + room).c_str(), 0, floor.x, floor.y, floor.w,
                                                             floor.h);
    level.Bool(floorObject, "Floor", true);
    level.Int(floorObject, "RoomID", id);
    const SPoint top = corners[0], right = corners[1], left = corners[3];
    auto wall = [&](const char* side, const SPoint& from, const SPoint& to) {
        const std::string name = "wall-" + room + "-" + side;
        const SBox box = BoxOf({from, to, {from.x, from.y - kWallHeight}, {to.x, to.y - kWallHeight}});
        PlaceSDK::CPlaceSpriteObject* object =
            level.Sprite(level.Layer("Walls"), name, kObjectsSpr, name.c_str(), 0, box.x, box.y, box.w, box.h);
        level.Bool(object, "Floor", false);
        level.Int(object, "RoomID", id);
        // The wall's face, for clicks above the floor: clockwise on screen.
        level.Outline(level.Layer("WallMasks"), name,
                      {from, {from.x, from.y - kWallHeight}, {to.x, to.y - kWallHeight}, to});
    };
    if (shell.leftWall)
        wall("left", left, top);
    if (shell.rightWall)
        wall("right", top, right);
}

// A door standing in a portal, bottom centre on the cell (cx, cy), with its open picture and
// the cells it blocks while it is shut.
void AddDoor(CLevelBuilder& level, const std::string& name, const std::string& className, int32_t id, float cx,
             float cy, const char* picture, int32_t key, const SCellRect& blocked)
{
    const SPoint foot = CellToWorld(cx, cy);
    PlaceSDK::CPlaceSpriteObject* door =
        level.Object("ObjectsActive", name, className, id, foot.x, foot.y, 80.0f, 150.0f, picture);
    if (key != 0) {
        level.Int(door, "trigger", key);
        // Used (and so open for units) once its key fires.
        level.Int(door, "SetOnTrigger", 0x40);
    }
    PlaceSDK::CPlaceSpriteObject* open = level.Object("ObjectsOn", name, "", 0, foot.x, foot.y, 80.0f, 150.0f,
                                                      (std::string(picture) + "-open").c_str());
    (void)open;
    level.Outline(level.Layer("ObjectBlock"), name, CellOutline(blocked));
}

// A sliding door of two leaves ("slide-leaf-a") in a wall running in the cell's x direction,
// its foot in the middle of the cell point (cx, cy): its line (the first two points of its
// "ObjMasks" outline) runs from the first leaf's top-left to two leaf widths further along
// the wall, so that shut the leaves stand side by side and open each has slid one leaf
// width outward. The class and the leaf's picture are those of a plain sliding door unless
// given.
void AddSlideDoor(CLevelBuilder& level, const std::string& name, int32_t id, float cx, float cy, int32_t key,
                  const SCellRect& blocked, const char* className = "HotelObjects::CHotelSlideDoor",
                  const char* leaf = "slide-leaf-a")
{
    const SPoint foot = CellToWorld(cx, cy);
    PlaceSDK::CPlaceSpriteObject* door =
        level.Object("ObjectsActive", name, className, id, foot.x, foot.y + 20.0f, 80.0f, 170.0f, leaf);
    if (key != 0) {
        level.Int(door, "trigger", key);
        level.Int(door, "SetOnTrigger", 0x40);
    }
    const SPoint start{foot.x - 40.0f, foot.y - 170.0f};
    const SPoint end{foot.x + 40.0f, foot.y - 130.0f};
    level.Outline(level.Layer("ObjMasks"), name, {start, end, {end.x, end.y + 150.0f}, {start.x, start.y + 150.0f}});
    level.Outline(level.Layer("ObjectBlock"), name, CellOutline(blocked));
}

// An object with its use area: an area of the layer "Location" of the same name, with its
// control points at the given cells.
void AddLocation(CLevelBuilder& level, const std::string& name, const std::vector<SPoint>& cells)
{
    const SPoint first = CellCentre(cells[0].x, cells[0].y);
    PlaceSDK::CPlaceSpriteObject* area =
        level.Area(level.Layer("Location"), name, first.x - 24.0f, first.y - 12.0f, 48.0f, 24.0f);
    for (size_t i = 0; i < cells.size(); ++i) {
        const SPoint point = CellCentre(cells[i].x, cells[i].y);
        const std::string property = i == 0 ? "Control" : "Control" + std::to_string(i);
        level.WorldControlPoint(area, property.c_str(), point.x, point.y);
    }
}

// The object puzzles (a floor button, a statue, a sword holder with two of its three swords
// lying about), the security terminal and the loft's turntable with a record in the lobby.
void AddPuzzlesAndDevices(CLevelBuilder& level)
{
    using namespace HotelIds;
    auto at = [](float cx, float cy) { return CellCentre(cx, cy); };
    SPoint p = at(124, 128);
    level.Object("ObjectsActive", "floor-button", "HotelObjects::CHotelFloorButton", kFloorButton, p.x, p.y + 8.0f,
                 64.0f, 32.0f, "floor-button");
    AddLocation(level, "floor-button", {{124, 128}});
    p = at(140, 122);
    level.Int(level.Object("ObjectsActive", "statue", "HotelObjects::CHotelStatueButton", kStatue, p.x, p.y, 64.0f,
                           128.0f, "statue"),
              "CorrectFrame", 2);
    AddLocation(level, "statue", {{140, 124}});
    p = at(150, 126);
    PlaceSDK::CPlaceSpriteObject* holder = level.Object("ObjectsActive", "sword-holder",
                                                        "HotelObjects::CHotelSwordButton", kSwordHolder, p.x, p.y,
                                                        48.0f, 112.0f, "sword-holder");
    level.Int(holder, "FirstID", kFirstSword);
    level.Int(holder, "LastID", kLastSword);
    level.Int(holder, "CorrectID", kFirstSword + 1);
    AddLocation(level, "sword-holder", {{150, 128}});
    // The second sword lies in the corridor clear of the first view's bottom right corner, where
    // the pause button would cover it.
    for (const int32_t sword : {kFirstSword, kFirstSword + 1}) {
        p = at(sword == kFirstSword ? 138.0f : 154.0f, sword == kFirstSword ? 138.0f : 132.0f);
        level.Int(level.Object("ObjectsActive", "sword-" + std::to_string(sword - kFirstSword + 1),
                               "HotelObjects::CInventoryItem", sword, p.x, p.y, 64.0f, 24.0f, "sword"),
                  "InventoryType", 1);
    }
    p = at(155, 126);
    level.String(level.Object("ObjectsActive", "terminal", "HotelObjects::CHotelSecurityTerminal", kSecurityTerminal,
                              p.x, p.y, 80.0f, 96.0f, "terminal"),
                 "ErrorMessage", "TERMINAL_NO_TAPE");
    AddLocation(level, "terminal", {{155, 128}});
    // The security card on the lobby's floor: a card item (InventoryType 4). The guests look it
    // over as they pick it up (its pick-up quest's message); carried to the terminal, it plays its
    // own recorded message (its id's video lines) and is kept as a readable paper afterwards.
    p = at(132, 129);
    PlaceSDK::CPlaceSpriteObject* card =
        level.Object("ObjectsActive", "security-card", "HotelObjects::CInventoryItem", kSecurityCard, p.x, p.y,
                     40.0f, 24.0f, ("story-item-" + std::to_string(int(EStoryShape::Card))).c_str());
    level.Int(card, "InventoryType", 4);
    level.Bool(card, "Card", true);
    AddLocation(level, "security-card", {{132, 131}});
    // The turntable's deck, the picture the player clicks and uses records on (the use sends
    // the unit on to the station); the station itself is never drawn or clicked. Its dancers
    // stand in front of it. The deck keeps its state (0x200): a use does not use it up, so
    // every record can be put on in its turn, each one its own way of the turntable's quest.
    p = at(182, 124);
    PlaceSDK::CPlaceSpriteObject* deck = level.Object("ObjectsActive", "turntable-stand",
                                                      "HotelObjects::CGameActivePlaceObject", kTurntableDeck, p.x,
                                                      p.y, 96.0f, 64.0f, "turntable");
    level.Int(deck, "ResetOnPostCreate", 0x1);
    level.Int(deck, "SetOnPostCreate", 0x200);
    AddLocation(level, "turntable-stand", {{182, 126}});
    SStationSpec turntable;
    turntable.name = "turntable";
    turntable.className = "HotelObjects::CHotelTurntableStation";
    turntable.id = kTurntable;
    turntable.cell = {182, 124};
    turntable.need = 2;
    turntable.places = {{180, 127}, {183, 128}};
    level.String(AddStation(level, turntable), "Subscene", "disco");
    level.subScenes.push_back("disco");
    p = at(128, 140);
    PlaceSDK::CPlaceSpriteObject* record = level.Object("ObjectsActive", "record-2", "HotelObjects::CInventoryItem",
                                                        kFirstRecord + 1, p.x, p.y, 40.0f, 40.0f, "record");
    level.Int(record, "InventoryType", 1);
    level.String(record, "TrackName", RecordTrackName(kFirstRecord + 1).c_str());
}

// The loft's TV corner, the receptionist behind the desk and the kitchen's broken booth.
void AddLoungeAndStaff(CLevelBuilder& level)
{
    using namespace HotelIds;
    auto at = [](float cx, float cy) { return CellCentre(cx, cy); };
    // A TV on its cabinet in the loft and the sofa facing it, its back to the room: a click on
    // the sofa goes on to the TV, or to the TV's switch beside it once that works.
    SPoint p = at(178, 133);
    PlaceSDK::CPlaceSpriteObject* tv =
        level.Object("ObjectsActive", "tv", "HotelObjects::CGameActivePlaceObject", kTV, p.x, p.y, 80.0f, 96.0f, "tv");
    level.Int(tv, "ResetOnPostCreate", 0x1);
    AddLocation(level, "tv", {{179, 135}});
    p = at(178, 137);
    PlaceSDK::CPlaceSpriteObject* tvSwitch = level.Object("ObjectsActive", "tv-switch",
                                                          "HotelObjects::CGameActivePlaceObject", kTVSwitch, p.x,
                                                          p.y, 40.0f, 56.0f, "tv-switch");
    level.Int(tvSwitch, "trigger", kKitchenKey);
    level.Int(tvSwitch, "ResetOnTrigger", 0x1);
    AddLocation(level, "tv-switch", {{179, 137}});
    p = at(182, 134);
    PlaceSDK::CPlaceSpriteObject* sofa =
        level.Object("ObjectsActive", "tv-sofa", "HotelObjects::CHotelTVSofa", kTVSofa, p.x, p.y, 130.0f, 80.0f,
                     "tv-sofa");
    level.Int(sofa, "ResetOnPostCreate", 0x1);
    // The receptionist behind the desk: the speaker of the talk scripts' lines.
    p = at(135, 124);
    level.Object("ObjectsActive", "receptionist", "HotelObjects::CHotelActorObject", kReceptionist, p.x, p.y, 50.0f,
                 110.0f, "receptionist");
    // A broken booth in the kitchen: the player cannot use it, a script can still send a unit
    // through it up to the loft.
    p = at(169, 141);
    PlaceSDK::CPlaceSpriteObject* booth = level.Object("ObjectsActive", "broken-booth",
                                                       "HotelObjects::CHotelInactiveTeleport", kBrokenBooth, p.x, p.y,
                                                       70.0f, 150.0f, "broken-booth");
    level.String(booth, "AskMessage", "BOOTH_ASK");
    AddLocation(level, "broken-booth", {{168, 143}, {185, 130}});
}

} // namespace

namespace {

// The hotel's pieces (HotelPart) into the builder, in the file's order.
void BuildHotel(CLevelBuilder& level, unsigned parts)
{
    using namespace HotelIds;
    auto has = [parts](HotelPart part) { return (parts & unsigned(part)) != 0; };

    // Drawn around the hotel: the night behind, the snow field under it, drifts and lamps in
    // front.
    const SBox hotel = BoxOf({CellToWorld(92, 90), CellToWorld(200, 90), CellToWorld(200, 262), CellToWorld(92, 262)});
    if (has(HotelPart::Scenery)) {
        level.Sprite(level.Layer("Background"), "night", kObjectsSpr, "night", 0, 0.0f, 0.0f, 1024.0f, 768.0f);
        // The hotel with the story's yard and wing (StoryWorld.cpp).
        level.Sprite(level.Layer("SnowGround"), "snow-field", kObjectsSpr, "snow-field", 0, hotel.x, hotel.y, hotel.w,
                     hotel.h);
        for (int i = 0; i < 3; ++i) {
            const SPoint at = CellToWorld(130.0f + 18.0f * float(i), 160.0f - 4.0f * float(i));
            level.Sprite(level.Layer("Edge"), "drift-" + std::to_string(i + 1), kObjectsSpr, "drift", 0, at.x - 120.0f,
                         at.y - 40.0f, 240.0f, 80.0f);
        }
        for (const SPoint& cell : {SPoint{126, 126}, SPoint{160, 130}, SPoint{130, 106}}) {
            const SPoint at = CellCentre(cell.x, cell.y);
            level.Sprite(level.Layer("Lights"), "lamp-" + std::to_string(int(cell.x)), kObjectsSpr, "glow", 0,
                         at.x - 90.0f, at.y - 150.0f, 180.0f, 180.0f);
        }
    }

    // Rooms, their floors and walls, the portals between them.
    level.Room("lobby", kLobby, kLobbyCells, true);
    level.Room("corridor", kCorridor, kCorridorCells, true);
    PlaceSDK::CPlaceSplineObject* kitchen = level.Room("kitchen", kKitchen, kKitchenCells, false);
    level.Int(kitchen, "trigger", kKitchenKey);
    PlaceSDK::CPlaceSplineObject* library = level.Room("library", kLibrary, kLibraryCells, false);
    level.Int(library, "trigger", kLibraryKey);
    level.Bool(library, "InnerRoom", true);
    level.Room("loft", kLoft, kLoftCells, true);
    if (has(HotelPart::Scenery)) {
        level.Outline(level.Layer("RoomSnowMasks"), "lobby", CellOutline({118, 118, 146, 146}));
        AddSnowMasks(level);
        for (const SRoomShell& shell : HotelShells())
            AddRoomShell(level, shell);
    }
    level.Portal("portal-lobby-corridor", {142, 128, 146, 136}, 0, 0, 144, 128, 144, 136);
    level.Portal("portal-corridor-kitchen", {158, 136, 164, 140}, kKitchenDoor, 0, 158, 138, 164, 138);
    level.Portal("portal-lobby-library", {128, 118, 136, 122}, kLibraryDoor, 0, 128, 120, 136, 120);
    level.Portal("portal-corridor-loft", {170, 128, 174, 136}, kLoftHatch, kLift, 172, 128, 172, 136);

    // Doors: the kitchen (the restaurant's) slides open with its own sounds once the bell's
    // key has fired.
    AddSlideDoor(level, "kitchen-door", kKitchenDoor, 161, 138, kKitchenKey, {158, 137, 164, 139},
                 "HotelObjects::CHotelSlideDoorRestaurant", "china-leaf-a");
    AddSlideDoor(level, "library-door", kLibraryDoor, 132, 120, kLibraryKey, {128, 119, 136, 121});
    AddDoor(level, "loft-hatch", "HotelObjects::CHotelBaseDoor", kLoftHatch, 172, 132, "door-b", 0,
            {171, 128, 173, 136});

    // Furniture.
    auto at = [](float cx, float cy) { return CellCentre(cx, cy); };
    SPoint p;
    if (has(HotelPart::Furniture)) {
        p = at(124, 138);
        level.Object("Objects", "sofa", "", 0, p.x, p.y, 150.0f, 90.0f, "sofa");
        p = at(136, 126);
        PlaceSDK::CPlaceSpriteObject* reception =
            level.Object("Objects", "reception", "HotelObjects::CGameActivePlaceObject", kReception, p.x, p.y, 170.0f,
                         100.0f, "reception");
        level.Int(reception, "ResetOnPostCreate", 0x1);
        level.Outline(level.Layer("ObjMasks"), "reception",
                      {{p.x - 80, p.y - 60}, {p.x, p.y - 95}, {p.x + 80, p.y - 60}, {p.x + 80, p.y}, {p.x - 80, p.y}});
        AddLocation(level, "reception", {{137, 130}});
        level.Outline(level.Layer("Block"), "reception-block", CellOutline({134, 124, 139, 128}));
        level.Bool(level.Outline(level.Layer("Block"), "reception-block-fill", CellOutline({135, 125, 138, 127})),
                   "Fill", true);
        // The lever that opens the library: used, it fades into its thrown picture and fires the
        // library's key.
        p = at(129, 124);
        PlaceSDK::CPlaceSpriteObject* lever =
            level.Object("ObjectsActive", "library-lever", "HotelObjects::CHotelBaseSwitchObject", kLibraryLever, p.x,
                         p.y, 48.0f, 80.0f, "lever");
        level.Int(lever, "ResetOnPostCreate", 0x1);
        level.Int(lever, "ownedtrigger", kLibraryKey);
        level.Object("ObjectsOn", "library-lever", "", 0, p.x, p.y, 48.0f, 80.0f, "lever-on");
        AddLocation(level, "library-lever", {{130, 126}});
        // The old library's bookshelf (scenery nobody clicks): its reading lamp comes on with
        // the library's key.
        p = at(128, 104);
        PlaceSDK::CPlaceSpriteObject* bookshelf =
            level.Object("ObjectsActive", "bookshelf", "HotelObjects::CHotelSimpleObject", kBookshelf, p.x, p.y,
                         120.0f, 160.0f, "bookshelf");
        level.Int(bookshelf, "trigger", kLibraryKey);
        level.Int(bookshelf, "SetOnTrigger", 0x40);
        level.Object("ObjectsOn", "bookshelf", "", 0, p.x, p.y, 120.0f, 160.0f, "bookshelf-on");
        p = at(168, 150);
        level.Object("Objects", "stove", "", 0, p.x, p.y, 110.0f, 110.0f, "stove");
    }
    // The stations and the points of interest (Stations.cpp).
    if (has(HotelPart::Stations))
        AddHotelStations(level);

    if (has(HotelPart::Furniture)) {

        // Where the camera may go, what the hotel sounds like.
        PlaceSDK::CPlaceSpriteObject* view =
            level.Object("ScrollObjects", "hotel-view", "HotelObjects::CHotelScrollObject", kHotelView,
                         hotel.x + hotel.w / 2, hotel.y + hotel.h, hotel.w, hotel.h);
        (void)view;
        const struct
        {
            const char* name;
            const char* sample;
            SPoint cell;
        } sounds[] = {{"wind-lobby", "wind", {122, 122}},
                      {"wind-corridor", "wind", {170, 128}},
                      {"clock-library", "clock", {140, 102}}};
        for (int i = 0; i < 3; ++i) {
            p = at(sounds[i].cell.x, sounds[i].cell.y);
            PlaceSDK::CPlaceSpriteObject* sound =
                level.Object("AmbientSounds", sounds[i].name, "HotelObjects::CHotelAmbientSound",
                             kFirstAmbientSound + i, p.x, p.y, 32.0f, 32.0f);
            level.String(sound, "AmbientSample", sounds[i].sample);
            level.Float(sound, "AmbientRadius", 700.0f);
            level.Float(sound, "AmbientVolume", 80.0f);
        }

        // Display spots of collectibles (hidden until collected).
        for (const char* name : {"butterfly-1", "butterfly-2", "butterfly-10"}) {
            const std::string text(name);
            const float index = float(text.back() - '0');
            p = at(124.0f + index, 121.0f);
            PlaceSDK::CPlaceSpriteObject* spot =
                level.Object("AchievAnim", name, "", 0, p.x, p.y - 80.0f, 40.0f, 32.0f, "butterfly", kLobby);
            level.Int(spot, "AchievType", 1);
        }
        p = at(140, 140);
        level.Int(level.Object("AchievAnim", "bone-1", "", 0, p.x, p.y, 48.0f, 24.0f, "bone"), "AchievType", 0);

        // What units use and pick up.
        p = at(137, 125);
        PlaceSDK::CPlaceSpriteObject* bell =
            level.Object("ObjectsActive", "bell", "HotelObjects::CGameActivePlaceObject", kBell, p.x, p.y - 70.0f,
                         32.0f, 28.0f, "bell");
        level.Int(bell, "ResetOnPostCreate", 0x1);
        level.Int(bell, "ownedtrigger", kKitchenKey);
        AddLocation(level, "bell", {{137, 130}});
        // A bag of crisps on the desk: a need item of the eat need, which sends a guest who is
        // full to the kitchen's snack station.
        p = at(133, 125);
        PlaceSDK::CPlaceSpriteObject* crisps = level.Object("ObjectsActive", "crisps", "HotelObjects::CInventoryItem",
                                                            kCrisps, p.x, p.y - 70.0f, 40.0f, 40.0f, "crisps");
        level.Int(crisps, "InventoryType", 5);
        level.Int(crisps, "Need", 0);
        level.Int(crisps, "ParentID", kSnackStation);
        AddLocation(level, "crisps", {{133, 130}});
        p = at(161, 153);
        PlaceSDK::CPlaceSpriteObject* key = level.Object("ObjectsActive", "brass-key", "HotelObjects::CInventoryItem",
                                                         kKey, p.x, p.y, 45.0f, 45.0f, "key");
        level.Int(key, "InventoryType", 1);
        p = at(132, 141);
        level.Int(
            level.Object("ObjectsActive", "bone-rug", "HotelObjects::CSpecialItem", 0, p.x, p.y, 48.0f, 24.0f, "bone"),
            "SpecialType", 0);
        // A butterfly resting in the lobby, where the guests can reach it from the start (the old
        // library behind the lever opens only in chapter 5).
        p = at(137, 139);
        level.Int(level.Object("ObjectsActive", "butterfly-lobby", "HotelObjects::CSpecialItem", 0, p.x, p.y - 40.0f,
                               40.0f, 32.0f, "butterfly"),
                  "SpecialType", 1);
        p = at(168, 131);
        PlaceSDK::CPlaceSpriteObject* lift = level.Object("ObjectsActive", "lift", "HotelObjects::CHotelTeleport",
                                                          kLift, p.x, p.y, 90.0f, 170.0f, "lift");
        level.Int(lift, "UnitMask", 3);
        level.String(lift, "ErrorMessage", "LIFT_REFUSED");
        level.String(lift, "AskMessage", "LIFT_ASK_UP");
        level.String(lift, "AskMessage2", "LIFT_ASK_DOWN");
        AddLocation(level, "lift", {{167, 132}, {178, 129}});
        // The stove's glow lights up by the bell's key (hidden until then; it has no sub-scene, so
        // its use finishes at once and its owned-trigger mask shows it).
        p = at(168, 150);
        PlaceSDK::CPlaceSpriteObject* glow =
            level.Object("ObjectsActive", "stove-glow", "HotelObjects::CHotelTriggeredObject", kStoveGlow, p.x,
                         p.y - 40.0f, 60.0f, 60.0f, "glow");
        level.Int(glow, "trigger", kKitchenKey);
        level.Bool(glow, "FadeAlpha", true);
        level.Int(glow, "ResetOnPostCreate", 0x4);
        level.Int(glow, "SetOnOwnedTrigger", 0x4);
        // A key under the cushion: using the cushion (the pick-up master) fires its owned key, which
        // picks up the key beside it (the slave, not clickable itself).
        p = at(141, 134);
        PlaceSDK::CPlaceSpriteObject* cushion =
            level.Object("ObjectsActive", "cushion", "HotelObjects::CHotelPickupMasterObject", kCushion, p.x, p.y,
                         70.0f, 40.0f, "cushion");
        level.Int(cushion, "ownedtrigger", kCushionKey);
        AddLocation(level, "cushion", {{141, 136}});
        p = at(142, 136);
        PlaceSDK::CPlaceSpriteObject* spare =
            level.Object("ObjectsActive", "spare-key", "HotelObjects::CHotelPickupSlaveObject", kSpareKey, p.x, p.y,
                         30.0f, 30.0f, "key");
        level.Int(spare, "trigger", kCushionKey);
        level.Int(spare, "InventoryType", 1);
    }
    if (has(HotelPart::Puzzles))
        AddPuzzlesAndDevices(level);
    if (has(HotelPart::Lounge))
        AddLoungeAndStaff(level);
    // ---- The story's yard, outbuildings and wing (StoryWorld.cpp) ----
    if (has(HotelPart::StoryWays) || has(HotelPart::StoryObjects))
        AddStoryWorld(
            level, SStoryPieces{has(HotelPart::StoryWays), has(HotelPart::StoryObjects), has(HotelPart::StorySample)});
    // ---- The tutorial's points, sparkles and snack table (TutorialWorld.cpp) ----
    if (has(HotelPart::Tutorial))
        AddTutorialWorld(level);
    // ---- Objects that play a sub-scene of their own (ObjectScenes.cpp) ----
    if (has(HotelPart::Scenes))
        AddObjectScenes(level);
    if (has(HotelPart::Tutorial)) {
        p = at(126, 130);
        level.Object("Tutorial", "tutorial-spot", "HotelObjects::CHotelTutorialPoint", kTutorialSpot, p.x, p.y, 64.0f,
                     32.0f);
    }

    if (has(HotelPart::Furniture)) {

        // The library's roof, over it until the library is entered.
        const SBox libraryBox = BoxOf(CellOutline(kLibraryCells));
        PlaceSDK::CPlaceSpriteObject* roof =
            level.Sprite(level.Layer("RoofParts"), "roof-library", kObjectsSpr, "roof-library", 0, libraryBox.x,
                         libraryBox.y - kWallHeight, libraryBox.w, libraryBox.h + kWallHeight);
        // It fades away when the library's key opens the room.
        level.Int(roof, "trigger", kLibraryKey);

        // The paths items fly along; the stranger's walking area. (No "BackVisible" area: the
        // opaque snow field lies over the night wherever the view may go.)
        auto path = [&](const char* name, std::vector<SPoint> points) {
            PlaceSDK::CPlaceSplineObject* spline = level.Outline(level.Layer("Splines"), name, points);
            spline->GetPath().SetClosed(false);
        };
        path("FlySourceToDest", {{0, 0}, {300, -200}, {600, 0}});
        // Two segments each: a flight's first phase runs along the first, its second along the
        // second, and the middle point is where it passes the screen centre.
        path("FlyCombined", {{0, 0}, {250, -260}, {600, 0}});
        path("FlyAchiev", {{0, 0}, {400, -300}});
        // The stranger shows himself in the kitchen while it is still locked.
        p = at(162, 147);
        level.Int(
            level.Area(level.Layer("stranger-character"), "bbox_region", p.x - 200.0f, p.y - 100.0f, 400.0f, 200.0f),
            "RoomID", kKitchen);
    }
    // ---- The collectibles, their display spots and the fireplace (Achievements.cpp) ----
    if (has(HotelPart::Achievements))
        AddHotelAchievements(level);
    if (has(HotelPart::Lounge)) {
        // The kitchen's old booth has a crank beside it: its story row sends the guest who turns
        // it on into the booth. Made last, so that the objects before it keep their places in
        // the level's lists.
        p = at(166, 141);
        PlaceSDK::CPlaceSpriteObject* crank = level.Object("ObjectsActive", "booth-crank",
                                                           "HotelObjects::CGameActivePlaceObject", kBoothCrank, p.x,
                                                           p.y, 48.0f, 64.0f, "booth-crank");
        level.Int(crank, "ResetOnPostCreate", 0x1);
        AddLocation(level, "booth-crank", {{166, 143}});
    }
}

} // namespace

std::vector<uint8_t> HotelLevelPlace(unsigned parts)
{
    CLevelBuilder level;
    BuildHotel(level, parts);
    return level.Bytes();
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> LevelSeeds()
{
    std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds;
    // The hotel a few pieces at a time: small files load many times faster than the whole,
    // and together they hold every kind of object and piece the hotel has.
    const std::pair<const char*, unsigned> pieces[] = {
        {"hotel-rooms", 0u},
        {"hotel-scenery", unsigned(HotelPart::Scenery)},
        {"hotel-furniture", unsigned(HotelPart::Furniture)},
        {"hotel-stations", unsigned(HotelPart::Stations)},
        {"hotel-puzzles", unsigned(HotelPart::Puzzles)},
        {"hotel-lounge", unsigned(HotelPart::Lounge)},
        {"hotel-story-ways", unsigned(HotelPart::StoryWays)},
        {"hotel-story-objects", unsigned(HotelPart::StoryObjects) | unsigned(HotelPart::StorySample)},
        {"hotel-tutorial", unsigned(HotelPart::Tutorial)},
        {"hotel-scenes", unsigned(HotelPart::Scenes)},
        {"hotel-achievements", unsigned(HotelPart::Achievements)},
    };
    for (const auto& [name, parts] : pieces)
        seeds.emplace_back(name, HotelLevelPlace(parts));
    {
        CLevelBuilder level(false);
        level.Layer("PreObjectsLayer");
        level.Layer("PostObjectsLayer");
        seeds.emplace_back("minimal", level.Bytes());
    }
    {
        // Two rooms, a portal with a door and a teleport, and one of each kind of piece.
        CLevelBuilder level;
        level.Room("west", 1, {100, 100, 110, 110}, true);
        level.Int(level.Room("east", 2, {110, 100, 120, 110}, false), "trigger", 5);
        level.Portal("door-way", {108, 102, 112, 108}, 10, 11, 110, 102, 110, 108);
        const SPoint door = CellToWorld(110, 105);
        level.Int(level.Object("ObjectsActive", "door", "HotelObjects::CHotelSlideDoor", 10, door.x, door.y, 80, 150,
                               "door-a"),
                  "trigger", 5);
        level.Outline(level.Layer("ObjectBlock"), "door", CellOutline({109, 104, 111, 106}));
        const SPoint lift = CellToWorld(104, 104);
        PlaceSDK::CPlaceSpriteObject* teleport =
            level.Object("ObjectsActive", "lift", "HotelObjects::CHotelTeleport", 11, lift.x, lift.y, 90, 170, "lift");
        level.String(teleport, "AskMessage", "LIFT_ASK_UP");
        AddLocation(level, "lift", {{104, 106}, {114, 104}});
        const SPoint item = CellToWorld(106, 102);
        level.Int(level.Object("ObjectsActive", "key", "HotelObjects::CInventoryItem", 12, item.x, item.y, 45, 45, "key"),
                  "ParentID", 11);
        level.Int(level.Object("ObjectsActive", "bone", "HotelObjects::CSpecialItem", 0, item.x, item.y, 48, 24, "bone"),
                  "SpecialType", 0);
        level.String(level.Object("AmbientSounds", "wind", "HotelObjects::CHotelAmbientSound", 13, item.x, item.y, 8, 8),
                     "AmbientSample", "wind");
        level.Object("POI", "spot", "HotelObjects::CHotelPOI", 14, item.x, item.y, 48, 24);
        level.Int(level.Object("AchievAnim", "bone-1", "", 0, item.x, item.y, 48, 24, "bone"), "AchievType", 0);
        level.Outline(level.Layer("ObjMasks"), "key", {{item.x - 20, item.y - 40}, {item.x + 20, item.y - 40}, {item.x, item.y}});
        level.Outline(level.Layer("WallMasks"), "face", {{0, 100}, {0, 50}, {50, 50}, {50, 100}});
        level.Sprite(level.Layer("RoofParts"), "roof", kObjectsSpr, "sofa", 0, 0, 0, 40, 40);
        level.Bool(level.Outline(level.Layer("Block"), "block", CellOutline({101, 101, 103, 103})), "Fill", true);
        seeds.emplace_back("rooms", level.Bytes());
    }
    return seeds;
}

std::map<std::string, std::string> LevelGlobalValues()
{
    const SPoint start = CellToWorld(132, 132);
    const std::string x = std::to_string(int(start.x)), y = std::to_string(int(start.y));
    std::map<std::string, std::string> values{
        {"ACTIVE_OBJECT_HINT_VULK_TIME", "6.0"},
        {"INVENTORY_FLY_HEIGHT_FROM_BOTTOM", "120"},
        // Seconds of each of the two phases of an item's flight into the inventory.
        {"FLY_TO_INVENTORY_TIME", "0.6"},
        {"FLY_TO_INVENTORY_TIME_MINIGAME", "1.0"},
        {"UNIT_START_POS_X", x},
        {"UNIT_START_POS_Y", y},
        {"ACTIVE_UNIT_START_POS_X", x},
        {"ACTIVE_UNIT_START_POS_Y", y},
        // The guests start in the middle of a 1024 x 768 view, a little below its centre.
        {"SCREEN_TO_ACTIVE_UNIT_START_POS_X", "512"},
        {"SCREEN_TO_ACTIVE_UNIT_START_POS_Y", "420"},
        {"CHIPS_USE_TIME_NEED_0", "20.0"},
        {"CHIPS_USE_TIME_NEED_1", "25.0"},
        {"CHIPS_USE_TIME_NEED_2", "15.0"},
        {"CHIPS_CHARGE_TIME_NEED_0", "8.0"},
        {"CHIPS_CHARGE_TIME_NEED_1", "10.0"},
        {"CHIPS_CHARGE_TIME_NEED_2", "6.0"},
        {"GAME_UNIT_SPEED", "3.0"},
        {"GAME_UNIT_WALK_FPS", "4.0"},
        {"UNIT_START_PAUSE_MIN", "0.5"},
        {"UNIT_START_PAUSE_MAX", "1.5"},
        {"GAME_UNIT_DOG_LOCATION_OFFSET", "12"},
        {"FIREWOOD_BURN_TIME", "60.0"},
        {"ROOM_EXPAND_WIDTH", "64"},
        {"ROOM_EXPAND_HEIGHT", "160"},
    };
    for (const auto& [name, value] : LevelUpdateGlobalValues())
        values[name] = value;
    for (const auto& [name, value] : UnitDrawGlobalValues())
        values[name] = value;
    for (const auto& [name, value] : PointerGlobalValues())
        values[name] = value;
    // ---- The tutorial's named values (TutorialTexts.cpp) ----
    for (const auto& [name, value] : TutorialGlobalValues())
        values[name] = value;
    // The music, footprints, off-screen arrow and room titles.
    for (const auto& [name, value] : PresentationGlobalValues())
        values[name] = value;
    // ---- The collectibles' flights and the fireworks (Achievements.cpp) ----
    for (const auto& [name, value] : AchievementGlobalValues())
        values[name] = value;
    return values;
}

std::map<std::string, std::string> LevelLocaleStrings()
{
    std::map<std::string, std::string> strings{
        {"LIFT_REFUSED", "The service lift only takes people."},
        {"LIFT_ASK_UP", "Take the service lift up to the loft?"},
        {"LIFT_ASK_DOWN", "Take the lift back down?"},
        {"TERMINAL_NO_TAPE", "The terminal's reader wants a security card."},
        {"BOOTH_ASK", "Squeeze into the old booth?"},
        {"ITEM_18021", "Brass key"},
        {"ITEM_18022", "Reception bell"},
        {"ITEM_18094", "Rusty sword"},
        {"ITEM_18095", "Polished sword"},
        {"ITEM_2014", "Dance record"},
        {"ITEM_18963", "Spare key"},
        {"ITEM_18046", "Bag of crisps"},
        {"ITEM_16109", "Receptionist"},
        {"ITEM_18773", "Booth crank"},
        // The hotel's own things, named by the tip when the pointer is on them.
        {"ITEM_18011", "Kitchen door"},
        {"ITEM_18012", "Library door"},
        {"ITEM_18013", "Loft hatch"},
        {"ITEM_18031", "Service lift"},
        {"ITEM_18041", "Bookshelf"},
        {"ITEM_18042", "Reception desk"},
        {"ITEM_18043", "Armchair"},
        {"ITEM_18044", "Fridge"},
        {"ITEM_18091", "Floor button"},
        {"ITEM_18092", "Statue"},
        {"ITEM_18093", "Sword holder"},
        {"ITEM_18096", "Old sword"},
        {"ITEM_2240", "Security terminal"},
        {"ITEM_18099", "Security card"},
        {"ITEM_18098", "Library lever"},
        {"ITEM_18771", "Sofa"},
        {"ITEM_18772", "Old booth"},
        {"ITEM_18961", "Stove"},
        {"ITEM_18962", "Cushion"},
        {"ITEM_2218", "Snack table"},
        {"ITEM_2219", "TV"},
        {"ITEM_2220", "TV switch"},
        {"ITEM_2250", "Turntable"},
        {"ITEM_2251", "Turntable"},
        {"ROOM_8503", "Lobby"},
        {"ROOM_18501", "Corridor"},
        {"ROOM_18502", "Kitchen"},
        {"ROOM_18503", "Library"},
        {"ROOM_18504", "Loft"},
    };
    for (const auto& [id, text] : UnitDrawLocaleStrings())
        strings[id] = text;
    for (const auto& [id, text] : PointerLocaleStrings())
        strings[id] = text;
    // One more numbered failure text.
    for (const auto& [id, text] : PresentationLocaleStrings())
        strings[id] = text;
    // ---- The story's texts (StoryTexts.cpp) ----
    for (const auto& [id, text] : StoryLocaleStrings())
        strings[id] = text;
    // ---- The tutorial's texts and conversations (TutorialTexts.cpp) ----
    for (const auto& [id, text] : TutorialLocaleStrings())
        strings[id] = text;
    // ---- The tutorial balloon's texts (Achievements.cpp) ----
    for (const auto& [id, text] : AchievementLocaleStrings())
        strings[id] = text;
    return strings;
}

void AddLevelFiles(std::vector<SFile>& files)
{
    files.push_back(SFile{"spr/objects.spr", ObjectsSpr()});
    files.push_back(SFile{"spr/units.spr", UnitsSpr()});
    files.push_back(SFile{"spr/environment.spr", EnvironmentSpr()});
    files.push_back(SFile{"place/level01.place", HotelLevelPlace()});

    // The particle files of the level's resource set, with the emitters the game makes by name.
    // Soft pictures for every layer (Effects.cpp): a layer without one would draw a plain
    // square.
    const VulkGen::Emitter puffs = BreathPuffs();
    auto effects = [](std::vector<std::pair<const char*, VulkGen::Emitter>> named) {
        std::vector<VulkGen::Emitter> emitters;
        for (auto& [name, emitter] : named) {
            emitter.name = name;
            emitters.push_back(emitter);
        }
        return VulkGen::Write(EffectsFile(std::move(emitters)));
    };
    // What marks an object in play (the hints, the tutorial's sparkles, a use's flash): a few
    // soft stars twinkling over the object and rising a little, not a spray.
    VulkGen::File marks = EffectsFile({});
    marks.shapes.push_back(TwinkleShape());
    // The sign under the pointer and the dog's hint run until their owners stop them; a use's
    // flash ("New Emitter") and an object's hint are started and let go, so they emit for a
    // while and end by themselves: the set sweeps an instance once its last star has faded, and
    // the next hint of the object's rhythm starts a fresh one.
    for (const char* name : {"New Emitter", "active-object", "active-object-hint", "dog-hint"}) {
        const bool letGo = std::string(name) == "New Emitter" || std::string(name) == "active-object-hint";
        VulkGen::Emitter twinkle = letGo ? TwinkleBurst() : TwinkleEmitter();
        twinkle.name = name;
        marks.emitters.push_back(twinkle);
    }
    files.push_back(SFile{"vulk/in-game-created.vulk", VulkGen::Write(marks)});
    // The screen's effects: a flash in screen coordinates, and the sign that follows the pointer
    // while it rests on something the player can use (the level places it at the pointer in
    // screen coordinates and stops it when the pointer leaves).
    // The flash is started and let go (a combination made): a burst that ends by itself.
    VulkGen::File screenMarks = EffectsFile({});
    screenMarks.shapes.push_back(TwinkleShape());
    VulkGen::Emitter flash = SparkFlash();
    flash.name = "New Emitter";
    screenMarks.emitters.push_back(flash);
    // A smaller patch of stars than an object's hint: it marks the pointer, not the object.
    VulkGen::Emitter sign = TwinkleEmitter();
    sign.name = "active-object";
    sign.shapeWidth = VulkGen::Curve::Constant(28.0f);
    sign.shapeHeight = VulkGen::Curve::Constant(20.0f);
    screenMarks.emitters.push_back(sign);
    files.push_back(SFile{"vulk/in-game-created-abs.vulk", VulkGen::Write(screenMarks)});
    files.push_back(SFile{"vulk/unit-emitters.vulk", effects({{"breath", puffs}, {"sleep", puffs}})});
    // The objective dialog launches a firework and lets it go: each is a burst that has faded
    // out within three seconds.
    files.push_back(SFile{"vulk/controls-emitters-top.vulk",
                          effects({{"fireworks", Firework(false)}, {"fireworks_2", Firework(true)}})});
}

} // namespace DemoGame
