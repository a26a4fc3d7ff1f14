#pragma once
// The story's part of the demo hotel: the yard in front of the lobby with the car, the guard
// lodge, the transformer booth and the garage, and the hotel's wing behind the main door (hall,
// kitchen, warehouse, generator room, library, staff corridor, laundry, staff lounge, washroom,
// director's office, left wing, security room, conference room, expo hall and workshop). Each
// room beyond the lobby opens by a trigger key the story fires; the objects and items the
// story's quests name stand in them, each drawn as what it is (the tip names it).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/demogame/Level.h"

namespace DemoGame {

class CSprBuilder;
class CCanvas;

// A room of the story: its floor picture is "floor-<name>".
struct SStoryRoom
{
    const char* name;
    int32_t id;
    SCellRect cells;
    // 0: open from the start; else the trigger key that makes it active.
    int32_t key;
    const char* title;
    // Back walls (as SRoomShell).
    bool leftWall;
    bool rightWall;
};
const std::vector<SStoryRoom>& StoryRooms();

// A way between two story rooms (or a story room and the lobby): a door that the key opens,
// or an open passage (key 0).
struct SStoryLink
{
    int32_t roomA;
    int32_t roomB;
    int32_t doorId;
    int32_t key;
};
const std::vector<SStoryLink>& StoryLinks();

// What an object of the story is in the level.
enum class EStoryRole
{
    // A use target: an active object, clickable (ResetOnPostCreate 1).
    Use,
    // A use target that shows (and can be clicked) only once its key fires.
    HiddenUse,
    // A use target that several quests use in turn (a chest of three locks, a machine taking
    // its parts one by one): it keeps its state (SetOnPostCreate 0x200), so a use leaves it
    // clickable for the next one instead of marking it used.
    MultiUse,
    // An item lying about (CInventoryItem).
    Item,
    // An item lying about that two quests take: using it only takes it out of the character's
    // hands, it stays in the inventory for the second (InventoryType 2).
    KeptItem,
    // An item that appears by its trigger key (hidden until then) and can then be picked up.
    HiddenItem,
    // An item that flies to the inventory when its trigger key fires (pick-up slave).
    Slave,
    // A paper (InventoryType 101, readable; 100 opens a puzzle).
    Paper,
    PuzzlePaper,
    // An item lying about whose use opens its puzzle (a bare-hand use quest waits for it) and
    // that the puzzle's quest key then brings into the inventory, for a later quest to take:
    // a paper could never be held, the papers folder only reads it.
    PuzzleItem,
    // Buttons of the multi-trigger quests.
    FloorButton,
    Statue,
    SwordPlace,
};

// How an object is drawn ("story-<id>" in "spr/objects.spr").
enum class EStoryShape
{
    Car, Luggage, Wheel, Lock, Keypad, Drift, SaltBin, Chest, Painting, Safe, Phone, Cupboard, Shelf, Machine,
    Washer, Stove, Generator, Gate, Window, Hole, Vent, Locker, Case, Knight, Bulldozer, Billboard, Panel,
    Transformer, Crate, Table, Door,
    // Items.
    Key, Card, Paper, Plate, Gear, Stone, Can, Tool, Record, Battery, Remote, Bulb, Dynamite, Bag, Notebook,
    Sword, Photo, Thing,
};

struct SStoryObject
{
    int32_t id;
    int32_t room;
    EStoryRole role;
    EStoryShape shape;
    // Its name, shown by the tip over it and, for items, in the inventory (ITEM_<id>).
    const char* label;
    // Use: its owned trigger key (fired when a quest uses it); hidden use targets and items:
    // the key that shows or picks them up; 0: none.
    int32_t key = 0;
    // Item flags ("Key", "Card").
    bool isKey = false;
    bool isCard = false;
};
const std::vector<SStoryObject>& StoryObjects();
// The size of an object's picture in pixels (items: 90 x 90, shown at half size).
void StoryShapeSize(EStoryShape shape, int& w, int& h);

// Ids of the story's rooms and keys that no quest fires (kept within 18501 .. 18999 and
// 90001 .. 90999 like the rest of the hotel's own ids).
namespace StoryIds {
inline constexpr int32_t kYard = 18510;
inline constexpr int32_t kGuardLodge = 18511;
inline constexpr int32_t kBooth = 18512;
inline constexpr int32_t kGarage = 18513;
inline constexpr int32_t kHall = 18520;
inline constexpr int32_t kHotelKitchen = 18521;
inline constexpr int32_t kWarehouse = 18522;
inline constexpr int32_t kGeneratorRoom = 18523;
inline constexpr int32_t kHotelLibrary = 18524;
inline constexpr int32_t kStaffCorridor = 9030;
inline constexpr int32_t kLaundry = 9011;
inline constexpr int32_t kStaffLounge = 10500;
inline constexpr int32_t kWashroom = 9021;
inline constexpr int32_t kDirector = 18529;
inline constexpr int32_t kLeftWing = 11604;
inline constexpr int32_t kSecurity = 18531;
inline constexpr int32_t kConference = 18532;
inline constexpr int32_t kExpoHall = 18533;
inline constexpr int32_t kWorkshop = 18534;
// Keys fired by using the lodge's lock, the drift and the hotel's door (the quests on them
// fire no key of their own).
inline constexpr int32_t kLodgeKey = 90011;
inline constexpr int32_t kDriftKey = 90012;
inline constexpr int32_t kHotelDoorKey = 90013;
// The big gate is blown open with the dynamite (item 5004): the character lays the charge,
// runs for cover behind the lift machine and sets it off from there (the dynamite pattern,
// ForcePattern 11, with the machine as its second object).
inline constexpr int32_t kDynamiteGate = 6101;
// The dynamite is the story's one item of InventoryType 6 (used up when it is used, as the
// ordinary items of type 1).
inline constexpr int32_t kDynamite = 5004;
inline constexpr int32_t kDynamiteCover = 3133;
} // namespace StoryIds

// What of the story goes into a level: its rooms with their ways and doors, its objects, or of
// its objects only the first of each role, each item kind and each special (a smaller file).
struct SStoryPieces
{
    bool ways = true;
    bool objects = true;
    bool sample = false;
};
// Adds the rooms, portals, doors and objects of the story to the hotel's level (the objects
// stand where they stand in the whole story, also in a sample).
void AddStoryWorld(CLevelBuilder& level, const SStoryPieces& pieces = {});
// The story's pictures: its doors' and objects' sprites (the floors and walls come with the
// hotel's shells).
void AddStoryPictures(CSprBuilder& sprites);
// The hotel's map in a picture of w x h pixels at x: the whole world scaled in, each room at
// its place (the map button maps clicks back the same way); explored: the lit picture.
void DrawWorldMap(CCanvas& canvas, double x, double w, double h, bool explored);
// The story's locale strings: the quests' goal, failure, question and hint texts, the stage
// banners, the names of the story's items and rooms.
std::map<std::string, std::string> StoryLocaleStrings();
// The stems of every quest name of the story (each has FAIL_ and FAIL_UNIT_ texts; the steps a
// player takes have GOAL_ texts and the guest's question before the step, ASK_).
const std::vector<std::string>& StoryQuestNames();

} // namespace DemoGame
