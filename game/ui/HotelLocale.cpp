/*
 * Looks the manager up afresh on each call, so callers see a locale that was activated or removed
 * in between.
 */
#include "game/ui/HotelLocale.h"

#include "engine/app/Application.h"
#include "engine/core/io/Locale.h"

namespace HotelUi {

Engine::CLocaleManager* GetActiveLocaleManager()
{
    Engine::CApplication* application = Engine::GetApplication();
    Engine::CLocaleManager* locale = application ? application->m_localeManager : nullptr;
    return locale && locale->GetActiveLocale() ? locale : nullptr;
}

} // namespace HotelUi
