// Achievements and fireworks. Special items scattered through the hotel (bones, butterflies, a
// ladybug, fish, lights, firewood) are collected by the units; each flies from where it lay to
// where the hotel shows it: the next hidden display spot of its kind (the "AchievAnim"
// objects, kept in natural-name order), the fireplace for firewood. Bones are counted for the
// dog's hints and fly to the dog-hint button instead, which is the dog hint's business. The
// collected counts are saved with the game; after a load the spots are shown again.
//
// The fireworks run while the objective display of a completed stage is up: the game screen
// starts the clock below 0 by the display's appear delay, and every time the clock crosses a
// multiple of the period (1.5 s on a 1024 x 768 screen, shorter on larger ones) the objective
// dialog launches one, with a bang whose volume decays with the clock.
#include <cmath>

#include "engine/core/io/Log.h"
#include "engine/render2d/sprites/SprFile.h"
#include "game/level/HotelLevel.h"
#include "game/level/GamePlaceObject.h"
#include "game/level/HotelUnit.h"
#include "game/level/ItemObjects.h"
#include "game/level/SavedCounters.h"

using namespace HotelLevel;
using Engine::CString;
using Engine::Geometry::CVector2;
using HotelObjects::IGameObject;

namespace {

// Special item kinds (the item's "SpecialType", the spot's "AchievType").
constexpr int32_t kBoneKind = 0;
constexpr int32_t kFirstButterflyKind = 1;
constexpr int32_t kLastButterflyKind = 3;
constexpr int32_t kLadybugKind = 4;
constexpr int32_t kFishKind = 5;
constexpr int32_t kFirstLightKind = 6;
constexpr int32_t kLastLightKind = 8;
constexpr int32_t kFirewoodKind = 9;

constexpr const char* kAchievFlySpeed = "ACHIEV_FLY_SPEED";
constexpr const char* kAchievButterflyFps = "ACHIEV_BUFFERFLY_FPS";
constexpr const char* kFireworkDecayTime = "FIREWORK_DECAY_TIME";
constexpr const char* kAchievFirewoodBurnTime = "FIREWOOD_BURN_TIME";
constexpr const char* kButterflyAnimFormat = "butterfly%i-anim";

// The fireworks' period is 1.5 s on a screen of this many pixels (1024 x 768), shorter in
// proportion on larger ones.
constexpr double kFireworkPeriod = 1.5;
constexpr double kFireworkReferencePixels = 786432.0;

constexpr const char* kNoSpotLeft =
    "CHotelLevel::OnSpecialItemPicked(...) : '%s' of kind %d has nowhere to fly (no display spot of its kind "
    "left, or no fireplace); it is counted without a flight";
constexpr const char* kNoButterflyAnim =
    "CHotelLevel::OnSpecialItemPicked(...) : the spot's sprite file has no '%s'; the item's own picture flies";

// The pick-up sound of a kind; null for kinds without one.
const char* PickUpSound(int32_t kind)
{
    if (kind == kBoneKind)
        return "bone_found";
    if (kind >= kFirstButterflyKind && kind <= kLastButterflyKind)
        return "bug1_collect";
    if (kind == kLadybugKind)
        return "bug2_collect";
    if (kind == kFishKind)
        return "fish";
    if (kind >= kFirstLightKind && kind <= kLastLightKind)
        return "china";
    if (kind == kFirewoodKind)
        return "brevno";
    return nullptr;
}

CVector2 RectCentre(IGameObject& object)
{
    Engine::Geometry::CRect rect;
    object.GetRect(rect, false);
    return {float(rect.left + rect.right) * 0.5f, float(rect.top + rect.bottom) * 0.5f};
}

int32_t SpecialKindOf(const IGameObject& item)
{
    const auto* special = Engine::DynamicCast<HotelObjects::CSpecialItem>(&item);
    return special ? special->specialType : -1;
}

} // namespace

bool CHotelLevel::CompareAchievementSpots(const IGameObject& a, const IGameObject& b)
{
    return NaturalNameLess(a.GetName(), b.GetName());
}

IGameObject* CHotelLevel::TakeNextAchievementSpot(int32_t kind)
{
    int32_t& collected = achievementsCollected[kind];
    const int32_t wanted = collected;
    // The item is collected whether or not a spot is left for it: the count is what the save
    // and the achievements dialog know of it.
    ++collected;
    int32_t seen = 0;
    for (const ref_ptr<IGameObject>& spot : m_achievements) {
        if (spot->achievementType != kind)
            continue;
        if (seen == wanted)
            return spot.Get();
        ++seen;
    }
    return nullptr;
}

int32_t CHotelLevel::GetAchievementSpotScene(const IGameObject* spot) const
{
    const auto found = m_achievementSpotScenes.find(spot);
    return found == m_achievementSpotScenes.end() ? -1 : found->second;
}

void CHotelLevel::ShowAchievementSpot(IGameObject* spot)
{
    if (!spot)
        return;
    // 1.
    spot->SetVisible(true, true);
    // 2. Its scene starts once; a spot without a sub-scene of its name has none (-1 again).
    if (GetAchievementSpotScene(spot) >= 0 || !m_gameScreen)
        return;
    const int32_t scene = m_gameScreen->StartLevelScene(CString(kLevelPlace), spot->GetName());
    if (scene >= 0)
        m_achievementSpotScenes[spot] = scene;
}

void CHotelLevel::RestoreAchievementSpots()
{
    std::map<int32_t, int32_t> shown;
    for (const ref_ptr<IGameObject>& spot : m_achievements) {
        const int32_t kind = spot->achievementType;
        if (kind == kFirewoodKind)
            continue;
        int32_t& count = shown[kind];
        if (spot->IsVisible()) {
            ++count;
            continue;
        }
        const auto collected = achievementsCollected.find(kind);
        if (collected != achievementsCollected.end() && count < collected->second) {
            ShowAchievementSpot(spot.Get());
            ++count;
        }
    }
}

void CHotelLevel::SetFirewoodSpotsVisible(bool visible)
{
    for (const ref_ptr<IGameObject>& spot : m_achievements)
        if (spot->achievementType == kFirewoodKind)
            spot->SetVisible(visible, true);
}

void CHotelLevel::OnSpecialItemPicked(IGameObject* item)
{
    if (!item)
        return;
    const int32_t kind = SpecialKindOf(*item);
    // 1. The sound; every kind but bones cheers the selected unit up first.
    if (kind == kBoneKind) {
        firstBoneFound = true;
    } else if (const ref_ptr<HotelObjects::CHotelUnit> unit = GetSelectedUnit()) {
        unit->OnFunAchievementPickup();
    }
    if (const char* sound = PickUpSound(kind))
        PlaySound(sound);
    // 2. Bones are the dog hint's: counted, and the counter takes the bone.
    if (kind == kBoneKind) {
        HotelLevel::CountOne(bonesCollected);
        UpdateBoneCounter(true, bonesCollected - 1, true, item, false);
        return;
    }
    // 3. The target.
    ref_ptr<IGameObject> target;
    if (kind == kFirewoodKind) {
        target = GetObjectById(kFireplaceObjectId);
        ++achievementsCollected[kFirewoodKind];
    } else {
        target = TakeNextAchievementSpot(kind);
    }
    // With nowhere to go the item stays collected and counted; nothing flies.
    if (!target) {
        CLog::Get().WriteLine(kNoSpotLeft, item->GetName().c_str(), kind);
        return;
    }
    const auto* targetPlace = Engine::DynamicCast<HotelObjects::CGamePlaceObject>(target.Get());
    CVector2 to = targetPlace ? targetPlace->GetMainLink().GetPosition() : CVector2{};
    // 4., 5.
    const CVector2 from = RectCentre(*item);
    const float distance = std::hypot(to.x - from.x, to.y - from.y);
    const float duration = GetFloatSetting(kAchievFlySpeed) * distance;
    // 6. The picture.
    Engine::Graphics::SprFile::CAnimSpriteInstance* sprite = GetItemSprite(*item);
    float frameRate = -1.0f;
    if (kind >= kFirstLightKind && kind <= kLastLightKind) {
        sprite = GetItemSprite(*target);
        to = RectCentre(*target);
    } else if (kind >= kFirstButterflyKind && kind <= kLastButterflyKind) {
        Engine::Graphics::SprFile::CAnimSpriteInstance* spot = GetItemSprite(*target);
        auto* file = spot ? Engine::DynamicCast<Engine::Graphics::SprFile::CSprFile>(spot->GetSpriteFile()) : nullptr;
        const CString name = Engine::FormatString(kButterflyAnimFormat, kind);
        if (file && file->GetLibrary().FindSprite(name)) {
            sprite = file->GetAnimSpriteInstance(name);
            frameRate = GetFloatSetting(kAchievButterflyFps);
        } else {
            CLog::Get().WriteLine(kNoButterflyAnim, name.c_str());
        }
    }
    // 7. The flight; the firewood's has no spot to show when it lands.
    const auto* itemPlace = Engine::DynamicCast<HotelObjects::CGamePlaceObject>(item);
    const CHotelPlaceObject itemLink = itemPlace ? itemPlace->GetMainLink() : CHotelPlaceObject();
    m_achievementFlights.emplace_back(new CHotelFlyAchievObject(
        this, item->id, kind, kind == kFirewoodKind ? nullptr : target.Get(), m_currentTime, duration, itemLink, from,
        to, sprite, frameRate));
}

void CHotelLevel::UpdateAchievementFlights(double t, double dt)
{
    for (size_t index = 0; index < m_achievementFlights.size();) {
        // The list's reference keeps the flight alive while it lands.
        const ref_ptr<CHotelFlyAchievObject> flight = m_achievementFlights[index];
        flight->Update(t, dt);
        if (flight->IsRunning()) {
            ++index;
            continue;
        }
        if (flight->GetTargetObject())
            ShowAchievementSpot(flight->GetTargetObject().Get());
        if (flight->GetAchievementKind() == kFirewoodKind) {
            SetFireplaceVisible(true);
            m_firewoodTimeLeft += GetFloatSetting(kAchievFirewoodBurnTime);
            firewoodBurning = true;
            SetFirewoodSpotsVisible(true);
        }
        m_achievementFlights.erase(m_achievementFlights.begin() + std::ptrdiff_t(index));
    }
}

void CHotelLevel::GetSettledFirewood(bool& burning, float& timeLeft) const
{
    burning = firewoodBurning;
    timeLeft = m_firewoodTimeLeft;
    for (const ref_ptr<CHotelFlyAchievObject>& flight : m_achievementFlights)
        if (flight->GetAchievementKind() == kFirewoodKind) {
            burning = true;
            timeLeft += GetFloatSetting(kAchievFirewoodBurnTime);
        }
}

void CHotelLevel::DrawAchievementFlights()
{
    for (const ref_ptr<CHotelFlyAchievObject>& flight : m_achievementFlights)
        flight->Draw();
}

void CHotelLevel::UpdateFireworks(double dt)
{
    // 1.
    const float old = objectivePresentationClock;
    objectivePresentationClock = old + float(dt);
    const float clock = objectivePresentationClock;
    // 2. A screen without pixels has no period.
    int32_t width = 0, height = 0;
    GetScreenSize(width, height);
    const double pixels = double(width) * double(height);
    if (pixels <= 0.0)
        return;
    const double period = kFireworkPeriod * kFireworkReferencePixels / pixels;
    // 3. A boundary was crossed: the remainder went down. (From below 0 to above it the
    //    remainders differ in sign, which is no boundary.)
    if (!(std::fmod(double(clock), period) < std::fmod(double(old), period)))
        return;
    // The decay time ends the show: the sound has faded out by then, and no further firework
    // is launched however long the player leaves the banner open (each launched one ends by
    // itself).
    const float volume = 1.0f - clock / GetFloatSetting(kFireworkDecayTime);
    if (!(volume > 0.0f))
        return;
    PlaySoundEx((m_random.Next() & 1u) ? "firework1" : "firework2", volume, 0.0f);
    if (m_gameInterface)
        m_gameInterface->LaunchFireworks();
}
