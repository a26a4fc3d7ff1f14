// The level's item panels: the inventory strip, the papers and the combine dialogs.
#include "game/level/HotelLevel.h"

void CHotelLevel::RefreshInventoryPanel(int32_t /*removedIndex*/)
{
    RefuseOnce("RefreshInventoryPanel", "the inventory strip of the in-game menu");
}

void CHotelLevel::AddItemToCombine(IGameObject* /*item*/)
{
    RefuseOnce("AddItemToCombine", "the combine dialog");
}

void CHotelLevel::UseNeedItem(IGameObject* /*item*/)
{
    RefuseOnce("UseNeedItem", "the use of need items");
}
