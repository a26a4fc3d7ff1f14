/*
 * Holds the state that tutorial steps share (flags, text key, remaining time) and its saved
 * record. CHotelTutorial::Update runs the current step's Update and moves to the next step only
 * when that returns true. One Serialize serves both saving and loading, because the Transfer
 * helpers ask the archive for its direction.
 */
#include "game/quests/TutorialStepBase.h"

#include <utility>

#include "engine/core/base/Exception.h"
#include "engine/core/io/Locale.h"
#include "game/shell/HotelGameApplication.h"

using Engine::CString;

CHotelBaseHint::CHotelBaseHint(CHotelLevel* level_, bool kindFlag_, CString textKey_)
    : level(level_), kindFlag(kindFlag_), textKey(std::move(textKey_))
{
}

CHotelBaseHint::~CHotelBaseHint() = default;

// Returning false keeps the step current, so a step ends only through an override that returns
// true. An override that calls this must test firstUpdate beforehand.
bool CHotelBaseHint::Update(double /*dt*/, double /*time*/)
{
    firstUpdate = false;
    return false;
}

void CHotelBaseHint::ApplySkipped() {}

// The key is checked before it is assigned, so a throw leaves the old text key in place.
void CHotelBaseHint::SetTextKey(const CString& key)
{
    const Engine::CLocaleManager* locale = GetHotelLocale();
    if (!locale || !locale->GetActiveLocale() || !locale->HasString(key.c_str()))
        throw Engine::CException("\"%s\" not found in locale", key.c_str());
    textKey = key;
}

bool CHotelBaseHint::Serialize(CArchive& archive, int32_t /*reserved*/)
{
    // The order of these transfers is the record's layout; changing it makes existing saved games
    // unreadable.
    TransferFlag(archive, firstUpdate);
    TransferFlag(archive, kindFlag);
    TransferFlag(archive, showFlagSet);
    TransferFlag(archive, showText);
    TransferFlag(archive, done);
    TransferFloat(archive, timeLeft);
    // The records carry no class tag: the stored code must be the code of the step built in
    // the record's place, else the saved game does not belong to this script.
    int32_t storedType = type;
    TransferInt(archive, storedType);
    // Cannot fire when storing. When loading, five flags and the time are already overwritten
    // here; CHotelTutorial::Serialize restores them from its copy.
    if (storedType != type)
        throw Engine::CException("CHotelBaseHint::Serialize(...) : FAILED : the saved tutorial step is of kind %d, the "
                                 "step built in its place is of kind %d",
                                 storedType, type);
    if (archive.IsStoring())
        archive.WriteString(textKey);
    else
        archive.ReadString(textKey);
    TransferFlag(archive, jumpTarget);
    return true;
}

void CHotelBaseHint::TransferInt(CArchive& archive, int32_t& value)
{
    if (archive.IsStoring())
        archive.WriteInt(value);
    else
        archive.ReadInt(value);
}

void CHotelBaseHint::TransferFlag(CArchive& archive, bool& value)
{
    if (archive.IsStoring())
        archive.WriteBool(value);
    else
        archive.ReadBool(value);
}

void CHotelBaseHint::TransferFloat(CArchive& archive, float& value)
{
    if (archive.IsStoring())
        archive.WriteFloat(value);
    else
        archive.ReadFloat(value);
}

void CHotelBaseHint::TransferDouble(CArchive& archive, double& value)
{
    if (archive.IsStoring())
        archive.WriteDouble(value);
    else
        archive.ReadDouble(value);
}
