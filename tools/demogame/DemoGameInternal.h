#pragma once
// The pieces the data set is assembled from (DemoGame.cpp).
#include <map>
#include <string>
#include <vector>

#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceObject.h"
#include "engine/reflection/Value.h"
#include "tools/demogame/Canvas.h"
#include "tools/demogame/DemoGame.h"
#include "tools/placedata/PlaceSamples.h"

namespace DemoGame {

// The font of the splash title's letters (not one the common set asks for).
inline constexpr const char* kSplashTitleFont = "splash_title_font";

// Property type ids of the place files.
inline constexpr int32_t kPlaceString = 0;
inline constexpr int32_t kPlaceInt = 1;
inline constexpr int32_t kPlaceBool = 3;

using Engine::CString;
using Engine::Reflection::CValue;

// A place file being built: sprite objects placed by their top-left corner, sprite references
// shared per sprite, and the file's design size as its "width" and "height".
class CPlaceBuilder
{
public:
    CPlaceBuilder(int width, int height)
    {
        PlaceSDK::CPlaceFile& file = m_document.File();
        file.Definitions().Define(CString("width"), kPlaceInt, CString());
        file.Definitions().Define(CString("height"), kPlaceInt, CString());
        file.Values().AddValue(CString("width"), CValue(int32_t(width)));
        file.Values().AddValue(CString("height"), CValue(int32_t(height)));
    }

    // Defines a property of the objects (type ids of the place files: 0 string, 1 int,
    // 2 float, 3 bool).
    void Define(const char* name, int32_t type) { m_document.File().Definitions().Define(CString(name), type, CString()); }

    PlaceSDK::CPlaceLayer* Layer(const char* name) { return m_document.File().AddLayer(CString(name)); }

    PlaceSDK::CPlaceSpriteObject* Sprite(PlaceSDK::CPlaceLayer* layer, const std::string& name, const char* sprFile,
                                         const char* sprite, int frame, float x, float y, float w, float h)
    {
        auto* object = static_cast<PlaceSDK::CPlaceSpriteObject*>(
            m_document.File().AddObject(layer, PlaceSDK::kPlaceSprite, CString(name.c_str())));
        const std::string key = std::string(sprFile) + "|" + sprite;
        PlaceSDK::CFileChunk*& reference = m_references[key];
        if (!reference)
            reference = m_document.AddSpriteReference(sprFile, sprite);
        object->SetSprite(reference);
        object->SetFrame(frame);
        object->Transform().pivot = {0.0f, 0.0f, 0.0f};
        object->Transform().position = {x, y, 0.0f};
        object->Transform().size = {w, h, 0.0f};
        object->SetColor(Engine::CColor(1.0f, 1.0f, 1.0f, 1.0f));
        return object;
    }

    // An object without a sprite (a point) whose rectangle has its top-left corner at (x, y).
    PlaceSDK::CPlaceObject* Point(PlaceSDK::CPlaceLayer* layer, const std::string& name, float x, float y, float w,
                                  float h)
    {
        PlaceSDK::CPlaceObject* object =
            m_document.File().AddObject(layer, PlaceSDK::kPlacePoint, CString(name.c_str()));
        object->Transform().pivot = {0.0f, 0.0f, 0.0f};
        object->Transform().position = {x, y, 0.0f};
        object->Transform().size = {w, h, 0.0f};
        return object;
    }

    Tools::CPlaceDocument& Document() { return m_document; }
    std::vector<uint8_t> Bytes() { return m_document.Write(); }

private:
    Tools::CPlaceDocument m_document;
    std::map<std::string, PlaceSDK::CFileChunk*> m_references;
};


// ---- Fonts (Fonts.cpp) ----
// Renders every font; with a builder, adds one sprite per font to it.
std::vector<SFontMetrics> RenderFonts(CSprBuilder* sprites);
// The "fonts" element of the locale.
std::string FontsXml(const std::vector<SFontMetrics>& fonts);

// ---- Pictures (Pictures.cpp) ----
// The snowed-in hotel at night over the whole canvas; `lights` in 0..1 dims the windows.
void DrawHotelAtNight(CCanvas& canvas, double lights = 1.0);
// A falling snowflake of the given radius, centred in the canvas.
void DrawSnowflake(CCanvas& canvas, double radius);
// The loading screen's background (1680 x 1050, with the empty track of the bar at the
// given rectangle) and its bar.
void DrawLoadingBackground(CCanvas& canvas, double barX, double barY, double barW, double barH);
void DrawLoadingBar(CCanvas& canvas);
// "spr/controls.spr": the cursors, the dialogs' sprites and the walk-target marker.
std::vector<uint8_t> ControlsSpr();
// "spr/controls_localized.spr": the needs panels.
std::vector<uint8_t> ControlsLocalizedSpr();
// "spr/game_tools.spr": the portraits of the six looks and the avatars.
std::vector<uint8_t> GameToolsSpr();
// The walk-target marker: a ring on the floor filling the canvas.
void DrawDestinationMarker(CCanvas& canvas);
// A full-screen splash picture numbered `index`.
void DrawSplashPicture(CCanvas& canvas, int index);

// ---- Dialogs of the controls file (Dialogs.cpp) ----
// The sprites of the game controls' dialogs, added to "spr/controls.spr".
void AddDialogSprites(CSprBuilder& sprites);
// "place/controls.place": the layers "HelpDlg" and "OptionsDlg".
std::vector<uint8_t> ControlsPlace();
// The locale strings of the dialogs (help pages, captions), as "<string>" elements.
std::string DialogStringsXml();
// The named values the game controls read, as attributes of the root of "xml/global.xml".
std::map<std::string, std::string> ControlsGlobalValues();

// ---- Sounds (Sounds.cpp) ----
// The sound files and "xml/sound.xml".
std::vector<SFile> MakeSounds();

} // namespace DemoGame
