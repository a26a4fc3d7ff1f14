// The game screen's dialogs that tell the player what to do, for "place/GameView.place": the
// goals list (a sheet of notepaper with a tail that points at the goals button, a star before
// each goal, a small close button), the objective dialog (a golden banner with the objective
// lines, the stage-complete captions and a button), and the talk and video dialogs (the
// portraits and speech balloons of the guests); their sprites in "spr/controls.spr", the named
// values their code reads and their texts.
#include "tools/demogame/GoalsDialogs.h"
#include "tools/demogame/VideoMessages.h"

#include <cmath>
#include <string>

#include "tools/demogame/DemoGameInternal.h"

namespace DemoGame {

namespace {

constexpr double kGoalsPi = 3.14159265358979323846;

// Design sizes (the dialog file is laid out for 1024 x 768).
constexpr int kPaperPiece = 24;
constexpr int kTailWidth = 40, kTailHeight = 24;
constexpr int kGoalStar = 24;
constexpr int kGoalsClose = kCloseCrossSide;
constexpr int kBannerPiece = 32;
constexpr float kObjectiveLeft = 192, kObjectiveTop = 84, kObjectiveWidth = 640, kObjectiveHeight = 600;

PlaceSDK::CPlaceObject* Typed(CPlaceBuilder& place, PlaceSDK::CPlaceObject* object, const char* className, int32_t id)
{
    place.String(object, "class", className);
    place.Int(object, "id", id);
    return object;
}

// A five-pointed star path centred on (cx, cy).
void StarPath(cairo_t* cr, double cx, double cy, double outer, double inner)
{
    for (int i = 0; i < 10; ++i) {
        const double r = (i % 2) ? inner : outer;
        const double a = -kGoalsPi / 2 + i * kGoalsPi / 5;
        if (i == 0)
            cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else
            cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

// The notepaper of the goals list: a plain cream sheet in a wooden edge, cut into 3 x 3 pieces,
// and as frame 9 the tail, a paper triangle pointing up. (No rules: the middle piece is
// stretched to the list's height, and rules drawn into it became bands across the goals.)
void AddGoalsPaper(CSprBuilder& sprites)
{
    const int side = 3 * kPaperPiece;
    CCanvas c(side + kTailWidth, side);
    cairo_t* cr = c.Get();
    c.Color(0.99, 0.96, 0.86);
    c.RoundedRect(2, 2, side - 4, side - 4, 10);
    cairo_fill(cr);
    c.Color(kWood.r, kWood.g, kWood.b);
    cairo_set_line_width(cr, 2.5);
    c.RoundedRect(2.5, 2.5, side - 5, side - 5, 10);
    cairo_stroke(cr);
    // The tail: its lower three pixels lie over the sheet's top edge.
    c.Color(0.99, 0.96, 0.86);
    cairo_move_to(cr, side + 2, kTailHeight);
    cairo_line_to(cr, side + kTailWidth / 2.0, 1);
    cairo_line_to(cr, side + kTailWidth - 2, kTailHeight);
    cairo_close_path(cr);
    cairo_fill_preserve(cr);
    c.Color(kWood.r, kWood.g, kWood.b);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    std::vector<CSprBuilder::SRect> pieces;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            pieces.push_back(CSprBuilder::SRect{column * kPaperPiece, row * kPaperPiece, kPaperPiece, kPaperPiece});
    pieces.push_back(CSprBuilder::SRect{side, 0, kTailWidth, kTailHeight});
    sprites.AddSprite("goals-paper", c.Pixels(), side + kTailWidth, pieces, 0.0f);
}

// The star before a goal: frame 0 a faint one, 1 done (a grey star with a green tick), 2 open
// (a gold outline), 3 the goal worked on (a filled gold star).
void AddGoalStars(CSprBuilder& sprites)
{
    CCanvas c(kGoalStar * 4, kGoalStar);
    cairo_t* cr = c.Get();
    for (int f = 0; f < 4; ++f) {
        const double cx = f * kGoalStar + kGoalStar / 2.0, cy = kGoalStar / 2.0;
        StarPath(cr, cx, cy, kGoalStar * 0.46, kGoalStar * 0.2);
        switch (f) {
        case 0:
            c.Color(0.8, 0.8, 0.8, 0.4);
            cairo_fill(cr);
            break;
        case 1:
            c.Color(0.6, 0.6, 0.62);
            cairo_fill(cr);
            c.Color(0.15, 0.6, 0.2);
            cairo_set_line_width(cr, 3);
            cairo_move_to(cr, cx - 6, cy);
            cairo_line_to(cr, cx - 1, cy + 5);
            cairo_line_to(cr, cx + 8, cy - 6);
            cairo_stroke(cr);
            break;
        case 2:
            c.Color(0.9, 0.65, 0.1);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
            break;
        default:
            c.Color(1.0, 0.78, 0.1);
            cairo_fill_preserve(cr);
            c.Color(0.75, 0.45, 0.05);
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
            break;
        }
    }
    sprites.AddStrip("goals-star", c, kGoalStar, 4, 0.0f);
}

// The goals list's close button in the four states of a button: a red cross on a round tab.
void AddGoalsClose(CSprBuilder& sprites)
{
    CCanvas c(kGoalsClose * 4, kGoalsClose);
    cairo_t* cr = c.Get();
    const double shades[4] = {0.85, 1.0, 0.65, 0.5};
    for (int f = 0; f < 4; ++f) {
        const double cx = f * kGoalsClose + kGoalsClose / 2.0, cy = kGoalsClose / 2.0;
        c.Color(kWood.r * 1.6 * shades[f], kWood.g * 1.6 * shades[f], kWood.b * 1.6 * shades[f]);
        cairo_arc(cr, cx, cy, kGoalsClose / 2.0 - 1, 0, 2 * kGoalsPi);
        cairo_fill(cr);
        c.Color(f == 3 ? 0.7 : 1.0, f == 3 ? 0.7 : 0.9, f == 3 ? 0.7 : 0.85);
        cairo_set_line_width(cr, 3);
        cairo_move_to(cr, cx - 6, cy - 6);
        cairo_line_to(cr, cx + 6, cy + 6);
        cairo_move_to(cr, cx + 6, cy - 6);
        cairo_line_to(cr, cx - 6, cy + 6);
        cairo_stroke(cr);
    }
    sprites.AddStrip("goals-close", c, kGoalsClose, 4, 0.0f);
}

// The objective dialog's banner: deep red cloth with a golden border, 3 x 3 pieces. The cloth
// is opaque: the banner stands over the busy hotel, whose furniture showed through a thinned one.
void AddObjectiveBanner(CSprBuilder& sprites)
{
    const int side = 3 * kBannerPiece;
    CCanvas c(side, side);
    cairo_t* cr = c.Get();
    c.Color(0.45, 0.08, 0.1);
    c.RoundedRect(2, 2, side - 4, side - 4, 18);
    cairo_fill(cr);
    c.Color(1.0, 0.8, 0.3);
    cairo_set_line_width(cr, 4);
    c.RoundedRect(5, 5, side - 10, side - 10, 15);
    cairo_stroke(cr);
    std::vector<CSprBuilder::SRect> pieces;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            pieces.push_back(CSprBuilder::SRect{column * kBannerPiece, row * kBannerPiece, kBannerPiece, kBannerPiece});
    sprites.AddSprite("objective-frame", c.Pixels(), side, pieces, 0.0f);
}

// "Goals": the notepaper below the goals button, its close button at the top right. The goal
// lines are made by the game.
void GoalsLayer(CPlaceBuilder& place)
{
    PlaceSDK::CPlaceLayer* layer = place.Layer("Goals");
    Typed(place,
          place.Sprite(layer, "dialog", "spr/controls.spr", "goals-paper", 0, kGoalsLeft, kGoalsTop, kGoalsWidth,
                       kGoalsHeight),
          "CHotelGoalsDlg", 0);
    Typed(place,
          place.Sprite(layer, "close", "spr/controls.spr", "goals-close", 0, kGoalsLeft + kGoalsWidth - 8 - kGoalsClose,
                       kGoalsTop + 8, kGoalsClose, kGoalsClose),
          "CMenuButton", 12001);
}

// "Objective": the banner centred on the screen: the two captions of a completed stage, its
// text, the heading of the next objectives, the objective lines (a second set below), a closing
// caption and the button.
void ObjectiveLayer(CPlaceBuilder& place)
{
    PlaceSDK::CPlaceLayer* layer = place.Layer("Objective");
    const float left = kObjectiveLeft, top = kObjectiveTop, width = kObjectiveWidth;
    // The banner stands in the middle of the screen, its captions and its button centred
    // across it (the menus manager lays it out as one column).
    PlaceSDK::CPlaceObject* dialog =
        Typed(place,
              place.Sprite(layer, "dialog", "spr/controls.spr", "objective-frame", 0, left, top, width, kObjectiveHeight),
              "CHotelObjectiveDlg", 0);
    place.Bool(dialog, "position_center", true);
    place.Bool(dialog, "position_vcenter", true);
    auto centred = [&](PlaceSDK::CPlaceObject* object) { place.Bool(object, "position_center", true); };
    centred(Typed(place, place.Point(layer, "complete1", left + 40, top + 30, width - 80, 44), "CMenuStatic", 16061));
    centred(Typed(place, place.Point(layer, "complete2", left + 40, top + 76, width - 80, 44), "CMenuStatic", 16062));
    centred(Typed(place, place.Point(layer, "stage", left + 40, top + 124, width - 80, 40), "CMenuStaticCompleteDescText",
                  16063));
    centred(Typed(place, place.Point(layer, "next", left + 40, top + 168, width - 80, 28), "CMenuStaticCaptionDescText",
                  16064));
    for (int32_t i = 0; i < 20; ++i) {
        PlaceSDK::CPlaceObject* line = Typed(
            place, place.Point(layer, "line" + std::to_string(16001 + i), left + 60, top + 200 + i * 18.0f, width - 120, 18),
            "CMenuStatic", 16001 + i);
        if (i == 0)
            place.Float(line, "effect_delay", 1.5f);
    }
    for (int32_t i = 0; i < 20; ++i)
        Typed(place,
              place.Point(layer, "second" + std::to_string(16031 + i), left + 60, top + 200 + i * 18.0f, width - 120,
                          18),
              "CMenuStatic", 16031 + i);
    centred(Typed(place, place.Point(layer, "closing", left + 40, top + 520, width - 80, 24),
                  "CMenuStaticCaptionDescText", 16065));
    // The one button that closes the banner says so.
    PlaceSDK::CPlaceObject* button =
        Typed(place,
              place.Sprite(layer, "ok", "spr/controls.spr", "dialog-button", 0, left + (width - 120) / 2,
                           top + kObjectiveHeight - 56, 120, 40),
              "CMenuButton", 16060);
    centred(button);
    place.String(button, "text_id", "OBJECTIVE_CONTINUE");
}

// "TalkDlg": the whole screen; a guest's portrait on each side (7001 / 7201 for the long talk,
// 7002 / 7202 for a single line) with a balloon of five lines and a one-line balloon each. The
// balloons are the dialogs' speech balloon ("video-baloon": left side with the tail, middle
// column, right side), which the dialog balloons draw in three columns.
void TalkLayer(CPlaceBuilder& place)
{
    PlaceSDK::CPlaceLayer* layer = place.Layer("TalkDlg");
    Typed(place, place.Area(layer, "dialog", 0, 0, 1024, 768), "CHotelGameTalkDlg", 0);
    for (int32_t side = 0; side < 2; ++side) {
        const int32_t base = side * 200;
        const float portraitX = side == 0 ? 24.0f : 1024.0f - 24.0f - 96.0f;
        const float balloonX = side == 0 ? 130.0f : 1024.0f - 130.0f - 420.0f;
        Typed(place, place.Area(layer, "portrait" + std::to_string(7001 + base), portraitX, 560, 96, 96), "CMenuStatic",
              7001 + base);
        Typed(place, place.Area(layer, "face" + std::to_string(7002 + base), portraitX, 420, 96, 96), "CMenuStatic",
              7002 + base);
        Typed(place,
              place.Sprite(layer, "balloon" + std::to_string(7100 + base), "spr/controls.spr", "video-baloon", 0,
                           balloonX, 520, 420, 160),
              "CMenuBaloon", 7100 + base);
        for (int32_t j = 1; j <= 5; ++j)
            Typed(place,
                  place.Point(layer, "line" + std::to_string(7100 + base + j), balloonX + 20, 530.0f + j * 24.0f, 380,
                              22),
                  "CMenuStatic", 7100 + base + j);
        Typed(place,
              place.Sprite(layer, "single" + std::to_string(7107 + base), "spr/controls.spr", "video-baloon", 0,
                           balloonX, 400, 420, 80),
              "CMenuBaloon", 7107 + base);
        Typed(place, place.Point(layer, "text" + std::to_string(7106 + base), balloonX + 20, 420, 380, 40),
              "CMenuStatic", 7106 + base);
    }
    // The companions of the five lines of each side.
    for (int32_t first : {7111, 7121})
        for (int32_t j = 0; j < 5; ++j)
            Typed(place, place.Point(layer, "companion" + std::to_string(first + j), 0, 0, 16, 16), "CMenuStatic",
                  first + j);
}

// "VideoDlg": a video message. Five speaker slots, each an avatar (64 x 64, the frame size of
// "more-avatars"), a name plate under it and a balloon with its text; the level stacks the
// avatars in the avatar area 7451, alternately at its right and left edge, and puts the
// picture of the message's object (7452) centred on where that control stands.
void VideoLayer(CPlaceBuilder& place)
{
    PlaceSDK::CPlaceLayer* layer = place.Layer("VideoDlg");
    Typed(place, place.Area(layer, "dialog", 112, 84, 800, 600), "CHotelGameVideoDlg", 0);
    for (int32_t k = 0; k < 5; ++k) {
        const float y = 200.0f + k * 90.0f;
        Typed(place,
              place.Sprite(layer, "balloon" + std::to_string(7401 + k), "spr/controls.spr", "video-baloon", 0, 260, y,
                           420, 80),
              "CMenuBaloon", 7401 + k);
        // The name centred on its plate.
        Typed(place,
              place.Sprite(layer, "name" + std::to_string(7420 + k), "spr/controls.spr", "video-name-plate", 0, 150,
                           y + 66, kVideoNamePlateWidth, kVideoNamePlateHeight),
              "CMenuStatic", 7420 + k);
        Typed(place, place.Area(layer, "avatar" + std::to_string(7430 + k), 150, y, 64, 64), "CMenuStatic", 7430 + k);
        PlaceSDK::CPlaceObject* text =
            Typed(place, place.Point(layer, "text" + std::to_string(7440 + k), 280, y + 12, 380, 40), "CMenuStatic",
                  7440 + k);
        place.Bool(text, "wordwrap", true);
        place.Bool(text, "left", true);
    }
    Typed(place, place.Area(layer, "avatars", 200, 250, 620, 420), "CMenuStatic", 7451);
    Typed(place, place.Area(layer, "picture", 462, 100, 100, 80), "CMenuStatic", 7452);
}

} // namespace

void AddGoalsDialogSprites(CSprBuilder& sprites)
{
    // The video dialog's balloon.
    AddVideoDialogSprites(sprites);
    AddGoalsPaper(sprites);
    AddGoalStars(sprites);
    AddGoalsClose(sprites);
    AddObjectiveBanner(sprites);
}

void AddGoalsDialogLayers(CPlaceBuilder& place)
{
    GoalsLayer(place);
    ObjectiveLayer(place);
    TalkLayer(place);
    VideoLayer(place);
}

std::map<std::string, std::string> GoalsDialogGlobalValues()
{
    return {{"HELP_DONE_GOAL_ALPHA", "0.45"}, {"GOALS_TEXT_WIDTH", "520"}, {"OBJECTIVE_TEXT_WIDTH", "540"}};
}

std::string GoalsDialogStringsXml()
{
    return "      <string id=\"OBJECTIVE_COMPLETE_1\">Stage</string>\n"
           "      <string id=\"OBJECTIVE_COMPLETE_2\">complete!</string>\n"
           "      <string id=\"NEXT_OBJECTIVES\">Next objectives</string>\n"
           "      <string id=\"OBJECTIVE_CONTINUE\">Continue</string>\n";
}

} // namespace DemoGame
