#pragma once
// The rows of the story table, one struct per quest kind, written with designated initializers
// so that every row reads as its columns (fields must be named in declaration order; a field
// left out keeps the default below). CStoryBuilder turns the rows into quests and adds them
// to the stage being built, in row order.
//
// Id scheme of the rows: in chapter N, objects are N1xx, items N0xx, trigger keys N3xx and
// quest ids N2xx (chapter 2 uses 24xx; chapter 0 uses 1xx objects, item 1, keys 3xx, quests
// 2xx).
#include <cstdint>
#include <vector>

#include "engine/core/base/Referenced.h"
#include "game/quests/HotelStage.h"

class CHotelQuestManager;

namespace StoryTable {

using Ids = std::vector<int32_t>;

// Action flags of the rows.
inline constexpr int32_t kMiniGame = 0x1;
inline constexpr int32_t kAsk = 0x2;
inline constexpr int32_t kSendUnit = 0x4;

// Kind 1: an item (0: bare hands) used on an object.
struct SUseRow
{
    int32_t key;
    const char* name;
    int32_t units = 255;
    int32_t flags = 0;
    int32_t arg = 0;
    int32_t item = 0;
    int32_t target = 0;
    bool ask = false;
    bool failOnly = false;
    bool specialFailText = false;
    bool solved = false;
    bool excludeFromObjectQuery = false;
    bool repeatable = false;
    int32_t work = 2;
    int32_t trigger = -1;
    int32_t room = -1;
    int32_t video = -1;
    int32_t result = 0;
    int32_t followUp = -1;
    int32_t lowNeed = -1;
    bool placeUnit = false;
    int32_t placeMask = 0;
    // Set after the item's own "Key" property has been copied.
    bool itemIsKey = false;
    bool dogHint = false;
    int32_t chapter = -1;
    Ids goal = {};
    Ids goalAlt = {};
    const char* sound = nullptr;
};

// Kind 2: a set of completions, trigger keys and pick-ups.
struct SManyToOneRow
{
    int32_t key;
    const char* name;
    bool anyKeyClears = false;
    int32_t completionObject = 0;
    int32_t trigger = -1;
    int32_t lowNeed = -1;
    bool dogHint = false;
    int32_t chapter = -1;
    Ids questKeys = {};
    Ids triggerKeys = {};
    Ids pickupKeys = {};
    Ids goal = {};
    Ids goalAlt = {};
    const char* sound = nullptr;
};

// Kind 3: exactly these items combined.
struct SCombineRow
{
    int32_t key;
    const char* name;
    int32_t flags = 0;
    int32_t arg = 0;
    int32_t result = 0;
    int32_t trigger = -1;
    int32_t video = -1;
    bool dogHint = false;
    int32_t chapter = -1;
    Ids items = {};
    Ids goal = {};
    Ids goalAlt = {};
    const char* sound = nullptr;
};

// Kind 4: a help text shown after one trigger key and withdrawn after another. Help quests
// have no id and no name; the hint key names them.
struct SHelpRow
{
    const char* hintKey;
    int32_t units = 255;
    float delay = 10.0f;
    int32_t object = 0;
    int32_t chapter = -1;
    int32_t show = -1;
    int32_t done = -1;
};

// Kind 5: an item in the inventory.
struct SHeldRow
{
    int32_t key;
    const char* name;
    int32_t item = 0;
    // The video message the quest's completion plays (-1: none).
    int32_t video = -1;
    bool dogHint = false;
    int32_t chapter = -1;
    Ids goal = {};
    Ids goalAlt = {};
    const char* sound = nullptr;
};

// Kind 7: all of these buttons on at once.
struct SButtonsRow
{
    int32_t key;
    const char* name;
    bool keepTriggerState = true;
    int32_t completionObject = 0;
    int32_t trigger = -1;
    bool dogHint = false;
    int32_t chapter = -1;
    Ids triggerIds = {};
    Ids goal = {};
    const char* sound = nullptr;
};

// Builds the rows into the stage begun last.
class CStoryBuilder
{
public:
    explicit CStoryBuilder(CHotelQuestManager& manager) : m_manager(manager) {}

    // Starts a stage with the hint time (seconds); the stage joins the manager at EndStage.
    void BeginStage(float hintTime);
    void EndStage();

    void Use(const SUseRow& row);
    void ManyToOne(const SManyToOneRow& row);
    void Combine(const SCombineRow& row);
    void Help(const SHelpRow& row);
    void Held(const SHeldRow& row);
    void Buttons(const SButtonsRow& row);

private:
    CHotelQuestManager& m_manager;
    Engine::ref_ptr<CHotelStage> m_stage;
};

// The pool's rows in build order: chapters 0 to 7, then chapters 8 to 17 with the showcase
// rows and the help quests that close the pool.
void AddPoolRowsEarly(CStoryBuilder& b);
void AddPoolRowsLate(CStoryBuilder& b);
// The milestone rows: stage s holds the rows that end chapter s - 1.
void AddMilestoneStage(CStoryBuilder& b, int32_t stage);

} // namespace StoryTable
