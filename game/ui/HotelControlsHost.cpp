/*
 * Keeps one file-local pointer to the game's host and tests it on each request, so installing or
 * removing a host takes effect at the next call.
 */
#include "game/ui/HotelControlsHost.h"

#include "engine/core/base/Exception.h"
#include "engine/core/io/Log.h"

namespace HotelUi {

namespace {

IHotelControlsHost* g_host = nullptr;

} // namespace

void SetControlsHost(IHotelControlsHost* host) { g_host = host; }

IHotelControlsHost* GetControlsHost() { return g_host; }

uint32_t ReadPackedSetting(const char* name)
{
    // Tested before the lookup, so white comes back only for a lack of host, not for a value that
    // is absent.
    if (!g_host) {
        CLog::Get().WriteLine("HotelUi::ReadPackedSetting(...) : no game to read the named value '%s' from, white "
                              "is taken",
                              name);
        return 0xFFFFFFFFu;
    }
    Engine::CSettingValue* value = g_host->GetSettings().GetSetting(Engine::CString(name));
    // Both kinds are tried in turn, the colour first; a value that is neither fails both casts and
    // reaches the throw.
    if (const auto* colour = Engine::DynamicCast<Engine::CColorSetting>(value))
        return colour->GetValue();
    if (const auto* number = Engine::DynamicCast<Engine::CIntSetting>(value))
        return uint32_t(number->GetValue());
    throw Engine::CException("HotelUi::ReadPackedSetting(...) : FAILED : Named value '%s' is not an int or a colour",
                             name);
}

void PlayControlSound(const char* id)
{
    if (!g_host) {
        CLog::Get().WriteLine("HotelUi::PlayControlSound(...) : no game to play the effect '%s'", id);
        return;
    }
    g_host->PlaySound(id);
}

} // namespace HotelUi
