#pragma once
// The security terminal.
#include <cstdint>

#include "engine/core/text/String.h"
#include "game/units/GamePlaceObject.h"

namespace HotelObjects {

// A terminal that plays a tape's video message (class bit 0x100).
class CHotelSecurityTerminal : public CGamePlaceObject
{
    ORV_CLASS_DESC_BASE(CHotelSecurityTerminal, CGamePlaceObject)

public:
    void Init(CHotelLevel* level, CPlaceFileObject* placeObject) override;
    // The key, which the active locale must hold.
    void SetErrorMessage(const Engine::CString& key);

    Engine::CString errorMessage;
};

} // namespace HotelObjects
