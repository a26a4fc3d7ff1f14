#pragma once
// The resource sets of the screens: every screen owns one set (a class derived from
// HotelData::CHotelData) that holds, for the screen's lifetime, its place files, sprite files,
// particle files (five managers by role), a sample owner and its part of the sample bank. The
// files themselves are loaded once by the engine's global managers; a set's local managers
// keep them loaded while the set lives, so a file shared by two sets is read once and stays
// while either holds it. The common set, held by the part manager, also makes the seventeen
// fonts, which the process-wide font registry keeps until the part manager shuts down.
//
// Load modes: "immediate" loads make a sprite file's textures (or prepare a place file's
// objects) at once; every other scene and sprite file is deferred to the loading pass that
// follows (CHotelGameApplication::EndLoading).
#include <cstdint>
#include <initializer_list>

#include "engine/core/base/Referenced.h"
#include "engine/core/text/String.h"
#include "engine/placefile/PlaceFileManager.h"
#include "engine/render2d/sprites/SprFileLocalManager.h"
#include "engine/render2d/text/Font.h"
#include "engine/sound/PartSound.h"
#include "engine/sound/SoundManager.h"
#include "game/shell/ShellConstants.h"
#include "particles/VulkFileManager.h"

class CHotelGameApplication;

namespace HotelData {

using Engine::ref_ptr;
using Engine::Graphics::CFont;
using Engine::Graphics::PlaceFile::CPlaceFileLocalManager;
using Engine::Graphics::SprFile::CSprFileLocalManager;
using Particles::CVulkFileLocalManager;

// The size a place file was laid out for: its "width" and "height" properties (0 for a
// missing one).
void GetPlaceDesignSize(Engine::Graphics::PlaceFile::CPlaceFile& file, int32_t& width, int32_t& height);

// ---- The font registry ----
// The font registered under the name, or null.
ref_ptr<CFont> FindRegisteredFont(const Engine::CString& name);
// Empties the registry (the part manager's shutdown).
void ClearFontRegistry();
int32_t GetRegisteredFontCount();

class CHotelData : public Engine::CReferenced
{
    ORV_CLASS_DESC_BASE(CHotelData, Engine::CReferenced)

public:
    explicit CHotelData(CHotelGameApplication* application) : m_application(application) {}
    // Releases the members in reverse order of declaration.
    ~CHotelData() override;
    CHotelData(const CHotelData&) = delete;
    CHotelData& operator=(const CHotelData&) = delete;

    // Makes the set's managers (replacing any made before) and loads the set's files. Throws
    // the managers' errors; what was made before stays in the set.
    virtual void Load();

    ref_ptr<CPlaceFileLocalManager> GetPlaceFileManager() const { return m_placeFiles; }
    ref_ptr<CSprFileLocalManager> GetSprFileManager() const { return m_sprFiles; }
    ref_ptr<CVulkFileLocalManager> GetCreatedEffects() const { return m_createdEffects; }
    ref_ptr<CVulkFileLocalManager> GetAbsoluteEffects() const { return m_absoluteEffects; }
    ref_ptr<CVulkFileLocalManager> GetUnitEffects() const { return m_unitEffects; }
    ref_ptr<CVulkFileLocalManager> GetControlEffects() const { return m_controlEffects; }
    ref_ptr<CVulkFileLocalManager> GetTopEffects() const { return m_topEffects; }
    ref_ptr<Engine::Sound::CPartSound> GetSoundPart() const { return m_soundPart; }

    // The font of that name from the registry, made from "spr/fonts.spr" and the active
    // locale's description and registered on first request. Throws the locale's "Can't find
    // font" error (nothing is registered then).
    ref_ptr<CFont> GetFont(const char* name);

    int32_t GetVariant() const { return m_variant; }
    void SetVariant(int32_t variant) { m_variant = variant; }
    CHotelGameApplication* GetApplication() const { return m_application; }

protected:
    // The steps the sets' loads are made of.
    void LoadBase();
    void LoadSoundPart(const char* name);
    ref_ptr<Engine::Graphics::PlaceFile::CPlaceFile> LoadPlace(const char* name, bool deferred = true);
    ref_ptr<Engine::Graphics::SprFile::CSprFile> LoadSpr(const char* name, bool deferred = true);
    void LoadVulk(CVulkFileLocalManager& manager, const char* name);

    int32_t m_variant = 0;
    CHotelGameApplication* m_application;
    ref_ptr<CPlaceFileLocalManager> m_placeFiles;
    ref_ptr<CSprFileLocalManager> m_sprFiles;
    ref_ptr<CVulkFileLocalManager> m_createdEffects;
    ref_ptr<Engine::Sound::CSampleLocalManager> m_samples;
    ref_ptr<CVulkFileLocalManager> m_absoluteEffects;
    ref_ptr<CVulkFileLocalManager> m_unitEffects;
    ref_ptr<CVulkFileLocalManager> m_controlEffects;
    ref_ptr<CVulkFileLocalManager> m_topEffects;
    ref_ptr<Engine::Sound::CPartSound> m_soundPart;
};

// The set all screens share: the loading scene, the controls' files and the fonts.
class CHotelCommonData : public CHotelData
{
    ORV_CLASS_DESC_BASE(CHotelCommonData, CHotelData)

public:
    using CHotelData::CHotelData;
    // Releases the fonts from the last to the first before the base members.
    ~CHotelCommonData() override;
    void Load() override;
    // The font field of that name (null before Load and for an unknown name).
    ref_ptr<CFont> GetFontField(const char* name) const;

private:
    ref_ptr<CFont> m_fonts[HotelShell::kFontCount];
};

class CHotelSplashData : public CHotelData
{
    ORV_CLASS_DESC_BASE(CHotelSplashData, CHotelData)

public:
    using CHotelData::CHotelData;
    void Load() override;
};

class CHotelMainMenuData : public CHotelData
{
    ORV_CLASS_DESC_BASE(CHotelMainMenuData, CHotelData)

public:
    using CHotelData::CHotelData;
    void Load() override;
};

// The game screen's set: the base load only; the game screen loads the rest in steps.
class CHotelGameData : public CHotelData
{
    ORV_CLASS_DESC_BASE(CHotelGameData, CHotelData)

public:
    using CHotelData::CHotelData;
    // Stops every effect of its sound part before the members go.
    ~CHotelGameData() override;

    void LoadInterfaceResources();
    // The level's scene file, sprite and particle files. A level file that cannot be read
    // throws "CHotelGameData::LoadLevelResources() : FAILED : Can't load the level '%s' (%s)"
    // with the reader's reason.
    void LoadLevelResources();
    void LoadIntro();
    void UnloadIntroScene();
    void LoadFinalCut();
    // Enables or disables the bitmaps of a sprite file that the level file itself holds.
    void EnableSpriteFileBitmaps(const Engine::CString& name, bool enabled);
};

// The base of the mini-game sets.
class CHotelMiniGameData : public CHotelData
{
    ORV_CLASS_DESC_BASE(CHotelMiniGameData, CHotelData)

public:
    using CHotelData::CHotelData;
    void Load() override;

protected:
    // Loads each file after the base, deferred: sprite files by their ".spr" ending, the
    // others as place files.
    void LoadFiles(std::initializer_list<const char*> files);
};

class CHotelMiniGamePaperData : public CHotelMiniGameData
{
    ORV_CLASS_DESC_BASE(CHotelMiniGamePaperData, CHotelMiniGameData)

public:
    using CHotelMiniGameData::CHotelMiniGameData;
    ~CHotelMiniGamePaperData() override;
    void Load() override;
    // The menu scene of variants 9 and 11; empty for the others.
    Engine::CString GetMenuPlaceName() const;

    ref_ptr<Engine::Graphics::PlaceFile::CPlaceFile> receivedIcons;
    ref_ptr<Engine::Graphics::PlaceFile::CPlaceFile> sentIcons;
};

// The other ten mini-game sets: the mini-game base, then their own sprite and place files.
#define ORV_HOTEL_MINIGAME_DATA(Name)                                                                  \
    class Name : public CHotelMiniGameData                                                             \
    {                                                                                                  \
        ORV_CLASS_DESC_BASE(Name, CHotelMiniGameData)                                                  \
                                                                                                       \
    public:                                                                                            \
        using CHotelMiniGameData::CHotelMiniGameData;                                                  \
        void Load() override;                                                                          \
    };
ORV_HOTEL_MINIGAME_DATA(CHotelMiniGameArrowsData)
ORV_HOTEL_MINIGAME_DATA(CHotelMiniGameCirclesData)
ORV_HOTEL_MINIGAME_DATA(CHotelMiniGameCircles2Data)
ORV_HOTEL_MINIGAME_DATA(CHotelMiniGameCupboardsData)
ORV_HOTEL_MINIGAME_DATA(CHotelMiniGameDetailsData)
ORV_HOTEL_MINIGAME_DATA(CHotelMiniGameLettersData)
ORV_HOTEL_MINIGAME_DATA(CHotelMiniGameMatchesData)
ORV_HOTEL_MINIGAME_DATA(CHotelMiniGameMelodyData)
ORV_HOTEL_MINIGAME_DATA(CHotelMiniGameOvenData)
ORV_HOTEL_MINIGAME_DATA(CHotelMiniGamePicturesData)
#undef ORV_HOTEL_MINIGAME_DATA

// The set of the mini-game of that kind (0x100 .. 0xB00), null for an unknown kind.
ref_ptr<CHotelMiniGameData> CreateMiniGameData(CHotelGameApplication* application, int32_t kind);

} // namespace HotelData
