/*
 * Drives the looping ambient sounds of the hotel and the speech balloons of its talking objects.
 * For a sound, UpdateVolume stores volume and pan in the record it is given; UpdatePlayback,
 * called with a chain's head, then lets the loudest record control a single voice. The volumes of
 * the whole chain must therefore be fresh before its head is played. A talking object prepares its
 * balloon in Init, advances the text clock in Update and places the balloon in DrawTalk.
 */
#include "game/level/SceneObjects.h"

#include <cmath>

#include "engine/sound/SoundDevice.h"
#include "game/level/HotelLevel.h"
#include "game/level/HotelRoom.h"
#include "game/level/PlaceProperties.h"
#include "game/level/WorldConstants.h"

namespace HotelObjects {

namespace {

// The volume of a record that must not sound this step.
constexpr float kAmbientSilent = -100.0f;

} // namespace

void CHotelAmbientSound::Init(CHotelLevel* owner, CPlaceFileObject* placeObject)
{
    CGamePlaceObject::Init(owner, placeObject);
    // Changed after the base Init, so these bits have the last word over whatever it leaves in
    // flagWord.
    flagWord = (flagWord | kFlagAmbientSound | kFlagNotCapturable | kFlagNotHoverable) & ~kFlagInventoryShown;
    SetVisible(false, false);
    on = 1;
    isActive = 1;
    if (placeObject)
        sound.ReadProperties(*placeObject);
}

void CHotelAmbientSound::UpdateVolume(CAmbientSoundSource& sound, CGamePlaceObject* object, bool enabled)
{
    // The radius test also guards the two divisions by it below.
    if (!object || !object->room || !object->room->active || !enabled || sound.radius == 0.0f ||
        sound.sample.IsEmpty() || !object->level) {
        sound.currentVolume = kAmbientSilent;
        sound.pan = 0.0f;
        return;
    }
    const CHotelPlaceObject& main = object->GetMainLink();
    const Engine::Geometry::CVector2 p = main.GetObject() ? main.GetPosition() : Engine::Geometry::CVector2{};
    const Engine::Geometry::CRectF& view = object->level->Camera().GetVisibleRect();
    const float cx = (view.left + view.right) * 0.5f;
    const float cy = (view.top + view.bottom) * 0.5f;
    const float distance = std::hypot(p.x - cx, p.y - cy);
    sound.pan = (p.x - cx) / sound.radius;
    // With radius 400 and volume 0.8, a source 100 from the view's centre gives (1 - 0.25) * 0.8 =
    // 0.6; one 600 away gives -0.4, which UpdatePlayback treats as silence.
    sound.currentVolume = (1.0f - distance / sound.radius) * sound.volume;
}

void CHotelAmbientSound::UpdatePlayback(CAmbientSoundSource& sound, CHotelLevel& level)
{
    if (!sound.head || sound.sample.IsEmpty())
        return;
    float volume = 0.0f;
    float pan = 0.0f;
    LoudestOfGroup(sound, volume, pan);
    const char* id = sound.sample.c_str();
    if (volume > 0.0f) {
        // The voice is looked up by the head's sample name, whichever record is loudest, so a
        // change of loudest record adjusts the running loop and does not restart it.
        if (level.Sounds().IsFXPlaying(id)) {
            level.Sounds().AdjustSound(id, volume, pan);
        } else {
            Engine::Sound::CPlayParams params;
            params.frequency = 1.0f;
            params.volume = volume;
            params.pan = pan;
            params.loop = 1;
            params.start = 0;
            params.fadeLevel = 1.0f;
            params.ducking = 1.0f;
            params.musicLevel = 1.0f;
            level.Sounds().PlaySoundEx(id, params);
        }
    } else if (level.Sounds().IsFXPlaying(id)) {
        level.Sounds().StopSound(id);
    }
}

void CHotelAmbientSound::LoudestOfGroup(const CAmbientSoundSource& head, float& volume, float& pan)
{
    volume = head.currentVolume;
    pan = head.pan;
    for (const CAmbientSoundSource* other = head.next; other; other = other->next)
        if (other->currentVolume > volume) {
            volume = other->currentVolume;
            pan = other->pan;
        }
}

void CHotelActorObject::Init(CHotelLevel* owner, CPlaceFileObject* placeObject)
{
    CGamePlaceObject::Init(owner, placeObject);
    if (owner)
        InitTalkBalloon(balloon, *owner);
}

bool CHotelActorObject::Update(double dt, double time)
{
    const bool fired = IGameObject::Update(dt, time);
    balloon.printingEffect.time += dt;
    return fired;
}

void CHotelActorObject::Draw(float /*alpha*/, Engine::Graphics::CDrawQueue& queue)
{
    // The parameter is unnamed, so alpha here is the object's member.
    CGamePlaceObject::Draw(alpha, queue);
}

Engine::Geometry::CVector2 CHotelActorObject::GetTalkCell() const
{
    const CHotelPlaceObject& main = GetMainLink();
    const Engine::Geometry::CVector2 p = main.GetObject() ? main.GetPosition() : Engine::Geometry::CVector2{};
    return level ? level->Navigation().WorldToCell(p.x, p.y) : Engine::Geometry::CVector2{};
}

void CHotelActorObject::DrawTalk(Engine::Graphics::CDrawQueue& queue)
{
    if (!level)
        return;
    const Engine::Geometry::CVector2 cell = GetTalkCell();
    CRect rect;
    GetRect(rect, true);
    DrawTalkBalloon(*level, balloon, queue, cell.x, cell.y, float(rect.top), float(rect.bottom));
}

} // namespace HotelObjects
