#pragma once
// The game's configuration with a players' list of its own, as the shell makes them at start: what
// the fuzz targets of the configuration record load their inputs into.
#include "engine/core/io/Profile.h"
#include "game/shell/HotelConfig.h"

namespace Fuzz {

struct SHotelConfigRecord
{
    struct CFactory : Engine::IPlayerProfileFactory
    {
        Engine::CStdGamePlayerProfile* CreatePlayerProfile() override { return new CHotelProfile; }
    };

    SHotelConfigRecord() : profiles(&factory) { config.SetProfiles(&profiles); }
    ~SHotelConfigRecord() { config.SetProfiles(nullptr); }
    SHotelConfigRecord(const SHotelConfigRecord&) = delete;
    SHotelConfigRecord& operator=(const SHotelConfigRecord&) = delete;

    CFactory factory;
    CHotelConfig config;
    Engine::CStdGamePlayerProfiles profiles;

    CHotelProfile& Profile(int index) const { return *static_cast<CHotelProfile*>(profiles.GetProfile(index)); }
};

} // namespace Fuzz
