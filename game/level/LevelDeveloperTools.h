#pragma once
// CLevelDeveloperTools: the level's tools for its developers. Keys that toggle developer
// switches (after a hidden chord), two overlays drawn over the level (the walkability grid and a
// text block about the pointer), dumps to the log, automatic quest checks, and the load's check
// of the item texts missing from the locale. The keys reach it only while the application runs
// in debug mode; nothing of it is saved, and for the player every switch stays off.
#include <cstdint>

class CHotelLevel;

class CLevelDeveloperTools
{
public:
    // The developer switches (toggled by the developer keys; never saved).
    enum ESwitch
    {
        kDevAutoHint = 0,
        kDevWork = 1,
        kDevStage = 2,
        kDevInstantCamera = 3,
        kDevTextOverlay = 4,
        kDevGridOverlay = 5,
        kDevMiniGame = 6,
        kDevDogHint = 7,
        kDevSwitchCount = 10
    };

    explicit CLevelDeveloperTools(CHotelLevel& level) : m_level(level) {}
    CLevelDeveloperTools(const CLevelDeveloperTools&) = delete;
    CLevelDeveloperTools& operator=(const CLevelDeveloperTools&) = delete;

    // One step of the developer keys: the hidden chord (D, E and V held together) enables
    // them, then each key toggles its switch on the step it goes down.
    void HandleKeys(double dt);
    // Draw step 23: the walkability grid and the text block, each while its switch is on.
    void DrawDebugInfo();
    // Load step 24: the items whose text "ITEM_<id>" the locale lacks, to the log.
    void CheckStrings() const;
    bool GetSwitch(ESwitch which) const { return m_switches[which]; }
    void SetSwitch(ESwitch which, bool on) { m_switches[which] = on; }
    // The chord has been held.
    bool AreKeysEnabled() const { return m_keysEnabled; }
    // Key "[": this many more automatic quest checks, half a second apart.
    int32_t GetQuestCheckRepeats() const { return m_questCheckRepeats; }

private:
    void DrawDebugGrid();
    void DrawDebugText();

    CHotelLevel& m_level;
    bool m_switches[kDevSwitchCount] = {};
    bool m_keysEnabled = false;
    int32_t m_questCheckRepeats = 0;
    double m_questCheckRepeatTimer = 0.0;
};
