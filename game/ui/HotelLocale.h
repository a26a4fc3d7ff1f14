#pragma once
// The locale of the running game for the controls: the application's locale manager with its
// active locale. Null when there is no application, no locale manager or no active locale.
namespace Engine {
class CLocaleManager;
}

namespace HotelUi {

Engine::CLocaleManager* GetActiveLocaleManager();

} // namespace HotelUi
