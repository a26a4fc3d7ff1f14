// The game screen's dashboard for the demo hotel: two guests' portrait cards at the top of the
// screen (a frosty panel, the face, three need bars for warmth, rest and fun with their stars),
// an inventory bar at the bottom and a small map of the hotel in the top right corner.
#include "tools/demogame/GameScreen.h"
#include "tools/demogame/DogHint.h"

#include <cmath>
#include <string>

#include "tools/demogame/DemoGameInternal.h"
#include "tools/demogame/Effects.h"
#include "tools/demogame/GameDialogs.h"
#include "tools/demogame/GoalsDialogs.h"
#include "tools/demogame/StoryWorld.h"
#include "tools/vulkgen/VulkGen.h"

namespace DemoGame {

namespace {

constexpr double kFullPi = 3.14159265358979323846;

// Design sizes of the dashboard's pieces (the dialog file is laid out for 1024 x 768).
constexpr int kIconWidth = 200, kIconHeight = 72;
constexpr int kBarWidth = 100, kBarHeight = 10;
constexpr int kStarSize = 12;
constexpr int kSlotSize = 40;
// The inventory's bar: two rounded ends and a straight middle slice, as tall as the row.
constexpr int kShelfEnd = 24, kShelfMiddle = 16, kShelfHeight = 56;
constexpr int kMapWidths[2] = {150, 300};
constexpr int kMapHeights[2] = {108, 216};
constexpr int kLovePicture = 48;
constexpr int kLoveGaugeWidth = 12, kLoveGaugeHeight = 60;
constexpr int kLetterTile = 36;
constexpr int kItemSlot = 56;
constexpr int kSeparator = 28;
constexpr int kDashButton = 44;

void AddMapSprite(CSprBuilder& sprites, const char* name, bool explored)
{
    CCanvas canvas(kMapWidths[0] + kMapWidths[1], kMapHeights[1]);
    // The world scaled into each frame, each room where it lies (StoryMap.cpp).
    DrawWorldMap(canvas, 0, kMapWidths[0], kMapHeights[0], explored);
    DrawWorldMap(canvas, kMapWidths[0], kMapWidths[1], kMapHeights[1], explored);
    sprites.AddSprite(name, canvas.Pixels(), canvas.Width(),
                      {CSprBuilder::SRect{0, 0, kMapWidths[0], kMapHeights[0]},
                       CSprBuilder::SRect{kMapWidths[0], 0, kMapWidths[1], kMapHeights[1]}},
                      0.0f);
}

// One state of a dashboard button (0 normal, 1 lit, 2 pressed, 3 disabled) in its frame of the
// strip. The lit frame is the whole button glowing: warmer, brighter wood with a gold rim. It
// shows under the pointer and blinks while a hint or a paper's arrival lights the button, so it
// must never look like the grey of a disabled one (a white wash over the wood did).
void DrawDashboardButton(CCanvas& c, int kind, int state)
{
    cairo_t* cr = c.Get();
    const double cx = state * kDashButton + kDashButton / 2.0, cy = kDashButton / 2.0;
    const double shade = state == 2 ? 0.7 : 1.0;
    if (state == 3)
        c.Color(0.35, 0.35, 0.38, 0.95);
    else if (state == 1)
        c.Color(0.66, 0.38, 0.16, 0.95);
    else
        c.Color(kWood.r * shade, kWood.g * shade, kWood.b * shade, 0.95);
    cairo_arc(cr, cx, cy, kDashButton / 2.0 - 2, 0, 2 * kFullPi);
    cairo_fill(cr);
    if (state == 1) {
        c.Color(kWarmLight.r, kWarmLight.g, kWarmLight.b);
        cairo_set_line_width(cr, 2.5);
        cairo_arc(cr, cx, cy, kDashButton / 2.0 - 3.5, 0, 2 * kFullPi);
        cairo_stroke(cr);
    }
    if (state == 3)
        c.Color(0.6, 0.6, 0.62);
    else if (state == 1)
        c.Color(1.0, 0.92, 0.62);
    else
        c.Color(kWarmLight.r, kWarmLight.g, kWarmLight.b);
    cairo_set_line_width(cr, 3);
    switch (kind) {
    case 0:
        cairo_arc(cr, cx - 6, cy, 8, 0, 2 * kFullPi);
        cairo_stroke(cr);
        cairo_arc(cr, cx + 6, cy, 8, 0, 2 * kFullPi);
        cairo_stroke(cr);
        break;
    case 1:
        cairo_arc(cr, cx - 5, cy - 3, 6, 0, 2 * kFullPi);
        cairo_arc(cr, cx + 5, cy - 3, 6, 0, 2 * kFullPi);
        cairo_fill(cr);
        cairo_move_to(cr, cx - 11, cy - 1);
        cairo_line_to(cr, cx + 11, cy - 1);
        cairo_line_to(cr, cx, cy + 11);
        cairo_close_path(cr);
        cairo_fill(cr);
        break;
    case 2:
        cairo_rectangle(cr, cx - 11, cy - 8, 22, 16);
        cairo_stroke(cr);
        cairo_move_to(cr, cx - 11, cy - 8);
        cairo_line_to(cr, cx, cy + 2);
        cairo_line_to(cr, cx + 11, cy - 8);
        cairo_stroke(cr);
        break;
    case 3:
        cairo_move_to(cr, cx - 8, cy + 12);
        cairo_line_to(cr, cx - 8, cy - 12);
        cairo_stroke(cr);
        cairo_move_to(cr, cx - 8, cy - 12);
        cairo_line_to(cr, cx + 10, cy - 6);
        cairo_line_to(cr, cx - 8, cy);
        cairo_close_path(cr);
        cairo_fill(cr);
        break;
    default:
        for (int i = 0; i < 10; ++i) {
            const double r = (i % 2) ? 5.0 : 12.0;
            const double a = -kFullPi / 2 + i * kFullPi / 5;
            if (i == 0)
                cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
            else
                cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        }
        cairo_close_path(cr);
        cairo_fill(cr);
        break;
    }
}

} // namespace

void AddGameScreenSprites(CSprBuilder& sprites)
{
    // The card a guest's icon is drawn on: a faint frame (the panel of the needs is drawn over).
    {
        CCanvas c(kIconWidth, kIconHeight);
        c.Color(1, 1, 1, 0.15);
        c.RoundedRect(1, 1, kIconWidth - 2, kIconHeight - 2, 12);
        cairo_fill(c.Get());
        sprites.AddPicture("unit-icon-card", c);
    }
    // Hover and selection rings around the face: frame 0 a soft glow, frame 1 a warm ring.
    {
        CCanvas c(72 * 2, 72);
        cairo_t* cr = c.Get();
        c.Color(1, 1, 1, 0.45);
        cairo_arc(cr, 36, 36, 34, 0, 2 * kFullPi);
        cairo_fill(cr);
        c.Color(kWarmLight.r, kWarmLight.g, kWarmLight.b);
        cairo_set_line_width(cr, 5);
        cairo_arc(cr, 72 + 36, 36, 32, 0, 2 * kFullPi);
        cairo_stroke(cr);
        sprites.AddStrip("unit-select", c, 72, 2, 0.0f);
    }
    // A need bar: frame 0 the empty groove, 1 to 3 the fills (warmth red, rest blue, fun
    // green), 4 a need that is not in play (grey).
    {
        CCanvas c(kBarWidth * 5, kBarHeight);
        const SColor colours[5] = {{0.08, 0.1, 0.2}, {0.9, 0.35, 0.25}, {0.35, 0.55, 0.95}, {0.4, 0.8, 0.4},
                                   {0.5, 0.5, 0.55}};
        for (int f = 0; f < 5; ++f) {
            c.Color(colours[f].r, colours[f].g, colours[f].b, f == 0 ? 0.8 : 1.0);
            c.RoundedRect(f * kBarWidth + 1, 1, kBarWidth - 2, kBarHeight - 2, 3);
            cairo_fill(c.Get());
        }
        sprites.AddStrip("need-bar", c, kBarWidth, 5, 0.0f);
    }
    // Stars on a bar: bronze, silver, gold.
    {
        CCanvas c(kStarSize * 3, kStarSize);
        const SColor colours[3] = {{0.8, 0.5, 0.25}, {0.85, 0.88, 0.92}, {1.0, 0.85, 0.2}};
        for (int f = 0; f < 3; ++f) {
            cairo_t* cr = c.Get();
            const double cx = f * kStarSize + kStarSize / 2.0, cy = kStarSize / 2.0;
            for (int i = 0; i < 10; ++i) {
                const double r = (i % 2) ? kStarSize * 0.22 : kStarSize * 0.48;
                const double a = -kFullPi / 2 + i * kFullPi / 5;
                if (i == 0)
                    cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
                else
                    cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
            }
            cairo_close_path(cr);
            c.Color(colours[f].r, colours[f].g, colours[f].b);
            cairo_fill(cr);
        }
        sprites.AddStrip("need-star", c, kStarSize, 3, 0.0f);
    }
    // The inventory: the bar behind the row, a slot and the back of an item. The panel draws
    // the bar in three pieces stretched to the row (left end, middle, right end), so the
    // rounded bar is cut into its two ends and a straight slice of its middle.
    {
        CCanvas c(kShelfEnd * 2 + kShelfMiddle, kShelfHeight);
        c.Color(kWood.r, kWood.g, kWood.b, 0.9);
        c.RoundedRect(1, 1, kShelfEnd * 2 + kShelfMiddle - 2, kShelfHeight - 2, 14);
        cairo_fill(c.Get());
        c.Color(kSnow.r, kSnow.g, kSnow.b, 0.8);
        cairo_set_line_width(c.Get(), 2);
        c.RoundedRect(1, 1, kShelfEnd * 2 + kShelfMiddle - 2, kShelfHeight - 2, 14);
        cairo_stroke(c.Get());
        sprites.AddSprite("inventory-bar", c.Pixels(), kShelfEnd * 2 + kShelfMiddle,
                          {{0, 0, kShelfEnd, kShelfHeight},
                           {kShelfEnd, 0, kShelfMiddle, kShelfHeight},
                           {kShelfEnd + kShelfMiddle, 0, kShelfEnd, kShelfHeight}},
                          0.0f);
    }
    for (const char* name : {"inventory-slot", "inventory-back"}) {
        CCanvas c(kSlotSize, kSlotSize);
        c.Color(kSnowShade.r, kSnowShade.g, kSnowShade.b, 0.5);
        c.RoundedRect(2, 2, kSlotSize - 4, kSlotSize - 4, 8);
        cairo_fill(c.Get());
        sprites.AddPicture(name, c);
    }
    // The map: the place sprite of the button, the unexplored map, the map picture, the view
    // mark and the avatars of the three guests (the second guest, the first, the dog).
    AddMapSprite(sprites, "map-small", true);
    AddMapSprite(sprites, "map-pic", true);
    AddMapSprite(sprites, "map_NA", false);
    {
        CCanvas c(16, 16);
        c.Color(0, 0, 0);
        cairo_set_line_width(c.Get(), 2);
        cairo_rectangle(c.Get(), 1, 1, 14, 14);
        cairo_stroke(c.Get());
        sprites.AddPicture("map-mark", c);
    }
    {
        CCanvas c(10 * 3, 10);
        const SColor colours[3] = {{0.95, 0.4, 0.6}, {0.3, 0.5, 0.95}, {0.7, 0.5, 0.3}};
        for (int f = 0; f < 3; ++f) {
            c.Color(colours[f].r, colours[f].g, colours[f].b);
            cairo_arc(c.Get(), f * 10 + 5, 5, 4, 0, 2 * kFullPi);
            cairo_fill(c.Get());
        }
        sprites.AddStrip("map-avatars", c, 10, 3, 0.0f);
    }
    // The love panel's buttons: two pictures (a heart, a broken heart) and the two-way gauge,
    // frames 0 and 1 the filled and empty parts below zero (cold blue), 2 and 3 above (rose).
    {
        CCanvas c(kLovePicture * 2, kLovePicture);
        cairo_t* cr = c.Get();
        for (int f = 0; f < 2; ++f) {
            const double cx = f * kLovePicture + kLovePicture / 2.0, cy = kLovePicture * 0.55;
            const double r = kLovePicture * 0.22;
            c.Color(f == 0 ? 0.9 : 0.45, f == 0 ? 0.3 : 0.45, f == 0 ? 0.4 : 0.6);
            cairo_arc(cr, cx - r, cy - r * 0.6, r, 0, 2 * kPi);
            cairo_arc(cr, cx + r, cy - r * 0.6, r, 0, 2 * kPi);
            cairo_fill(cr);
            cairo_move_to(cr, cx - 2 * r, cy - r * 0.4);
            cairo_line_to(cr, cx + 2 * r, cy - r * 0.4);
            cairo_line_to(cr, cx, cy + 2 * r);
            cairo_close_path(cr);
            cairo_fill(cr);
        }
        sprites.AddStrip("love-picture", c, kLovePicture, 2, 0.0f);
    }
    {
        CCanvas c(kLoveGaugeWidth * 4, kLoveGaugeHeight);
        const SColor colours[4] = {{0.3, 0.5, 0.95}, {0.12, 0.15, 0.3}, {0.95, 0.4, 0.6}, {0.3, 0.12, 0.18}};
        for (int f = 0; f < 4; ++f) {
            c.Color(colours[f].r, colours[f].g, colours[f].b);
            cairo_rectangle(c.Get(), f * kLoveGaugeWidth + 1, 0, kLoveGaugeWidth - 2, kLoveGaugeHeight);
            cairo_fill(c.Get());
        }
        sprites.AddStrip("love-gauge", c, kLoveGaugeWidth, 4, 0.0f);
    }
    // The relation gauge of the love dialog's icons: as the love gauge, warmer and rounder.
    {
        CCanvas c(kLoveGaugeWidth * 4, kLoveGaugeHeight);
        const SColor colours[4] = {{0.35, 0.6, 0.95}, {0.1, 0.14, 0.28}, {0.98, 0.5, 0.55}, {0.32, 0.14, 0.2}};
        for (int f = 0; f < 4; ++f) {
            c.Color(colours[f].r, colours[f].g, colours[f].b);
            c.RoundedRect(f * kLoveGaugeWidth + 1, 0, kLoveGaugeWidth - 2, kLoveGaugeHeight, 4);
            cairo_fill(c.Get());
        }
        sprites.AddStrip("rel", c, kLoveGaugeWidth, 4, 0.0f);
    }
    // The item dialogs' slots: a snowy tile for an item or a paper, a small wooden plus between
    // the items to combine.
    for (const char* name : {"combine-slot", "paper-slot"}) {
        CCanvas c(kItemSlot, kItemSlot);
        c.Color(kSnowShade.r, kSnowShade.g, kSnowShade.b, 0.7);
        c.RoundedRect(2, 2, kItemSlot - 4, kItemSlot - 4, 10);
        cairo_fill(c.Get());
        c.Color(kSnow.r, kSnow.g, kSnow.b);
        cairo_set_line_width(c.Get(), 2);
        c.RoundedRect(2, 2, kItemSlot - 4, kItemSlot - 4, 10);
        cairo_stroke(c.Get());
        sprites.AddPicture(name, c);
    }
    {
        CCanvas c(kSeparator, kItemSlot);
        c.Color(kWood.r * 1.4, kWood.g * 1.4, kWood.b * 1.4);
        cairo_rectangle(c.Get(), kSeparator / 2 - 3, kItemSlot / 2 - 10, 6, 20);
        cairo_rectangle(c.Get(), kSeparator / 2 - 10, kItemSlot / 2 - 3, 20, 6);
        cairo_fill(c.Get());
        sprites.AddPicture("combine-plus", c);
    }
    // The dashboard's five round buttons at the bottom left: combine (two rings), relations (a
    // heart), papers (a letter), goals (a flag), achievements (a star); each in the four states
    // of a button: normal, lit, pressed, and greyed while disabled.
    {
        static const char* const kNames[5] = {"dash-combine", "dash-love", "dash-papers", "dash-goals",
                                              "dash-achieve"};
        for (int kind = 0; kind < 5; ++kind) {
            CCanvas c(kDashButton * 4, kDashButton);
            for (int state = 0; state < 4; ++state)
                DrawDashboardButton(c, kind, state);
            sprites.AddStrip(kNames[kind], c, kDashButton, 4, 0.0f);
        }
    }
    // A letter tile of the word puzzle: empty, filled, filled under the pointer, flagged.
    {
        CCanvas c(kLetterTile * 4, kLetterTile);
        const SColor colours[4] = {{0.75, 0.8, 0.88}, {0.35, 0.45, 0.7}, {0.45, 0.58, 0.85}, {0.85, 0.45, 0.2}};
        for (int f = 0; f < 4; ++f) {
            c.Color(colours[f].r, colours[f].g, colours[f].b);
            c.RoundedRect(f * kLetterTile + 2, 2, kLetterTile - 4, kLetterTile - 4, 6);
            cairo_fill(c.Get());
        }
        sprites.AddStrip("letter-tile", c, kLetterTile, 4, 0.0f);
    }
    // The goals list, the objective banner and their buttons.
    AddGoalsDialogSprites(sprites);
    // The tips' bars and the other in-game dialogs' pictures.
    AddGameDialogSprites(sprites);
    AddDogHintSprites(sprites);
}

namespace {

PlaceSDK::CPlaceObject* ScreenControl(CPlaceBuilder& place, PlaceSDK::CPlaceObject* object, const char* className,
                                int32_t id)
{
    place.String(object, "class", className);
    place.Int(object, "id", id);
    return object;
}

// "ClickAnywhere": where the prompt is printed, near the bottom of the design screen, just above
// the inventory row (672-728): the row covers what lies under it.
void ClickAnywhereLayer(CPlaceBuilder& place)
{
    place.Point(place.Layer("ClickAnywhere"), "text", 0, 628, 1024, 40);
}

// "GameControlsDlg": the dialog over the whole view, the guests' icons and their panel at the
// top, the inventory row at the bottom, the map at the top right.
void GameControlsLayer(CPlaceBuilder& place)
{
    PlaceSDK::CPlaceLayer* layer = place.Layer("GameControlsDlg");
    ScreenControl(place, place.Area(layer, "dialog", 0, 0, 1024, 768), "CHotelGameLevelDlg", 0);
    ScreenControl(place, place.Area(layer, "units", 512, 4, 2, 2), "CMenuUnitDashboardController", 5000);
    for (int32_t i = 0; i < 2; ++i)
        ScreenControl(place,
                place.Sprite(layer, "unit" + std::to_string(i + 1), "spr/controls.spr", "unit-icon-card", 0,
                             310.0f + i * 204.0f, 6, float(kIconWidth), float(kIconHeight)),
                "CMenuUnitIconButton", 50001 + i);
    for (int32_t id = 50003; id <= 50006; ++id)
        ScreenControl(place,
                place.Sprite(layer, "slot" + std::to_string(id), "spr/controls.spr", "unit-icon-card", 0, 0, 0,
                             float(kIconWidth), float(kIconHeight)),
                "CMenuDashboardButton", id);
    ScreenControl(place, place.Sprite(layer, "inventory", "spr/controls.spr", "inventory-bar", 0, 480, 700, 64, 56),
            "CMenuInventoryDashboardController", 6110);
    for (int32_t id = 6111; id <= 6140; ++id)
        ScreenControl(place,
                place.Sprite(layer, "item" + std::to_string(id), "spr/controls.spr", "inventory-slot", 0, 0, 0,
                             float(kSlotSize), float(kSlotSize)),
                "CMenuInventoryIconButton", id);
    // The five dashboard buttons at the bottom left, each a frame of one strip.
    static const char* const kDashSprites[5] = {"dash-combine", "dash-love", "dash-papers", "dash-goals",
                                                "dash-achieve"};
    for (int32_t k = 0; k < 5; ++k)
        ScreenControl(place,
                      place.Sprite(layer, "dashboard" + std::to_string(4000 + k), "spr/controls.spr", kDashSprites[k],
                                   0, 12.0f + float(k) * 50.0f, 712, float(kDashButton), float(kDashButton)),
                      "CMenuButton", 4000 + k);
    // The map's frame comes before the map, so that the map lies over it: the map takes every
    // press inside the frame, and when it is raised under the pointer it covers the frame.
    ScreenControl(place, place.Sprite(layer, "mapframe", "spr/controls.spr", "map-frame", 0, 860, 0, 162, 120),
                  "CMenuImage", 4008);
    ScreenControl(place, place.Area(layer, "map", 1020, 4, 2, 2), "CMenuMapDashboardController", 9000);
    ScreenControl(place,
            place.Sprite(layer, "mapbutton", "spr/controls.spr", "map-small", 0, 866, 6, float(kMapWidths[0]),
                         float(kMapHeights[0])),
            "CMenuMapIconButton", 9001);
}

// "UnitIcon": the pieces of a guest's icon, relative to the icon: the panel behind, the face on
// the left, three bars on the right (a second, roomier layout for the magnified icon) with the
// star, and the rectangles of the texts.
void UnitIconLayer(CPlaceBuilder& place)
{
    PlaceSDK::CPlaceLayer* layer = place.Layer("UnitIcon");
    place.Sprite(layer, "base", "spr/controls.spr", "unit-icon-card", 0, 0, 0, float(kIconWidth), float(kIconHeight));
    place.Area(layer, "icon", 4, 4, 64, 64);
    for (int k = 0; k < 3; ++k) {
        place.Sprite(layer, "bar" + std::to_string(k + 1), "spr/controls.spr", "need-bar", 0, 84, 14.0f + k * 18.0f,
                     float(kBarWidth), float(kBarHeight));
        place.Sprite(layer, "bar" + std::to_string(k + 1) + "_2", "spr/controls.spr", "need-bar", 0, 80,
                     12.0f + k * 20.0f, float(kBarWidth), float(kBarHeight));
    }
    place.Sprite(layer, "star", "spr/controls.spr", "need-star", 0, 84, 2, float(kStarSize), float(kStarSize));
    place.Point(layer, "prof_name_big", 84, 56, 110, 14);
    place.Point(layer, "name_big", 84, 0, 110, 14);
    place.Point(layer, "name_small", 84, 0, 80, 12);
}

// The frame of an item dialog, centred on the design screen, with its close button at the top
// right.
PlaceSDK::CPlaceLayer* ItemDialogFrame(CPlaceBuilder& place, const char* layerName, const char* className,
                                       float width, float height, int32_t closeId)
{
    PlaceSDK::CPlaceLayer* layer = place.Layer(layerName);
    const float left = (1024.0f - width) / 2, top = (768.0f - height) / 2;
    PlaceSDK::CPlaceObject* dialog =
        ScreenControl(place, place.Sprite(layer, "dialog", "spr/controls.spr", "dialog-frame", 0, left, top, width, height),
                      className, 0);
    // In the middle of any screen, as on the design screen (placed for 1024 x 768 they stood at
    // the top left of a larger one, over the goals list).
    place.Bool(dialog, "position_center", true);
    place.Bool(dialog, "position_vcenter", true);
    // Closed by the cross in the top right corner, as the goals list is.
    ScreenControl(place,
                  place.Sprite(layer, "close", "spr/controls.spr", "goals-close", 0, left + width - 8 - kCloseCrossSide,
                               top + 8, kCloseCrossSide, kCloseCrossSide),
                  "CMenuButton", closeId);
    return layer;
}

// "Combine": the row of seven items with a plus between each two.
void CombineLayer(CPlaceBuilder& place)
{
    PlaceSDK::CPlaceLayer* layer = ItemDialogFrame(place, "Combine", "CHotelCombineDlg", 640, 160, 10001);
    ScreenControl(place, place.Area(layer, "row", 511, 383, 2, 2), "CMenuCombineDashboardController", 10010);
    for (int32_t id = 10011; id <= 10024; ++id) {
        const bool item = (id - 10011) % 2 == 0;
        ScreenControl(place,
                      place.Sprite(layer, "slot" + std::to_string(id), "spr/controls.spr",
                                   item ? "combine-slot" : "combine-plus", 0, 0, 0,
                                   float(item ? kItemSlot : kSeparator), float(kItemSlot)),
                      "CMenuCombineIconButton", id);
    }
}

// "Papers": up to thirty papers and the tip over the hovered one (5051).
void PapersLayer(CPlaceBuilder& place)
{
    PlaceSDK::CPlaceLayer* layer = ItemDialogFrame(place, "Papers", "CHotelPapersDlg", 560, 460, 10101);
    ScreenControl(place, place.Area(layer, "row", 511, 383, 2, 2), "CMenuPapersDashboardController", 10110);
    for (int32_t id = 10111; id <= 10140; ++id)
        ScreenControl(place,
                      place.Sprite(layer, "paper" + std::to_string(id), "spr/controls.spr", "paper-slot", 0, 0, 0,
                                   float(kItemSlot), float(kItemSlot)),
                      "CMenuCombineIconButton", id);
    // Hidden until a row's button is hovered.
    place.Bool(ScreenControl(place, place.Point(layer, "note", 272, 600, 480, 30), "CMenuHintStatic", 5051), "visible",
               false);
}

// "Love": three rows of four relation icons, one row per pair of the three (the two guests, each
// guest and the dog), each under a caption naming its pair, and the tip over the hovered one
// (5050). The dialog lays its children out in one column in their order: caption, row, ...
void LoveLayer(CPlaceBuilder& place)
{
    PlaceSDK::CPlaceLayer* layer = ItemDialogFrame(place, "Love", "CHotelLoveDlg", 520, 420, 11101);
    for (int32_t row = 0; row < 3; ++row) {
        const int32_t controller = 11110 + row * 10;
        PlaceSDK::CPlaceObject* caption =
            ScreenControl(place, place.Point(layer, "pair" + std::to_string(row), 262, 222.0f + row * 120.0f, 500, 24),
                          "CMenuStatic", 11102 + row);
        place.String(caption, "text_id", "LOVE_PAIR_" + std::to_string(row + 1));
        place.Bool(caption, "position_center", true);
        ScreenControl(place, place.Area(layer, "row" + std::to_string(row), 511, 250.0f + row * 120.0f, 2, 2),
                      "CMenuLoveDashboardController", controller);
        for (int32_t k = 1; k <= 4; ++k)
            ScreenControl(place,
                          place.Sprite(layer, "love" + std::to_string(controller + k), "spr/controls.spr",
                                       "love-picture", 0, 0, 0, float(kLovePicture), float(kLovePicture)),
                          "CMenuLoveIconButton", controller + k);
    }
    // Hidden until a row's button is hovered.
    place.Bool(ScreenControl(place, place.Point(layer, "caption", 262, 190, 500, 30), "CMenuHintStatic", 5050),
               "visible", false);
}

} // namespace

void AddGameScreenFiles(std::vector<SFile>& files)
{
    CPlaceBuilder place(1024, 768);
    ClickAnywhereLayer(place);
    GameControlsLayer(place);
    // The help balloon, tips, ornaments and the pause and dog-hint buttons of the game controls.
    AddGameControlsExtras(place);
    UnitIconLayer(place);
    PlaceSDK::CPlaceSpriteObject* shine = AddDogHintLayer(place);
    CombineLayer(place);
    PapersLayer(place);
    LoveLayer(place);
    // The goals, objective, talk and video dialogs.
    AddGoalsDialogLayers(place);
    // The other in-game dialogs.
    AddGameDialogLayers(place);
    files.push_back(SFile{"place/GameView.place", PlaceWithDogHintShine(place, *shine)});

    VulkGen::Emitter hint = SteadySparkle();
    hint.name = "need-hint";
    // The tutorial's highlight of an inventory item.
    VulkGen::Emitter highlight = SteadySparkle();
    highlight.name = "inventory-tutorial";
    files.push_back(SFile{"vulk/controls-emitters.vulk", VulkGen::Write(EffectsFile({hint, highlight}))});
}

std::map<std::string, std::string> GameScreenGlobalValues()
{
    std::map<std::string, std::string> values{{"INVENTORY_ICONS_SHIFT_Y", "-4"},
            {"NEED_HINT_AMPLITUDE", "0.3"},
            {"NEED_HINT_PERIOD", "6.0"},
            {"OBJECTIVE_COMPLETE_APPEAR_DELAY", "1.0"},
            {"WOMEN_COLOR", "0xFF9966F0"},
            {"DOG_COLOR", "0xFF4C80B2"},
            {"MAN_COLOR", "0xFFF08050"},
            {"COMBINE_ANIMATION_TIME", "1.5"}};
    // The goals and objective dialogs.
    values.merge(GoalsDialogGlobalValues());
    // The other in-game dialogs.
    values.merge(GameDialogGlobalValues());
    // The help balloon of the game controls and the tips of the dashboard.
    values.merge(std::map<std::string, std::string>{{"TUTORIAL_DLG_FADE_TIME", "0.5"},
            {"HELP_BALOON_MOVE_ACCELERATION", "4.0"},
            {"HELP_BALOON_MOVE_WINDOW_HEIGHT_THRESHOLD", "900.0"},
            {"HELP_BALOON_MOVE_VERT_MARGIN_X", "0"},
            {"HELP_BALOON_MOVE_VERT_MARGIN_Y", "10"},
            {"HELP_BALOON_MOVE_HORZ_MARGIN_X", "12"},
            {"HELP_BALOON_MOVE_HORZ_MARGIN_Y", "0"},
            {"HELP_BALOON_FULLSCREEN_WINDOWED_MAX_DELTA_Y", "60"},
            {"CONTROLS_HINT_BUTTON_BLINK_TIME", "2.0"}});
    return values;
}

std::string GameScreenStringsXml()
{
    // Looks 1 to 6 of the main menu's guests: three women, then three men.
    static const char* const kNames[6][3] = {
        {"Alva Lindqvist", "Mountain guide", "Guide"},      {"Mira Holm", "Pastry chef", "Chef"},
        {"Ines Varga", "Night receptionist", "Reception"}, {"Tomas Berg", "Ski instructor", "Instructor"},
        {"Emil Sand", "Boiler engineer", "Engineer"},      {"Oskar Dahl", "Travelling writer", "Writer"},
    };
    std::string xml;
    for (int n = 1; n <= 6; ++n) {
        const std::string index = std::to_string(n);
        xml += "      <string id=\"UNIT_FULL_NAME_" + index + "\">" + kNames[n - 1][0] + "</string>\n";
        xml += "      <string id=\"UNIT_PROF_FULL_" + index + "\">" + kNames[n - 1][1] + "</string>\n";
        xml += "      <string id=\"UNIT_PROF_SHORT_" + index + "\">" + kNames[n - 1][2] + "</string>\n";
    }
    xml += "      <string id=\"NEED_1_NAME\">Warmth</string>\n";
    xml += "      <string id=\"NEED_2_NAME\">Rest</string>\n";
    xml += "      <string id=\"NEED_3_NAME\">Fun</string>\n";
    // A need item used while its need is not full yet.
    // A need item is a treat for a guest whose need is full: before that it is refused.
    xml += "      <string id=\"FAIL_CHIPS_NEED_0\">Crisps will not do for that hunger: a proper meal first.</string>\n";
    xml += "      <string id=\"FAIL_CHIPS_NEED_1\">Coffee will not cure that tiredness: a proper rest first.</string>\n";
    xml += "      <string id=\"FAIL_CHIPS_NEED_2\">A game will not lift that mood: some real fun first.</string>\n";
    // The goals and objective dialogs.
    xml += GoalsDialogStringsXml();
    // The other in-game dialogs.
    xml += GameDialogStringsXml();
    xml += DogHintStringsXml();
    return xml;
}

} // namespace DemoGame
