// What rooms do when the story fires their trigger keys, and their saved state.
#include "engine/core/io/Log.h"
#include "game/level/HotelRoom.h"

void CHotelRoom::OnTriggerKey(int32_t key)
{
    if (key == trigger)
        OnTrigger();
    if (key == trigger2) {
        active = true;
        activeFromInside = false;
    }
}

void CHotelRoom::OnTrigger()
{
    inaccessable = false;
    if (!activeFromInside && trigger2 != -1) {
        alwaysVisible = true;
        active = false;
    } else if (alwaysVisible || active || !hasSprite) {
        active = true;
    } else {
        // A hidden room with a sprite is revealed by the level once its sprite file is
        // loaded; the game screen's loading display that does so comes with the screen.
        revealPending = true;
        CLog::Get().WriteLine("CHotelRoom::OnTrigger() : Room %d waits for its reveal", id);
    }
}

void CHotelRoom::Serialize(::CArchive& archive)
{
    if (archive.IsStoring()) {
        archive.WriteBool(active || revealPending);
        archive.WriteBool(activeFromInside);
        archive.WriteBool(alwaysVisible);
        archive.WriteBool(inaccessable);
    } else {
        archive.ReadBool(active);
        archive.ReadBool(activeFromInside);
        archive.ReadBool(alwaysVisible);
        archive.ReadBool(inaccessable);
        revealPending = false;
    }
}
