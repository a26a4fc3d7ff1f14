/*
 * Loads and releases the files each screen needs. A set first makes its local managers with
 * LoadBase, then names its files through the small load helpers, which work on those managers and
 * so cannot run before it. The game screen's set does only the base step in Load, and its screen
 * calls the interface, level, intro and final cut steps separately. Fonts are the exception to
 * ownership by set: they go into one registry shared by the whole process, where any set finds
 * them by name. Mini-game sets share a common load and differ in the files they add to it.
 */
#include "game/shell/HotelData.h"

#include <cstring>

#include "engine/core/base/Exception.h"
#include "engine/core/io/Locale.h"
#include "engine/core/io/Log.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceObject.h"
#include "engine/placefile/PlaceFile.h"
#include "engine/placefile/PlaceProperties.h"
#include "engine/render2d/sprites/SprFile.h"
#include "engine/sound/SampleBank.h"
#include "engine/sound/SoundSystem.h"
#include "game/shell/HotelGameApplication.h"

namespace HotelData {

using namespace HotelShell;
using Engine::CString;
using Engine::Graphics::PlaceFile::CPlaceFile;
using Engine::Graphics::SprFile::CSprFile;

namespace {

// Built on first use. Its references keep every registered font alive after the set that made it
// is gone.
std::map<CString, ref_ptr<CFont>>& FontRegistry()
{
    static std::map<CString, ref_ptr<CFont>> registry;
    return registry;
}

bool EndsWith(const char* text, const char* ending)
{
    const size_t length = std::strlen(text);
    const size_t endingLength = std::strlen(ending);
    // The length test comes first because the pointer would otherwise start before the text. For
    // "spr/minigame-arrows.spr" (23 characters) and ".spr" (4) the comparison starts at offset 19.
    return length >= endingLength && std::strcmp(text + length - endingLength, ending) == 0;
}

} // namespace

void GetPlaceDesignSize(CPlaceFile& file, int32_t& width, int32_t& height)
{
    namespace PF = Engine::Graphics::PlaceFile;
    width = PF::HasProperty(kPlaceWidthProperty, file) ? PF::GetIntProperty(kPlaceWidthProperty, file) : 0;
    height = PF::HasProperty(kPlaceHeightProperty, file) ? PF::GetIntProperty(kPlaceHeightProperty, file) : 0;
}

ref_ptr<CFont> FindRegisteredFont(const CString& name)
{
    auto found = FontRegistry().find(name);
    return found == FontRegistry().end() ? ref_ptr<CFont>() : found->second;
}

// A font that someone still holds outlives this, but the next GetFont for its name makes a second,
// separate font.
void ClearFontRegistry() { FontRegistry().clear(); }

int32_t GetRegisteredFontCount() { return int32_t(FontRegistry().size()); }

// ---- CHotelData ----

CHotelData::~CHotelData()
{
    // Derived destructors have already run here, so whatever they release goes while the managers
    // still exist. A new member needs its own place in this sequence, matching its declaration.
    m_soundPart.Reset();
    m_topEffects.Reset();
    m_controlEffects.Reset();
    m_unitEffects.Reset();
    m_absoluteEffects.Reset();
    m_samples.Reset();
    m_createdEffects.Reset();
    m_sprFiles.Reset();
    m_placeFiles.Reset();
}

void CHotelData::Load() { LoadBase(); }

// Must come first in every Load, since the helpers use these managers without a null test. A
// second call puts new managers in place and drops this set's hold on the old ones.
void CHotelData::LoadBase()
{
    Engine::Graphics::CGraphics* device = m_application->GetGraphics();
    m_placeFiles = new CPlaceFileLocalManager(device);
    m_sprFiles = new CSprFileLocalManager(device);
    Particles::CVulkFileManager* particles = m_application->GetVulkFileManager();
    // The five managers draw on the same global particle file manager; they differ only in the
    // role their effects play.
    for (ref_ptr<CVulkFileLocalManager>* manager :
         {&m_createdEffects, &m_absoluteEffects, &m_unitEffects, &m_controlEffects, &m_topEffects})
        *manager = new CVulkFileLocalManager(particles);
    m_samples = new Engine::Sound::CSampleLocalManager(&Engine::Sound::GetSoundSystem());
}

// A set holds one sound part, so a second call replaces the first.
void CHotelData::LoadSoundPart(const char* name)
{
    Engine::Sound::CSampleBank& bank = m_application->GetSampleBank();
    m_soundPart = bank.CreatePartSound(name);
    // The samples are read only for a part not yet marked loaded. The mark is set after LoadAll
    // returns, so a load that throws leaves it clear and a later call tries again.
    if (!m_soundPart->IsLoaded()) {
        bank.LoadAll(m_soundPart->GetPart());
        m_soundPart->SetLoaded(true);
    }
}

ref_ptr<CPlaceFile> CHotelData::LoadPlace(const char* name, bool deferred)
{
    return m_placeFiles->LoadPlaceFile(name, deferred);
}

ref_ptr<CSprFile> CHotelData::LoadSpr(const char* name, bool deferred) { return m_sprFiles->GetSprFile(name, deferred); }

void CHotelData::LoadVulk(CVulkFileLocalManager& manager, const char* name) { manager.LoadVulkFile(name, true); }

// A registered font returns at once, without the font sprites being added to this set. Only the
// set that makes a font loads them.
ref_ptr<CFont> CHotelData::GetFont(const char* name)
{
    if (ref_ptr<CFont> registered = FindRegisteredFont(name))
        return registered;
    LoadSpr(kFontsSpr);
    // Throws for an unknown font, before anything reaches the registry.
    const Engine::CLocaleManager::CFontInfo& description = m_application->GetLocale()->FindFont(name);
    ref_ptr<CSprFile> fonts = m_sprFiles->FindSprFile(kFontsSpr);
    ref_ptr<CFont> font;
    Engine::Graphics::CreateFont(m_application->GetGraphics(), font, fonts, name, description);
    FontRegistry()[CString(name)] = font;
    return font;
}

// ---- The common set ----

CHotelCommonData::~CHotelCommonData()
{
    // These two go ahead of the rest; the loop below meets their slots again, already empty. The
    // registry has its own references, so the fonts themselves live on until it is cleared.
    m_fonts[2].Reset(); // small_font
    m_fonts[4].Reset(); // micro_font
    for (int i = kFontCount - 1; i >= 0; --i)
        m_fonts[i].Reset();
}

void CHotelCommonData::Load()
{
    LoadBase();
    LoadSoundPart(kSoundPartCommon);
    // Loaded at once rather than deferred, because the loading screen has to be drawable while the
    // deferred files are still being prepared.
    ref_ptr<CPlaceFile> loading = LoadPlace(kLoadingPlace, false);
    // The loading scene's own sprite files are reloaded first after a device reset, so that
    // the loading screen can show the reload of the others.
    for (const ref_ptr<CSprFile>& file : loading->GetSprFiles().GetDistinctFiles())
        file->reloadGroup = true;
    LoadSpr(kGameToolsSpr, false);
    LoadPlace(kControlsPlace);
    LoadSpr(kControlsSpr);
    LoadSpr(kControlsLocalizedSpr);
    m_application->ReportResources();
    // Fonts are made in request order but stored in field order, so each is matched to its slot by
    // name. A requested name with no slot is still registered, and a slot whose name is not
    // requested stays null.
    for (const char* name : kFontRequestOrder) {
        ref_ptr<CFont> font = GetFont(name);
        for (int i = 0; i < kFontCount; ++i)
            if (std::strcmp(kFontFieldOrder[i], name) == 0)
                m_fonts[i] = font;
    }
}

// Only looks in this set's slots; unlike GetFont it never makes a font.
ref_ptr<CFont> CHotelCommonData::GetFontField(const char* name) const
{
    for (int i = 0; i < kFontCount; ++i)
        if (std::strcmp(kFontFieldOrder[i], name) == 0)
            return m_fonts[i];
    return nullptr;
}

// ---- Screen sets ----

void CHotelSplashData::Load()
{
    LoadBase();
    LoadSoundPart(kSoundPartSplash);
    LoadPlace(kSplashPlace);
    LoadSpr(kSplashSpr);
}

void CHotelMainMenuData::Load()
{
    LoadBase();
    // The controls' files are in the common set as well; loading them here gives this set its own
    // hold on them.
    LoadPlace(kControlsPlace);
    LoadPlace(kMainMenuAnimPlace);
    LoadSpr(kControlsSpr);
    LoadSpr(kControlsLocalizedSpr);
    LoadVulk(*m_topEffects, kMainMenuVulk);
}

CHotelGameData::~CHotelGameData()
{
    // The part is null when LoadInterfaceResources never ran. The effects are stopped here because
    // the base destructor releases the part next.
    if (m_soundPart)
        m_soundPart->StopAllFX();
}

// Needs Load to have run, as that makes the managers used here; the same holds for the other
// loading steps of this set.
void CHotelGameData::LoadInterfaceResources()
{
    LoadSoundPart(kSoundPartGame);
    LoadPlace(kGameControlsPlace);
    LoadPlace(kGameViewPlace);
    LoadVulk(*m_controlEffects, kControlsEmittersVulk);
}

void CHotelGameData::LoadLevelResources()
{
    // A damaged level is refused with its reader's reason; the reason alone (an archive's
    // short read, say) would not tell which file it was.
    try {
        // Only the level's own file is covered by this handler; errors from the sprite and
        // particle files below pass through unchanged.
        LoadPlace(kLevelPlace);
    } catch (const Engine::CException& error) {
        throw Engine::CException("CHotelGameData::LoadLevelResources() : FAILED : Can't load the level '%s' (%s)",
                                 kLevelPlace, error.what());
    }
    for (const char* name : {kUnitsSpr, kObjectsSpr, kGameToolsSpr, kEnvironmentSpr})
        LoadSpr(name);
    // The order matters: group properties are handed down while the groups still stand, and
    // flattening follows. The walk below then sees the flattened model.
    m_placeFiles->FindPlaceFile(kLevelPlace)->InheritGroupProperties();
    m_placeFiles->FindPlaceFile(kLevelPlace)->FlattenGroups();

    // Meshes off screen skip their modifiers, except those of the roof parts, which the level
    // shows and hides itself.
    ref_ptr<CPlaceFile> level = m_placeFiles->FindPlaceFile(kLevelPlace);
    PlaceSDK::CPlaceObjectIterator walk(&level->GetModel(), true, true);
    while (walk.Next()) {
        PlaceSDK::CPlaceObject* object = walk.GetObject();
        // An object may have no layer; it is then treated like any other and can be culled.
        PlaceSDK::CPlaceLayer* layer = object->GetTopLayer();
        if (layer && layer->GetName() == kRoofPartsLayer)
            continue;
        if (object->GetKind() == PlaceSDK::kPlaceMesh)
            static_cast<PlaceSDK::CPlaceMeshObject*>(object)->cullOffScreen = true;
    }

    // Each particle file goes to the manager of its role. The control effects are not among them,
    // as LoadInterfaceResources loads those.
    LoadVulk(*m_createdEffects, kInGameCreatedVulk);
    LoadVulk(*m_absoluteEffects, kInGameCreatedAbsVulk);
    LoadVulk(*m_unitEffects, kUnitEmittersVulk);
    LoadVulk(*m_topEffects, kControlsEmittersTopVulk);
}

void CHotelGameData::LoadIntro() { LoadPlace(kIntroPlace); }

void CHotelGameData::UnloadIntroScene()
{
    ref_ptr<CPlaceFile> intro = m_placeFiles->FindPlaceFile(kIntroPlace);
    // The local reference keeps the scene alive through the release, until this function returns.
    m_placeFiles->Release(intro.Get());
}

void CHotelGameData::LoadFinalCut()
{
    LoadPlace(kFinalCutPlace);
    ref_ptr<CPlaceFile> finalCut = m_placeFiles->FindPlaceFile(kFinalCutPlace);
    // Unlike in the level, no layer is exempt here: every mesh the walk reaches skips its
    // modifiers while off screen.
    PlaceSDK::CPlaceObjectIterator walk(&finalCut->GetModel(), true, true);
    while (walk.Next())
        if (walk.GetObject()->GetKind() == PlaceSDK::kPlaceMesh)
            static_cast<PlaceSDK::CPlaceMeshObject*>(walk.GetObject())->cullOffScreen = true;
}

void CHotelGameData::EnableSpriteFileBitmaps(const CString& name, bool enabled)
{
    ref_ptr<CPlaceFile> level = m_placeFiles->FindPlaceFile(kLevelPlace);
    // The name is normalized before the comparison, so the caller's spelling of the path need not
    // match the stored one exactly. The level must be loaded already.
    const CString wanted = Engine::NormalizeFileName(name);
    for (const ref_ptr<CSprFile>& file : level->GetSprFiles().GetDistinctFiles()) {
        if (file->GetFileName() != wanted)
            continue;
        for (int32_t i = 0; i < file->GetBitmapCount(); ++i)
            file->GetBitmap(i)->needed = enabled;
        // The list holds distinct files, so the first match is the only one. A name that matches
        // nothing changes nothing.
        return;
    }
}

// ---- Mini-game sets ----

void CHotelMiniGameData::Load()
{
    LoadBase();
    LoadSoundPart(kSoundPartMiniGame);
    LoadPlace(kMiniGameMenuPlace);
    LoadVulk(*m_topEffects, kMiniGameTopVulk);
    LoadVulk(*m_controlEffects, kControlsEmittersVulk);
}

// Files load in the order given. Anything without the exact lower-case ".spr" ending is taken for
// a place file.
void CHotelMiniGameData::LoadFiles(std::initializer_list<const char*> files)
{
    for (const char* file : files) {
        if (EndsWith(file, ".spr"))
            LoadSpr(file);
        else
            LoadPlace(file);
    }
}

CHotelMiniGamePaperData::~CHotelMiniGamePaperData()
{
    // Both scenes are let go before the base destructor releases the place file manager they came
    // from.
    sentIcons.Reset();
    receivedIcons.Reset();
}

void CHotelMiniGamePaperData::Load()
{
    CHotelMiniGameData::Load();
    // The icon scenes are loaded at once and kept in fields, so they can be used without a lookup
    // by name.
    receivedIcons = LoadPlace(kLettersIconsReceivePlace, false);
    sentIcons = LoadPlace(kLettersIconsSendPlace, false);
    // The variant is read here, so SetVariant has to be called before Load; changing it later
    // loads nothing new.
    LoadPlace(Engine::FormatString(kPaperVariantPlaceFormat, m_variant).c_str());
    const CString menu = GetMenuPlaceName();
    if (!menu.IsEmpty())
        LoadPlace(menu.c_str());
}

CString CHotelMiniGamePaperData::GetMenuPlaceName() const
{
    // Variant 9 puts 9 into the menu format, while variant 10 has no menu scene and Load skips
    // that step.
    if (m_variant == 9 || m_variant == 11)
        return Engine::FormatString(kPaperMenuPlaceFormat, m_variant);
    return CString();
}

// Each use defines one set's Load: the shared mini-game files first, then the listed ones. A new
// set also needs its class in the header's list and a case in CreateMiniGameData.
#define ORV_HOTEL_MINIGAME_FILES(Name, ...)                                                            \
    void Name::Load()                                                                                  \
    {                                                                                                  \
        CHotelMiniGameData::Load();                                                                    \
        LoadFiles({__VA_ARGS__});                                                                      \
    }
// These lists are fixed. The "Variant-1" scenes of the letters and oven sets load whatever variant
// the set holds.
ORV_HOTEL_MINIGAME_FILES(CHotelMiniGameArrowsData, "spr/minigame-arrows.spr", "place/MiniGameArrows.place")
ORV_HOTEL_MINIGAME_FILES(CHotelMiniGameCirclesData, "spr/minigame-circles.spr", "place/MiniGameCircles.place")
ORV_HOTEL_MINIGAME_FILES(CHotelMiniGameCircles2Data, "spr/minigame-circles2.spr", "place/MiniGameCircles2.place")
ORV_HOTEL_MINIGAME_FILES(CHotelMiniGameCupboardsData, "place/MiniGameCupboards.place",
                         "place/MiniGameCupboardsMenu.place")
ORV_HOTEL_MINIGAME_FILES(CHotelMiniGameDetailsData, "spr/minigame-details.spr", "place/MiniGameDetails.place")
ORV_HOTEL_MINIGAME_FILES(CHotelMiniGameLettersData, "place/MiniGame-Letters-Variant-1.place",
                         "place/MiniGameLettersMenu.place")
ORV_HOTEL_MINIGAME_FILES(CHotelMiniGameMatchesData, "place/MiniGameMatches.place")
ORV_HOTEL_MINIGAME_FILES(CHotelMiniGameMelodyData, "place/MiniGameMelody.place")
ORV_HOTEL_MINIGAME_FILES(CHotelMiniGameOvenData, "place/MiniGame-34-Variant-1.place", "place/MiniGame34Menu.place")
ORV_HOTEL_MINIGAME_FILES(CHotelMiniGamePicturesData, "spr/minigame-pictures.spr", "place/MiniGamePictures.place")
#undef ORV_HOTEL_MINIGAME_FILES

ref_ptr<CHotelMiniGameData> CreateMiniGameData(CHotelGameApplication* application, int32_t kind)
{
    // The set comes back without managers or files, so the caller has to run Load, and for the
    // paper game set the variant before that. Callers must allow for null from an unknown kind.
    switch (kind) {
    case kMiniGamePaper: return new CHotelMiniGamePaperData(application);
    case kMiniGameLetters: return new CHotelMiniGameLettersData(application);
    case kMiniGameOven: return new CHotelMiniGameOvenData(application);
    case kMiniGameCupboards: return new CHotelMiniGameCupboardsData(application);
    case kMiniGameCircles: return new CHotelMiniGameCirclesData(application);
    case kMiniGameArrows: return new CHotelMiniGameArrowsData(application);
    case kMiniGameMatches: return new CHotelMiniGameMatchesData(application);
    case kMiniGameMelody: return new CHotelMiniGameMelodyData(application);
    case kMiniGameDetails: return new CHotelMiniGameDetailsData(application);
    case kMiniGamePictures: return new CHotelMiniGamePicturesData(application);
    case kMiniGameCircles2: return new CHotelMiniGameCircles2Data(application);
    default: return nullptr;
    }
}

} // namespace HotelData
