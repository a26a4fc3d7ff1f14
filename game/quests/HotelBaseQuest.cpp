/*
 * Saves and loads the quest state shared by the kinds, builds locale keys from a quest's name, and
 * chooses the text shown when a use fails. The locale helpers at the top treat a key as present
 * only while a locale is active; the text methods rely on them either to refuse a missing key or
 * to show the key in place of its text. The transfer helpers let one sequence of calls serve both
 * saving and loading, so the order of those calls is the record's format. The counting failure
 * text also asks the manager for another quest and puts the size of its key list into the locale
 * key.
 */
#include "game/quests/HotelBaseQuest.h"

#include "engine/core/base/Exception.h"
#include "engine/core/io/Locale.h"
#include "engine/core/io/Log.h"
#include "game/quests/HotelQuestManager.h"
#include "game/quests/QuestKinds.h"
#include "game/shell/HotelGameApplication.h"

using Engine::CString;

namespace {

bool LocaleHasQuestKey(const CString& key)
{
    const Engine::CLocaleManager* locale = GetHotelLocale();
    return locale && locale->GetActiveLocale() && locale->HasString(key.c_str());
}

// One field in the archive's direction.
void TransferQuestInt(CArchive& archive, int32_t& value)
{
    if (archive.IsStoring())
        archive.WriteInt(value);
    else
        archive.ReadInt(value);
}

void TransferQuestBool(CArchive& archive, bool& value)
{
    if (archive.IsStoring())
        archive.WriteBool(value);
    else
        archive.ReadBool(value);
}

void TransferQuestString(CArchive& archive, CString& value)
{
    if (archive.IsStoring())
        archive.WriteString(value);
    else
        archive.ReadString(value);
}

} // namespace

// Throws also when no locale is active, so the locale must be loaded before a quest with an ask
// text is named.
void RequireQuestLocaleKey(const CString& key)
{
    if (!LocaleHasQuestKey(key))
        throw Engine::CException("\"%s\" not found in locale", key.c_str());
}

CString QuestLocaleTextOrKey(const CString& key)
{
    // The lookup succeeds only with a locale manager present, so the pointer needs no second test
    // in the next line. An empty key comes back empty.
    if (!key.IsEmpty() && LocaleHasQuestKey(key))
        return GetHotelLocale()->FindString(key.c_str());
    return key;
}

CHotelBaseQuest::CHotelBaseQuest(int32_t keyId_, int32_t unitMask_, int32_t actionArg_, int32_t actionFlags_)
    : actionArg(actionArg_), actionFlags(actionFlags_), keyId(keyId_), unitMask(unitMask_)
{
}

CHotelBaseQuest::~CHotelBaseQuest() = default;

// Loading overwrites fields as it goes: by the time the id is compared, actionArg, solved and
// actionFlags already hold the stored values, so a quest whose load threw must not be played on.
bool CHotelBaseQuest::Serialize(CArchive& archive, int32_t /*reserved*/)
{
    TransferQuestInt(archive, actionArg);
    TransferQuestBool(archive, solved);
    TransferQuestInt(archive, actionFlags);
    // Quests are matched by position: a record saved by another story (rows added, removed or
    // moved) names another quest at this place and is refused rather than read into this one.
    int32_t storedKey = keyId;
    // The stored id is read into a copy so that the quest's own id is still there to compare with.
    TransferQuestInt(archive, storedKey);
    if (storedKey != keyId)
        throw Engine::CException("CHotelBaseQuest::Serialize(...) : FAILED : the saved game was written by another "
                                 "story: its quest %d stands where this story has quest %d",
                                 storedKey, keyId);
    TransferQuestInt(archive, unitMask);
    TransferQuestString(archive, askKey);
    TransferQuestString(archive, failKey);
    TransferQuestString(archive, failUnitKey);
    TransferQuestString(archive, failCountKey);
    TransferQuestString(archive, goalKey);
    // The tag says which tail follows; it must be the tail of the quest being read into.
    int32_t storedKind = kind;
    TransferQuestInt(archive, storedKind);
    if (storedKind != kind)
        throw Engine::CException("CHotelBaseQuest::Serialize(...) : FAILED : the saved quest %d is of kind %d, the "
                                 "quest built in its place is of kind %d",
                                 keyId, storedKind, kind);
    TransferQuestInt(archive, triggerKey);
    TransferQuestInt(archive, videoId);
    TransferQuestBool(archive, satisfied);
    TransferQuestBool(archive, failOnly);
    TransferQuestBool(archive, repeatable);
    return true;
}

void CHotelBaseQuest::SetTextKeys(const CString& name, bool hasAsk)
{
    // GetQuestFailInfo recovers the name by cutting "FAIL_" off failKey, so the two must change
    // together. These three keys are not checked here: a missing failure text shows as its key,
    // and a missing goal text gives no goal line.
    failKey = "FAIL_" + name;
    failUnitKey = "FAIL_UNIT_" + name;
    goalKey = "GOAL_" + name;
    if (hasAsk) {
        const CString key = "ASK_" + name;
        RequireQuestLocaleKey(key);
        askKey = key;
    }
}

void CHotelBaseQuest::SetCompleteSound(const CString& sample)
{
    // The flag makes PlayQuestSound play the sample without regard to the gap that limits the
    // default sound.
    hasCompleteSound = true;
    completeSound = sample;
}

CString CHotelBaseQuest::GetFailText(int32_t reason, const CHotelQuestManager& manager) const
{
    // Id 12 gives " QUEST_12 "; a quest without an id gives a single space.
    const CString questTag = keyId != HotelQuests::kNoId ? Engine::FormatString(" QUEST_%i ", keyId) : CString(" ");
    const CString* selected = nullptr;
    if (reason == kReasonUnit)
        selected = &failUnitKey;
    else if (reason == kReasonCount)
        selected = &failCountKey;
    else if (reason == kReasonRoom)
        selected = &failRoomKey;
    const double playTime = manager.playTime;
    // A reason with no key of its own, or whose key is empty, falls through to the general text. A
    // specific key therefore wins over the counting text.
    if (selected && !selected->IsEmpty()) {
        CLog::Get().WriteLine(HotelQuests::kSurveyFail, questTag.c_str(), selected->c_str(), playTime);
        return QuestLocaleTextOrKey(*selected);
    }
    if (specialFailText)
        return GetCountingFailText(questTag.c_str(), manager);
    CLog::Get().WriteLine(HotelQuests::kSurveyFail, questTag.c_str(), failKey.c_str(), playTime);
    return QuestLocaleTextOrKey(failKey);
}

CString CHotelBaseQuest::GetCountingFailText(const char* questTag, const CHotelQuestManager& manager) const
{
    // Stays 0 when the counting quest is of another kind, and the text for 0 is then asked for.
    int32_t open = 0;
    const Engine::ref_ptr<CHotelBaseQuest> chest = manager.FindQuestByKey(HotelQuests::kCountingQuestKey).Lock();
    if (const auto* counted = Engine::DynamicCast<CHotelManyToOneQuest>(chest.Get()))
        open = static_cast<int32_t>(counted->triggerKeys.size());
    const CString key = Engine::FormatString(HotelQuests::kCountingFailKey, open);
    CLog::Get().WriteLine(HotelQuests::kSurveyFail, questTag, key.c_str(), double(manager.playTime));
    const Engine::CLocaleManager* locale = GetHotelLocale();
    if (!locale)
        throw Engine::CException("Engine::CLocaleManager::FindString(...) : FAILED: Can't find string for '%s'",
                                 key.c_str());
    // A missing key throws there, as every text of this routine must exist.
    return locale->FindString(key.c_str());
}

int32_t CHotelBaseQuest::GetSingleUnitIndex() const
{
    // Only the two low bits count: mask 1 gives 0, mask 2 gives 1, and masks 0 and 3 give -1.
    const bool first = (unitMask & 1) != 0;
    const bool second = (unitMask & 2) != 0;
    if (first && !second)
        return 0;
    if (second && !first)
        return 1;
    return -1;
}
