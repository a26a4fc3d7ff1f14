/*
 * Carries the option values between the dialog's controls and the sound system, the configuration
 * and the graphics device. OnInitDialog ties the two sliders to their handlers, so that from then
 * on a slider change alters its sound group at once. ReadOptions loads the controls from the
 * current state, and its slider updates go through those same handlers. The check buttons have no
 * handler here: their state takes effect when ApplyOptions reads it, which also writes the slider
 * positions to the configuration.
 */
#include "game/ui/HotelOptionsDlg.h"

#include <cmath>

#include "engine/app/Application.h"
#include "engine/app/Timer.h"
#include "engine/core/io/ConfigFile.h"
#include "engine/core/io/Log.h"
#include "engine/graphics/Graphics.h"
#include "engine/sound/SoundManager.h"
#include "engine/sound/SoundSystem.h"
#include "game/ui/UiConstants.h"

using Engine::Controls::CSlider;
using Engine::Controls::STYLE_CHECKED;

namespace {

// A slider position as a volume factor: the position times the single-precision 0.01.
float VolumeOfPosition(int32_t position) { return float(position) * 0.01f; }

// Null without an application or when its configuration is of another class; the callers then skip
// the configuration part and carry on.
Engine::CStdGameConfigFile* GetConfig()
{
    Engine::CApplication* application = Engine::GetApplication();
    return application ? Engine::DynamicCast<Engine::CStdGameConfigFile>(application->m_config) : nullptr;
}

Engine::Graphics::CGraphics* GetDevice()
{
    Engine::CApplication* application = Engine::GetApplication();
    return application ? application->GetGraphics() : nullptr;
}

// Sets the group's factor when it changes and re-applies it to the group's playing voices.
void SetGroupVolume(int32_t group, float volume)
{
    Engine::Sound::CSoundSystem& sound = Engine::Sound::GetSoundSystem();
    // An unchanged factor returns early, so the playing voices are not refreshed for nothing.
    if (volume == sound.GetGroupVolume(group))
        return;
    sound.SetGroupVolume(group, volume);
    if (Engine::Sound::CSoundManager* registry = sound.GetRegistry())
        registry->RefreshSampleVoices(group);
}

} // namespace

HotelUi::IHotelControlsHost* CHotelOptionsDlg::GetHost() const { return owner ? owner : HotelUi::GetControlsHost(); }

// The callers use the result without a null test, so the dialog's layer must hold a slider under
// each id asked for.
CSlider* CHotelOptionsDlg::GetSlider(int32_t id) const { return GetChildByIDAs<CSlider>(id); }

bool CHotelOptionsDlg::IsChecked(int32_t id) const { return GetChildByID(id)->HasStyle(STYLE_CHECKED); }

void CHotelOptionsDlg::SetChecked(int32_t id, bool checked)
{
    Engine::Controls::CBaseControl* control = GetChildByID(id);
    // Just the checked bit changes; the control's other style bits are kept.
    control->SetStyle(checked ? (control->GetStyle() | STYLE_CHECKED) : (control->GetStyle() & ~STYLE_CHECKED));
}

void CHotelOptionsDlg::OnInitDialog()
{
    CMenuResizebleDialog::OnInitDialog();
    GetSlider(HotelUi::kOptionsMusicVolume)->GetChangeEvent().AddHandler(this, &CHotelOptionsDlg::OnMusicVolumeChanged);
    GetSlider(HotelUi::kOptionsEffectsVolume)
        ->GetChangeEvent()
        .AddHandler(this, &CHotelOptionsDlg::OnEffectsVolumeChanged);
}

void CHotelOptionsDlg::ReadOptions()
{
    // Rounding picks the nearest whole position: a factor of 0.748 gives 75, where a plain cast
    // would give 74. If that moves the slider, its handler writes the factor back as 75
    // hundredths.
    const Engine::Sound::CSoundSystem& sound = Engine::Sound::GetSoundSystem();
    GetSlider(HotelUi::kOptionsMusicVolume)
        ->SetPosAndNotify(int32_t(std::lround(sound.GetGroupVolume(HotelUi::kMusicGroup) * 100.0f)));
    GetSlider(HotelUi::kOptionsEffectsVolume)
        ->SetPosAndNotify(int32_t(std::lround(sound.GetGroupVolume(HotelUi::kEffectsGroup) * 100.0f)));
    // Without a device the check button keeps the state it had.
    if (Engine::Graphics::CGraphics* device = GetDevice())
        SetChecked(HotelUi::kOptionsFullscreen, device->GetCurrentMode().fullscreen != 0);
    if (Engine::CStdGameConfigFile* config = GetConfig())
        SetChecked(HotelUi::kOptionsCursor, config->GetSecondOption());
}

bool CHotelOptionsDlg::OnMusicVolumeChanged(const Engine::ref_ptr<CSlider>& sender)
{
    if (sender)
        SetGroupVolume(HotelUi::kMusicGroup, VolumeOfPosition(sender->GetPos()));
    return true;
}

bool CHotelOptionsDlg::OnEffectsVolumeChanged(const Engine::ref_ptr<CSlider>& sender)
{
    if (sender)
        SetGroupVolume(HotelUi::kEffectsGroup, VolumeOfPosition(sender->GetPos()));
    // Microseconds to seconds, the unit of lastClickTime and of the 0.2 limit.
    const double now = double(Engine::CTimer::Instance().GetTime()) * 1e-6;
    // Zero means that no change has been seen yet. With changes at 10.0, 10.1, 10.25 and 10.4, the
    // first just sets the time, the second is too early, the third clicks (0.25 after the first)
    // and the fourth is silent again. A silent change leaves the time alone, so a steady drag
    // still clicks.
    if (lastClickTime > 0.0) {
        if (now - lastClickTime > 0.2) {
            if (HotelUi::IHotelControlsHost* host = GetHost())
                host->PlaySound(HotelUi::kSoundClick);
            else
                HotelUi::PlayControlSound(HotelUi::kSoundClick);
            lastClickTime = now;
        }
    } else {
        lastClickTime = now;
    }
    return true;
}

bool CHotelOptionsDlg::ApplyOptions(bool withDisplayMode)
{
    // The full-screen choice matters just when withDisplayMode is set; the cursor choice is stored
    // either way.
    const bool full = IsChecked(HotelUi::kOptionsFullscreen);
    const bool cursor = IsChecked(HotelUi::kOptionsCursor);
    Engine::CStdGameConfigFile* config = GetConfig();
    Engine::Graphics::CGraphics* device = GetDevice();
    if (config)
        config->SetSecondOption(cursor);
    bool applied = false;
    if (withDisplayMode) {
        if (HotelUi::IHotelControlsHost* host = GetHost())
            applied = host->ApplyVideoMode(full, cursor);
        else
            CLog::Get().WriteLine("CHotelOptionsDlg::ApplyOptions(...) : no game to switch the display mode");
        // Records the mode the device is in now, not the one requested, so a refused switch leaves
        // the configuration in line with the screen. A depth of 32 bits stores true, 16 stores
        // false.
        if (config && device) {
            config->Set32Bit(device->GetCurrentMode().colorBits > 16);
            config->SetFullscreen(device->GetCurrentMode().fullscreen != 0);
        }
    } else if (Engine::CApplication* application = Engine::GetApplication()) {
        // The flag is the inverse of the option: a checked cursor option turns the system cursor
        // off. It is set before UpdateCursor, which is called just for a real change.
        const uint8_t show = cursor ? 0 : 1;
        if (application->m_showSystemCursor != show) {
            application->m_showSystemCursor = show;
            if (device)
                device->UpdateCursor();
        }
    }
    if (config) {
        // The first volume is the effects and the second the music; swapping them would exchange
        // the two settings.
        config->SetVolume1(VolumeOfPosition(GetSlider(HotelUi::kOptionsEffectsVolume)->GetPos()));
        config->SetVolume2(VolumeOfPosition(GetSlider(HotelUi::kOptionsMusicVolume)->GetPos()));
    }
    return applied;
}
