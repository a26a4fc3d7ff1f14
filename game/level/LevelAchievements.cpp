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
#include "game/level/LevelAchievements.h"

#include <cmath>

#include "engine/core/io/Log.h"
#include "engine/render2d/sprites/SprFile.h"
#include "game/level/HotelLevel.h"
#include "game/level/GamePlaceObject.h"
#include "game/level/HotelFly.h"
#include "game/level/HotelUnit.h"
#include "game/level/ItemObjects.h"
#include "game/level/SavedCounters.h"

using namespace HotelLevel;
using Engine::CString;
using Engine::ref_ptr;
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

CLevelAchievements::CLevelAchievements(CHotelLevel& level) : m_level(level) {}

CLevelAchievements::~CLevelAchievements() = default;

void CLevelAchievements::Clear()
{
    m_flights.clear();
    m_spotScenes.clear();
}

bool CLevelAchievements::CompareSpots(const IGameObject& a, const IGameObject& b)
{
    return CLevelObjects::NaturalNameLess(a.GetName(), b.GetName());
}

IGameObject* CLevelAchievements::TakeNextSpot(int32_t kind)
{
    int32_t& collected = achievementsCollected[kind];
    const int32_t wanted = collected;
    // The item is collected whether or not a spot is left for it: the count is what the save
    // and the achievements dialog know of it.
    ++collected;
    int32_t seen = 0;
    for (const ref_ptr<IGameObject>& spot : m_level.Objects().GetAchievements()) {
        if (spot->achievementType != kind)
            continue;
        if (seen == wanted)
            return spot.Get();
        ++seen;
    }
    return nullptr;
}

int32_t CLevelAchievements::GetSpotScene(const IGameObject* spot) const
{
    const auto found = m_spotScenes.find(spot);
    return found == m_spotScenes.end() ? -1 : found->second;
}

void CLevelAchievements::ShowSpot(IGameObject* spot)
{
    if (!spot)
        return;
    // The spot shows.
    spot->SetVisible(true, true);
    // Its scene starts once; a spot without a sub-scene of its name has none (-1 again).
    IHotelGameScreen* screen = m_level.GetGameScreen();
    if (GetSpotScene(spot) >= 0 || !screen)
        return;
    const int32_t scene = screen->StartLevelScene(CString(kLevelPlace), spot->GetName());
    if (scene >= 0)
        m_spotScenes[spot] = scene;
}

void CLevelAchievements::RestoreSpots()
{
    std::map<int32_t, int32_t> shown;
    for (const ref_ptr<IGameObject>& spot : m_level.Objects().GetAchievements()) {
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
            ShowSpot(spot.Get());
            ++count;
        }
    }
}

void CLevelAchievements::SetFirewoodSpotsVisible(bool visible)
{
    for (const ref_ptr<IGameObject>& spot : m_level.Objects().GetAchievements())
        if (spot->achievementType == kFirewoodKind)
            spot->SetVisible(visible, true);
}

void CLevelAchievements::OnSpecialItemPicked(IGameObject* item)
{
    if (!item)
        return;
    const int32_t kind = SpecialKindOf(*item);
    // The sound; every kind but bones cheers the selected unit up first.
    if (kind == kBoneKind) {
        m_level.DogHint().firstBoneFound = true;
    } else if (const ref_ptr<HotelObjects::CHotelUnit> unit = m_level.Units().GetSelectedUnit()) {
        unit->Needs().OnFunAchievementPickup();
    }
    if (const char* sound = PickUpSound(kind))
        m_level.Sounds().PlaySound(sound);
    // Bones are the dog hint's: counted, and the counter takes the bone.
    if (kind == kBoneKind) {
        HotelLevel::CountOne(m_level.DogHint().bonesCollected);
        m_level.DogHint().UpdateBoneCounter(true, m_level.DogHint().bonesCollected - 1, true, item, false);
        return;
    }
    // Where it flies: the fireplace for firewood, else the next spot of its kind.
    ref_ptr<IGameObject> target;
    if (kind == kFirewoodKind) {
        target = m_level.Objects().GetObjectById(kFireplaceObjectId);
        ++achievementsCollected[kFirewoodKind];
    } else {
        target = TakeNextSpot(kind);
    }
    // With nowhere to go the item stays collected and counted; nothing flies.
    if (!target) {
        CLog::Get().WriteLine(kNoSpotLeft, item->GetName().c_str(), kind);
        return;
    }
    const auto* targetPlace = Engine::DynamicCast<HotelObjects::CGamePlaceObject>(target.Get());
    CVector2 to = targetPlace ? targetPlace->GetMainLink().GetPosition() : CVector2{};
    // The flight's length in time follows its distance.
    const CVector2 from = RectCentre(*item);
    const float distance = std::hypot(to.x - from.x, to.y - from.y);
    const float duration = m_level.Resources().GetFloatSetting(kAchievFlySpeed) * distance;
    // The picture: a light flies as its spot's, a butterfly as its spot file's animation.
    Engine::Graphics::SprFile::CAnimSpriteInstance* sprite = CLevelInventoryPanels::GetItemSprite(*item);
    float frameRate = -1.0f;
    if (kind >= kFirstLightKind && kind <= kLastLightKind) {
        sprite = CLevelInventoryPanels::GetItemSprite(*target);
        to = RectCentre(*target);
    } else if (kind >= kFirstButterflyKind && kind <= kLastButterflyKind) {
        Engine::Graphics::SprFile::CAnimSpriteInstance* spot = CLevelInventoryPanels::GetItemSprite(*target);
        auto* file = spot ? Engine::DynamicCast<Engine::Graphics::SprFile::CSprFile>(spot->GetSpriteFile()) : nullptr;
        const CString name = Engine::FormatString(kButterflyAnimFormat, kind);
        if (file && file->GetLibrary().FindSprite(name)) {
            sprite = file->GetAnimSpriteInstance(name);
            frameRate = m_level.Resources().GetFloatSetting(kAchievButterflyFps);
        } else {
            CLog::Get().WriteLine(kNoButterflyAnim, name.c_str());
        }
    }
    // The flight; the firewood's has no spot to show when it lands.
    const auto* itemPlace = Engine::DynamicCast<HotelObjects::CGamePlaceObject>(item);
    const CHotelPlaceObject itemLink = itemPlace ? itemPlace->GetMainLink() : CHotelPlaceObject();
    m_flights.emplace_back(new CHotelFlyAchievObject(
        &m_level, item->id, kind, kind == kFirewoodKind ? nullptr : target.Get(), m_level.GetCurrentTime(), duration, itemLink, from,
        to, sprite, frameRate));
}

void CLevelAchievements::UpdateFlights(double t, double dt)
{
    for (size_t index = 0; index < m_flights.size();) {
        // The list's reference keeps the flight alive while it lands.
        const ref_ptr<CHotelFlyAchievObject> flight = m_flights[index];
        flight->Update(t, dt);
        if (flight->IsRunning()) {
            ++index;
            continue;
        }
        if (flight->GetTargetObject())
            ShowSpot(flight->GetTargetObject().Get());
        if (flight->GetAchievementKind() == kFirewoodKind) {
            m_level.Fireplace().AddFirewood(m_level.Resources().GetFloatSetting(kAchievFirewoodBurnTime));
            SetFirewoodSpotsVisible(true);
        }
        m_flights.erase(m_flights.begin() + std::ptrdiff_t(index));
    }
}

void CLevelAchievements::GetSettledFirewood(bool& burning, float& timeLeft) const
{
    burning = m_level.Fireplace().IsBurning();
    timeLeft = m_level.Fireplace().GetTimeLeft();
    for (const ref_ptr<CHotelFlyAchievObject>& flight : m_flights)
        if (flight->GetAchievementKind() == kFirewoodKind) {
            burning = true;
            timeLeft += m_level.Resources().GetFloatSetting(kAchievFirewoodBurnTime);
        }
}

void CLevelAchievements::DrawFlights()
{
    for (const ref_ptr<CHotelFlyAchievObject>& flight : m_flights)
        flight->Draw();
}

void CLevelAchievements::UpdateFireworks(double dt)
{
    // The clock advances.
    const float old = m_level.Objectives().GetPresentationClock();
    const float clock = m_level.Objectives().AdvancePresentationClock(dt);
    // The period follows the screen's size; a screen without pixels has no period.
    int32_t width = 0, height = 0;
    m_level.Resources().GetScreenSize(width, height);
    const double pixels = double(width) * double(height);
    if (pixels <= 0.0)
        return;
    const double period = kFireworkPeriod * kFireworkReferencePixels / pixels;
    // A boundary was crossed: the remainder went down. (From below 0 to above it the
    // remainders differ in sign, which is no boundary.)
    if (!(std::fmod(double(clock), period) < std::fmod(double(old), period)))
        return;
    // The decay time ends the show: the sound has faded out by then, and no further firework
    // is launched however long the player leaves the banner open (each launched one ends by
    // itself).
    const float volume = 1.0f - clock / m_level.Resources().GetFloatSetting(kFireworkDecayTime);
    if (!(volume > 0.0f))
        return;
    m_level.Sounds().PlaySoundEx((m_level.GetRandom().Next() & 1u) ? "firework1" : "firework2", volume, 0.0f);
    if (IHotelGameInterface* menu = m_level.GetGameInterface())
        menu->LaunchFireworks();
}
