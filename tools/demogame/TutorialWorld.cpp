// The tutorial's objects in the demo hotel, and their pictures: the points of the layer
// "Tutorial" (where the guests walk and stand for the conversations, where the camera looks,
// the sparkles that point at what to use next, the ring on the yard's snow) and the snack table
// of the first need's lesson.
#include "tools/demogame/TutorialWorld.h"

#include <cmath>
#include <string>

#include "tools/demogame/Canvas.h"
#include "tools/demogame/Stations.h"

namespace DemoGame {

namespace {

using SPoint = CPlaceBuilder::SPoint;
using namespace TutorialIds;

constexpr const char* kTutorialLayerName = "Tutorial";
constexpr const char* kTutorialPointClass = "HotelObjects::CHotelTutorialPoint";
// The emitter a sparkle runs while it is shown (one of "vulk/in-game-created.vulk").
constexpr const char* kSparkleEmitter = "active-object-hint";

SPoint TutorialCellCentre(float cx, float cy) { return CellToWorld(cx + 0.5f, cy + 0.5f); }

std::string TutorialObjectName(int32_t id) { return "tutorial-" + std::to_string(id); }

// A point of the tutorial standing on the cell: an invisible area whose use point (the
// "Control" point of its "Location" companion) is the cell itself, so that a guest sent to it
// stops there.
void AddStandPoint(CLevelBuilder& level, int32_t id, float cx, float cy)
{
    const SPoint at = TutorialCellCentre(cx, cy);
    const std::string name = TutorialObjectName(id);
    level.Object(kTutorialLayerName, name, kTutorialPointClass, id, at.x, at.y, 48.0f, 32.0f);
    PlaceSDK::CPlaceSpriteObject* area =
        level.Area(level.Layer("Location"), name, at.x - 24.0f, at.y - 12.0f, 48.0f, 24.0f);
    level.WorldControlPoint(area, "Control", at.x, at.y);
}

// A point the camera glides to (its rectangle's centre is the cell's centre).
void AddViewPoint(CLevelBuilder& level, int32_t id, float cx, float cy)
{
    const SPoint at = TutorialCellCentre(cx, cy);
    level.Object(kTutorialLayerName, TutorialObjectName(id), kTutorialPointClass, id, at.x, at.y + 16.0f, 64.0f, 32.0f);
}

// A sparkle: its emitter runs at the point (x, y) while a step shows it.
void AddSparkle(CLevelBuilder& level, int32_t id, float x, float y)
{
    PlaceSDK::CPlaceSpriteObject* sparkle =
        level.Object(kTutorialLayerName, TutorialObjectName(id), kTutorialPointClass, id, x, y, 40.0f, 40.0f);
    level.String(sparkle, "OwnEmitter", kSparkleEmitter);
}

// The middle of a picture already placed in the layer "ObjectsActive" (the story's objects),
// found by its name; false when there is none.
bool PlacedCentre(CLevelBuilder& level, const std::string& name, SPoint& centre)
{
    for (PlaceSDK::CPlaceObject* object : level.Layer("ObjectsActive")->GetObjects()) {
        if (object->GetName() != Engine::CString(name.c_str()))
            continue;
        const Engine::Geometry::CVector2 middle = PlaceSDK::CPlaceSpriteObject::GetCenter(*object);
        centre = {middle.x, middle.y};
        return true;
    }
    return false;
}

void AddSparkleOver(CLevelBuilder& level, int32_t id, const std::string& objectName)
{
    SPoint centre;
    if (!PlacedCentre(level, objectName, centre))
        return;
    AddSparkle(level, id, centre.x, centre.y - 30.0f);
}

// Whether a rectangle overlaps the picture of a thing or an item of the story (the layer
// "ObjectsActive"), widened by a margin.
bool OverAStoryObject(CLevelBuilder& level, const Engine::Geometry::CRectF& rect, float margin)
{
    for (PlaceSDK::CPlaceObject* object : level.Layer("ObjectsActive")->GetObjects()) {
        const Engine::Geometry::CRectF other = PlaceSDK::CPlaceSpriteObject::GetRect(object->Transform());
        if (rect.left - margin < other.right && other.left < rect.right + margin && rect.top - margin < other.bottom &&
            other.top < rect.bottom + margin)
            return true;
    }
    return false;
}

// The ring's place: on the snow just outside the way out, on the first cell near it where the
// ring's picture lies over none of the yard's things and items. (Over one of them, a click on
// the ring used that thing instead of walking there.)
SPoint RingPlace(CLevelBuilder& level)
{
    static const float kCells[][2] = {{132, 150}, {131, 152}, {133, 153}, {130, 154}, {134, 155}, {132, 156},
                                      {129, 157}, {135, 157}, {131, 159}, {134, 160}, {128, 161}, {137, 161}};
    for (const auto& cell : kCells) {
        const SPoint at = TutorialCellCentre(cell[0], cell[1]);
        const Engine::Geometry::CRectF ring{at.x - 64.0f, at.y + 24.0f - 32.0f, at.x + 64.0f, at.y + 24.0f + 32.0f};
        if (!OverAStoryObject(level, ring, 8.0f))
            return at;
    }
    return TutorialCellCentre(kCells[0][0], kCells[0][1]);
}

} // namespace

void AddTutorialWorld(CLevelBuilder& level)
{
    // The opening conversation in the lobby, in front of the reception.
    AddStandPoint(level, kIntroSpotA, 129, 129);
    AddStandPoint(level, kIntroSpotB, 132, 129);
    // The dog waits at the way out to the yard; the ring lies on the open snow just outside.
    AddStandPoint(level, kDogSpot, 135, 142);
    const SPoint ring = RingPlace(level);
    level.Object(kTutorialLayerName, TutorialObjectName(kYardRing), kTutorialPointClass, kYardRing, ring.x,
                 ring.y + 24.0f, 128.0f, 64.0f, "tutorial-ring");
    AddSparkle(level, kRingSparkle, ring.x, ring.y - 20.0f);
    AddSparkleOver(level, kCarSparkle, "story-101");
    AddSparkleOver(level, kLodgeSparkle, "story-1101");

    // The snack table in the lobby's corner: the first need's station, for one guest at a time.
    SStationSpec snack;
    snack.name = "snack-table";
    snack.id = kSnackTable;
    snack.cell = {123, 127};
    snack.width = 90.0f;
    snack.height = 70.0f;
    snack.sprite = "snack-table";
    snack.need = 0;
    snack.places = {{125, 129}};
    snack.chargeSpeed = 25.0f;
    snack.minChargeTime = 3.0f;
    AddStation(level, snack);
    const SPoint table = TutorialCellCentre(123, 127);
    AddSparkle(level, kSnackSparkle, table.x, table.y - 80.0f);
    // Around the armchair by the fire (the second need's station) and at the loft's turntable
    // (the third's).
    const SPoint armchair = TutorialCellCentre(129, 133);
    AddSparkle(level, kFirstArmchairSparkle, armchair.x - 40.0f, armchair.y - 70.0f);
    AddSparkle(level, kFirstArmchairSparkle + 1, armchair.x, armchair.y - 100.0f);
    AddSparkle(level, kFirstArmchairSparkle + 2, armchair.x + 40.0f, armchair.y - 70.0f);
    AddViewPoint(level, kArmchairView, 129, 133);
    const SPoint turntable = TutorialCellCentre(182, 124);
    AddSparkle(level, kTurntableSparkle, turntable.x, turntable.y - 70.0f);

    // The four later conversations: two in the lobby, one in the yard, one at the reception.
    AddViewPoint(level, kTalkView5, 126, 127);
    AddStandPoint(level, kTalkSpot5A, 125, 128);
    AddStandPoint(level, kTalkSpot5B, 128, 127);
    AddViewPoint(level, kTalkView1, 138, 135);
    AddStandPoint(level, kTalkSpot1A, 138, 133);
    AddStandPoint(level, kTalkSpot1B, 138, 137);
    AddViewPoint(level, kTalkView4, 124, 150);
    AddStandPoint(level, kTalkSpot4A, 122, 150);
    AddStandPoint(level, kTalkSpot4B, 126, 150);
    AddViewPoint(level, kTalkView3, 135, 128);
    AddStandPoint(level, kTalkSpot3, 135, 129);
}

void AddTutorialPictures(CSprBuilder& sprites)
{
    // The ring on the snow: a glowing orange ellipse, seen at the floor's angle: a soft halo
    // around a bright band edged in dark amber, so that it stands out on white snow (a pale warm
    // light on the snow could not be seen).
    {
        CCanvas c(128, 64);
        cairo_t* cr = c.Get();
        auto ellipse = [&](double rx, double ry) {
            cairo_save(cr);
            cairo_translate(cr, 64, 32);
            cairo_scale(cr, rx, ry);
            cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
            cairo_restore(cr);
        };
        for (int halo = 0; halo < 4; ++halo) {
            ellipse(50, 22);
            c.Color(1.0, 0.55, 0.1, 0.12);
            cairo_set_line_width(cr, 20.0 - 4.0 * halo);
            cairo_stroke(cr);
        }
        ellipse(50, 22);
        c.Color(0.55, 0.25, 0.02);
        cairo_set_line_width(cr, 9.0);
        cairo_stroke(cr);
        ellipse(50, 22);
        c.Color(1.0, 0.6, 0.12);
        cairo_set_line_width(cr, 6.0);
        cairo_stroke(cr);
        ellipse(50, 22);
        c.Color(1.0, 0.85, 0.45);
        cairo_set_line_width(cr, 2.0);
        cairo_stroke(cr);
        sprites.AddPicture("tutorial-ring", c);
    }
    // The snack table: a small wooden table with a tray of sandwiches and a teapot.
    {
        CCanvas c(90, 70);
        cairo_t* cr = c.Get();
        DrawBox(c, 16, 36, 66, 30, 10, kWood.r, kWood.g, kWood.b);
        c.RoundedRect(16, 24, 58, 8, 3);
        c.Color(0.85, 0.85, 0.88);
        cairo_fill(cr);
        for (int i = 0; i < 3; ++i) {
            cairo_move_to(cr, 22 + i * 14, 24);
            cairo_line_to(cr, 30 + i * 14, 14);
            cairo_line_to(cr, 36 + i * 14, 24);
            cairo_close_path(cr);
            c.Color(0.95, 0.85, 0.6);
            cairo_fill(cr);
        }
        cairo_new_path(cr);
        cairo_arc(cr, 66, 16, 7, 0, 2 * kPi);
        c.Color(0.75, 0.25, 0.2);
        cairo_fill(cr);
        sprites.AddPicture("snack-table", c);
    }
}

} // namespace DemoGame
