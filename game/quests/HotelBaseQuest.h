#pragma once
// CHotelBaseQuest: what every quest kind shares: its id and locale keys, the units that may
// perform it, the action started when it is performed, the effects of its completion, its
// state flags and the first part of its saved record. The kinds (QuestKinds.h) add their
// conditions and the tails of their records; the stages hold the quests and the manager
// tests, completes and saves them.
//
// Saved record (int32 little-endian, bool one byte, strings as the archive writes them):
// actionArg, solved, actionFlags, keyId, unitMask, askKey, failKey, failUnitKey, failCountKey,
// goalKey, kind, triggerKey, videoId, satisfied, failOnly, repeatable. The fields outside the
// record keep the values the quest was built with: a saved game is always read into quests
// freshly built by the same story.
//
// The kind tag is part of the record and is checked, never trusted: a record whose tag differs
// from the quest it is read into is refused. Code that needs a kind's class asks the
// descriptor cast (Engine::DynamicCast), never the tag.
#include <cstdint>
#include <vector>

#include "engine/core/base/Referenced.h"
#include "engine/core/text/String.h"
#include "game/quests/HotelSerializer.h"
#include "game/quests/QuestConstants.h"

class CHotelQuestManager;

class CHotelBaseQuest : public Engine::CReferenced, public CHotelSerializer
{
    ORV_CLASS_DESC_BASES(CHotelBaseQuest, Engine::CReferenced, CHotelSerializer)

public:
    // Failure reasons of the use test.
    enum EFailReason : int32_t
    {
        kReasonNone = -1,
        kReasonWrongUse = 0,
        kReasonUnit = 1,
        kReasonCount = 2,
        kReasonRoom = 4,
    };

    ~CHotelBaseQuest() override;
    // Writes the record when the archive stores, reads it otherwise; true when done. Throws the
    // archive's exceptions on a short transfer, and refuses a record of another quest or kind.
    virtual bool Serialize(CArchive& archive, int32_t reserved);

    // The locale keys from the quest's name: "FAIL_", "FAIL_UNIT_" and "GOAL_" + name, and with
    // hasAsk "ASK_" + name, which must be in the active locale (else the exception
    // "\"<key>\" not found in locale").
    void SetTextKeys(const Engine::CString& name, bool hasAsk);
    void SetCompleteSound(const Engine::CString& sample);
    void AddGoalItem(int32_t id) { goalItems.push_back(id); }
    void AddGoalItemAlt(int32_t id) { goalItemsAlt.push_back(id); }
    // The text shown after a failed use for the reason; writes one statistics line.
    Engine::CString GetFailText(int32_t reason, const CHotelQuestManager& manager) const;
    // 0 or 1 when exactly one of the two characters may perform the quest, else -1.
    int32_t GetSingleUnitIndex() const;
    // Open: neither solved nor fail-only.
    bool IsOpen() const { return !solved && !failOnly; }

    int32_t actionArg;
    bool solved = false;
    int32_t actionFlags;
    int32_t keyId;
    int32_t unitMask;
    Engine::CString askKey;
    Engine::CString failKey{HotelQuests::kDefaultFailKey};
    Engine::CString failUnitKey;
    Engine::CString failCountKey;
    Engine::CString failRoomKey;
    Engine::CString goalKey;
    bool failOnly = false;
    bool specialFailText = false;
    bool repeatable = false;
    bool excludeFromObjectQuery = false;
    int32_t lowNeedUnitIndex = -1;
    int32_t followUpObjectId = -1;
    int32_t chapter = -1;
    std::vector<int32_t> goalItems;
    std::vector<int32_t> goalItemsAlt;
    bool dogHint = false;
    int32_t kind = HotelQuests::kKindNone;
    int32_t triggerKey = -1;
    bool satisfied = false;
    int32_t videoId = -1;
    int32_t requiredRoom = -1;
    int32_t workLevel = HotelQuests::kDefaultWorkLevel;
    bool hasCompleteSound = false;
    Engine::CString completeSound;

protected:
    // Only the kinds construct a quest.
    CHotelBaseQuest(int32_t keyId, int32_t unitMask, int32_t actionArg, int32_t actionFlags);

private:
    // The counting failure text of the chest quest.
    Engine::CString GetCountingFailText(const char* questTag, const CHotelQuestManager& manager) const;
};

// Throws "\"<key>\" not found in locale" unless the active locale holds the key.
void RequireQuestLocaleKey(const Engine::CString& key);
// The text of the key in the active locale, the key itself when the locale lacks it.
Engine::CString QuestLocaleTextOrKey(const Engine::CString& key);
