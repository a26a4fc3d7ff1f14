#include "game/units/HotelInventory.h"

void CHotelInventory::SetFlyPoints(int32_t width, int32_t height, int32_t fromBottom)
{
    m_screenCentre = {float(width / 2), float(height / 2)};
    m_flyTarget = {float(width / 2), float(height - fromBottom)};
}
