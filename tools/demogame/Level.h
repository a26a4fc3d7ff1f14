#pragma once
// The level of the data set: "place/level01.place", a small snowed-in hotel, with the sprite
// and particle files it needs, and the builder that the game's tests use to make small levels
// of their own in the same way.
//
// The level's scene file is read by layers: objects are made from "Walls", "Objects",
// "ScrollObjects", "POI", "AmbientSounds", "AchievAnim", "ObjectsActive" and "Tutorial" by the
// full class name in their "class" property; "Location", "ObjMasks", "ObjectsOn",
// "ObjectBlock" and "ObjectBlockOn" hold companions found by the object's name; "Rooms" holds
// the room outlines and, with the property "Portal", the portals; "WallMasks", "RoomSnowMasks",
// "Block", "RoomBlock" and "RoofParts" hold geometry. All of them lie between the boundary
// layers "PreObjectsLayer" and "PostObjectsLayer"; the drawn layers lie before and after.
//
// The world is 5600 x 4000 pixels with an isometric grid of 32 x 16 pixel cells whose origin
// is (-16, -2792); rooms are drawn on whole cells: a cell (cx, cy) has its top corner at
// (16 (cx - cy) + 2784, 8 (cx + cy) - 1400).
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tools/demogame/DemoGame.h"
#include "tools/demogame/PlaceBuilder.h"
#include "tools/soundgen/SoundBankXml.h"

namespace DemoGame {

// ---- The level's music, footprints, off-screen arrow and room titles (LevelPresentation.cpp) ----
inline constexpr int kGameMusicTracks = 3;
// The tracks' sound files and their music entries of the common sound part.
std::vector<SFile> GameMusicFiles();
std::vector<SoundGen::BankEntry> GameMusicEntries();
// Named values and locale strings (also in LevelGlobalValues and LevelLocaleStrings).
std::map<std::string, std::string> PresentationGlobalValues();
std::map<std::string, std::string> PresentationLocaleStrings();

// The layers of a full level file, in file order.
extern const std::vector<std::string> kLevelLayers;

// A rectangle of cells: [x0, x1] x [y0, y1].
struct SCellRect
{
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;
};

// The world pixel of a cell corner.
CPlaceBuilder::SPoint CellToWorld(float cx, float cy);
// The four corners of a cell rectangle in world pixels: top, right, bottom, left (clockwise on
// screen).
std::vector<CPlaceBuilder::SPoint> CellOutline(const SCellRect& cells);

// A level scene file under construction.
class CLevelBuilder : public CPlaceBuilder
{
public:
    // With standardLayers every layer of kLevelLayers is added at once, in order, so that
    // objects can go into any of them; without, the caller adds what it wants (a layer is
    // added at the end on its first use).
    explicit CLevelBuilder(bool standardLayers = true);

    // A scene object standing with its bottom centre at (x, y), size w x h: a sprite object
    // of "spr/objects.spr" when sprite is given, else an area. className (full, with its
    // namespace) goes into "class" unless empty, id into "ID" unless 0, roomId into "RoomID"
    // unless it is -1 (the room then comes from the position).
    PlaceSDK::CPlaceSpriteObject* Object(const char* layer, const std::string& name, const std::string& className,
                                         int32_t id, float x, float y, float w, float h, const char* sprite = nullptr,
                                         int32_t roomId = -1);
    // A room of the layer "Rooms" over the cells, with its id and "Active".
    PlaceSDK::CPlaceSplineObject* Room(const std::string& name, int32_t id, const SCellRect& cells, bool active);
    // A portal over the cells (it must reach into both rooms), with its door and teleport ids
    // (0: none) and its threshold line from the first corner to the second (cell points).
    PlaceSDK::CPlaceSplineObject* Portal(const std::string& name, const SCellRect& cells, int32_t doorId,
                                         int32_t teleportId, float lineX0, float lineY0, float lineX1, float lineY1);

    // The file with a scene of the sub-scenes "main" and "stranger-character" and those of
    // subScenes (empty ones, played by the objects that name them), then the animated ones.
    std::vector<uint8_t> Bytes();

    std::vector<std::string> subScenes;

    // ---- Sub-scenes that animate the level's objects ----
    // A float property of a sprite object ("Frame", "Opacity", "Angle", ...) keyed at scene
    // times; the level's scene runs 5 scene units a second.
    struct SKeyedProperty
    {
        PlaceSDK::CPlaceSpriteObject* object = nullptr;
        std::string property;
        std::vector<std::pair<double, float>> keys;
    };
    struct SAnimatedSubScene
    {
        std::string name;
        // In scene units: the object that plays it plays it for length / 5 seconds.
        double length = 10.0;
        std::vector<SKeyedProperty> properties;
    };
    std::vector<SAnimatedSubScene> animatedSubScenes;
};

// The files of the level: "place/level01.place", "spr/objects.spr", "spr/units.spr",
// "spr/environment.spr" and the four particle files the level's resource set loads.
void AddLevelFiles(std::vector<SFile>& files);
// The pieces of the hotel: its rooms, portals and doors are in every file; the others can be
// left out (the seeds of the level's load hold a few pieces each).
enum class HotelPart : unsigned
{
    // What is drawn around and under the hotel; the rooms' floors, walls and snow.
    Scenery = 1 << 0,
    // The furniture, what units use and pick up, the roofs, the paths, the stranger's area.
    Furniture = 1 << 1,
    // The stations and points of interest (Stations.cpp).
    Stations = 1 << 2,
    // The puzzles and devices.
    Puzzles = 1 << 3,
    // The lounge and the staff.
    Lounge = 1 << 4,
    // The story's rooms and the ways and doors between them (StoryWorld.cpp).
    StoryWays = 1 << 5,
    // The story's objects.
    StoryObjects = 1 << 6,
    // With StoryObjects: only a sample of them (SStoryPieces::sample).
    StorySample = 1 << 7,
    // The tutorial's points and sparkles (TutorialWorld.cpp).
    Tutorial = 1 << 8,
    // Objects that play a sub-scene of their own (ObjectScenes.cpp).
    Scenes = 1 << 9,
    // The collectibles and their display spots (Achievements.cpp).
    Achievements = 1 << 10,
};
// Every piece, every object of the story.
inline constexpr unsigned kWholeHotel = ~unsigned(HotelPart::StorySample);
// The hotel's scene file alone, with the pieces `parts` names (HotelPart bits).
std::vector<uint8_t> HotelLevelPlace(unsigned parts = kWholeHotel);
// The picture sprites of the level ("spr/objects.spr").
std::vector<uint8_t> ObjectsSpr();
// "spr/units.spr" ("shadow", "footmark") and "spr/environment.spr" (falling snow).
std::vector<uint8_t> UnitsSpr();
std::vector<uint8_t> EnvironmentSpr();

// The seed corpus of the fuzz target of the level's load: the hotel a few pieces at a time
// (HotelPart), the smallest level that loads, and a small level with one object or piece of
// each kind the load reads.
std::vector<std::pair<std::string, std::vector<uint8_t>>> LevelSeeds();

// The named values of "xml/global.xml" the level reads, with their values in the data set.
std::map<std::string, std::string> LevelGlobalValues();
// Those of them the level's update, camera and services read (also in LevelGlobalValues).
std::map<std::string, std::string> LevelUpdateGlobalValues();
// The locale strings the level's objects name ("id" to text).
std::map<std::string, std::string> LevelLocaleStrings();
// The named values and locale strings of the level's pointer input (also in LevelGlobalValues
// and LevelLocaleStrings).
std::map<std::string, std::string> PointerGlobalValues();
std::map<std::string, std::string> PointerLocaleStrings();
// The named values and locale strings that the units read by themselves.
std::map<std::string, std::string> UnitGlobalValues();
std::map<std::string, std::string> UnitLocaleStrings();
// The named values the level's drawing reads (LevelDrawValues.cpp).
std::map<std::string, std::string> LevelDrawGlobalValues();
// The named values of the units' commands and patterns (CommandValues.cpp).
std::map<std::string, std::string> CommandGlobalValues();

// The hotel's rooms, in cells.
namespace HotelCells {
inline constexpr SCellRect kLobby{120, 120, 144, 144};
inline constexpr SCellRect kCorridor{144, 126, 172, 138};
inline constexpr SCellRect kKitchen{152, 138, 172, 156};
inline constexpr SCellRect kLibrary{120, 100, 144, 120};
inline constexpr SCellRect kLoft{172, 120, 188, 138};
// How high the back walls rise above the floor, in pixels.
inline constexpr float kWallHeight = 150.0f;
} // namespace HotelCells

// One room of the hotel with its floor picture "floor-<name>" and its back walls
// "wall-<name>-left" (from the left corner up to the top one) and "wall-<name>-right" (from
// the top corner to the right one), where the room has them.
struct SRoomShell
{
    std::string name;
    int32_t id = 0;
    SCellRect cells;
    bool leftWall = false;
    bool rightWall = false;
};
const std::vector<SRoomShell>& HotelShells();

// Ids of the hotel, kept clear of the ids the game's code gives a role (they are all within
// 18001 .. 18999, rooms 8503 and 18501 ..).
namespace HotelIds {
inline constexpr int32_t kLobby = 8503;
inline constexpr int32_t kCorridor = 18501;
inline constexpr int32_t kKitchen = 18502;
inline constexpr int32_t kLibrary = 18503;
inline constexpr int32_t kLoft = 18504;
inline constexpr int32_t kKitchenDoor = 18011;
inline constexpr int32_t kLibraryDoor = 18012;
inline constexpr int32_t kLoftHatch = 18013;
inline constexpr int32_t kKey = 18021;
inline constexpr int32_t kBell = 18022;
inline constexpr int32_t kLift = 18031;
inline constexpr int32_t kBookshelf = 18041;
inline constexpr int32_t kReception = 18042;
inline constexpr int32_t kArmchair = 18043;
inline constexpr int32_t kFridge = 18044;
// The snack the guests may have once a meal has filled them: a bag of crisps (a need item of
// the eat need) lying on the reception desk, and the station it sends the guest to, an
// inactive chips station in the kitchen (the guest eats where it stands; nobody clicks it).
inline constexpr int32_t kSnackStation = 18045;
inline constexpr int32_t kCrisps = 18046;
inline constexpr int32_t kHotelView = 18051;
inline constexpr int32_t kFirstPOI = 18061;
inline constexpr int32_t kFirstAmbientSound = 18071;
inline constexpr int32_t kTutorialSpot = 18081;
// The lever in the lobby that opens the library (its door, its room and its roof).
inline constexpr int32_t kLibraryLever = 18098;
// The object puzzles and devices: a floor button, a statue, a sword holder with its swords,
// the security terminal; the turntable (2250) and its records (2013 ..) keep the ids the
// game gives them.
inline constexpr int32_t kFloorButton = 18091;
inline constexpr int32_t kStatue = 18092;
inline constexpr int32_t kSwordHolder = 18093;
inline constexpr int32_t kFirstSword = 18094;
inline constexpr int32_t kLastSword = 18096;
// The security terminal takes the id the game gives a card's target (2240): the pointer lets a
// card item (InventoryType 4) go onto nothing else. The security card lies in the lobby; its
// message's id is the card's id.
inline constexpr int32_t kSecurityTerminal = 2240;
inline constexpr int32_t kSecurityCard = 18099;
inline constexpr int32_t kTurntable = 2250;
inline constexpr int32_t kFirstRecord = 2013;
inline constexpr int32_t kLastRecord = 2016;
// Each record plays its own disco track: "disco1" for the first up to "disco4" for the last.
inline std::string RecordTrackName(int32_t record) { return "disco" + std::to_string(record - kFirstRecord + 1); }
// The keys the lobby's own objects fire once their story rows (chapter 5) accept their use: the
// bell opens the kitchen, the lever the old library.
inline constexpr int32_t kKitchenKey = 90001;
inline constexpr int32_t kLibraryKey = 90003;
// The stove's glow (a triggered object) and the cushion with the spare key (a pick-up pair).
inline constexpr int32_t kStoveGlow = 18961;
inline constexpr int32_t kCushion = 18962;
inline constexpr int32_t kSpareKey = 18963;
inline constexpr int32_t kCushionKey = 90961;
// The loft's TV corner: the sofa hands its click on to the TV (2219) or, once the bell's key
// has made it work, to the TV's switch (2220). The receptionist behind the desk is the actor
// of the talk scripts (16109); a broken booth joins the kitchen and the loft for scripted
// trips only; the turntable's deck (2251) is what the player uses a record on. The game gives
// 2219, 2220, 16109 and 2251 their roles.
inline constexpr int32_t kTVSofa = 18771;
inline constexpr int32_t kTV = 2219;
inline constexpr int32_t kTVSwitch = 2220;
inline constexpr int32_t kReceptionist = 16109;
inline constexpr int32_t kBrokenBooth = 18772;
inline constexpr int32_t kBoothCrank = 18773;
inline constexpr int32_t kTurntableDeck = 2251;
} // namespace HotelIds

} // namespace DemoGame
