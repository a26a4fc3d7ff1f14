/*
 * Passes the controls' requests for settings, sounds and display mode on to a part manager,
 * through a single host object kept in a function-local static.
 */
#include "game/ui/PartManagerHost.h"

#include <memory>

#include "game/shell/HotelPartManager.h"
#include "game/ui/HotelControlsHost.h"

namespace HotelUi {

namespace {

class CPartManagerHost : public IHotelControlsHost
{
public:
    // The part manager is not owned and must outlive the installed host.
    explicit CPartManagerHost(CHotelPartManager* partManager) : m_partManager(partManager) {}
    const Engine::IApplicationSettingsProvider& GetSettings() const override { return m_partManager->GetSettings(); }
    void PlaySound(const char* id) override { m_partManager->PlaySound(id); }
    bool ApplyVideoMode(bool fullscreen, bool cursorOption) override
    {
        return m_partManager->SetFullscreen(fullscreen, cursorOption);
    }

private:
    CHotelPartManager* m_partManager;
};

std::unique_ptr<CPartManagerHost>& InstalledHost()
{
    static std::unique_ptr<CPartManagerHost> host;
    return host;
}

} // namespace

void InstallPartManagerHost(CHotelPartManager* partManager)
{
    if (GetControlsHost())
        return;
    InstalledHost() = std::make_unique<CPartManagerHost>(partManager);
    SetControlsHost(InstalledHost().get());
}

void RemovePartManagerHost()
{
    // A host set by someone else since then stays in place.
    if (InstalledHost() && GetControlsHost() == InstalledHost().get()) {
        // Unregistered before it is destroyed, so the registered pointer never refers to a dead
        // host.
        SetControlsHost(nullptr);
        InstalledHost().reset();
    }
}

} // namespace HotelUi
