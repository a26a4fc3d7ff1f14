#pragma once
// The security terminal.
#include <cstdint>

#include "engine/core/text/String.h"
#include "game/level/GamePlaceObject.h"

namespace HotelObjects {

// A terminal that plays a tape's video message (class bit 0x100).
class CHotelSecurityTerminal : public CGamePlaceObject
{
    ORV_CLASS_DESC_BASE(CHotelSecurityTerminal, CGamePlaceObject)

public:
    // The base Init; the error text's key when present; hoverable and filed as a terminal.
    void Init(CHotelLevel* level, CPlaceFileObject* placeObject) override;
    // The selected unit (not the one passed in) walks here, works and shows its carried tape;
    // the drag counter counts the order.
    void UseBySelectedUnit(int32_t x, int32_t y, Engine::ref_ptr<CHotelUnit> unit, CHotelRoom* room,
                           bool dropped) override;
    // The same order for the given unit, without the drag counter.
    void UseByUnit(Engine::ref_ptr<CHotelUnit> unit) override;
    // The key, which the active locale must hold.
    void SetErrorMessage(const Engine::CString& key);

    Engine::CString errorMessage;
};

} // namespace HotelObjects
