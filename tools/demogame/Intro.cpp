// The intro of the demo: the guests' car on a snowy road at night, the two of them talking in
// the car, and the car before the hotel. "place/intro.place" (laid out for 1680 x 1050) holds
// the pictures on the layers the game reads ("Car", "S3 Car", "S4 Car", "S6 Car" with the six
// passengers, one per look, of which the game shows the profile's two), three flat cameras
// and a scene with one sub-scene per step; "xml/intro.xml" lists the steps and the lines, the
// locale their texts.
#include "tools/demogame/Intro.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceObject.h"
#include "engine/reflection/Value.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SubScene.h"
#include "engine/scene/wrappers/AniSpriteObject.h"
#include "tools/demogame/Canvas.h"
#include "tools/demogame/DemoGameInternal.h"
#include "tools/demogame/PlaceBuilder.h"
#include "tools/placedata/PlaceSceneWriter.h"

namespace DemoGame {

namespace {

using Engine::CString;
using Engine::ref_ptr;
using Engine::Geometry::CVector2;
using Engine::Reflection::CValue;

constexpr int kIntroWidth = kFilmWidth;
constexpr int kIntroHeight = kFilmHeight;
constexpr int kIntroCarWidth = 560;
constexpr int kIntroCarHeight = 240;
constexpr float kIntroPortrait = 64.0f;
// The road's horizon and the car's ground line.
constexpr double kIntroRoadTop = 700.0;
constexpr float kIntroCarBottom = 900.0f;

// The road and the hotel with their surroundings (kFilmBleedX, kFilmBleedY).
constexpr int kIntroBleedX = kFilmBleedX;
constexpr int kIntroBleedY = kFilmBleedY;
constexpr int kIntroPictureWidth = kIntroWidth + 2 * kIntroBleedX;
constexpr int kIntroPictureHeight = kIntroHeight + 2 * kIntroBleedY;

// The road at night in the film's coordinates, over the film and its surroundings.
void DrawIntroRoad(CCanvas& c)
{
    cairo_t* cr = c.Get();
    cairo_translate(cr, kIntroBleedX, kIntroBleedY);
    const double left = -kIntroBleedX;
    const double right = kIntroWidth + kIntroBleedX;
    const double bottom = kIntroHeight + kIntroBleedY;
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, kIntroRoadTop);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.03, 0.05, 0.16);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.16, 0.22, 0.42);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    // Stars.
    c.Color(1.0, 1.0, 0.9);
    for (int i = 0; i < 80; ++i) {
        cairo_arc(cr, left + double((i * 613) % kIntroPictureWidth), double((i * 211) % 560),
                  1.0 + double(i % 3) * 0.6, 0, 2 * std::numbers::pi);
        cairo_fill(cr);
    }
    // Snowy hills and fir trees.
    c.Color(0.80, 0.85, 0.95);
    cairo_move_to(cr, left, kIntroRoadTop);
    for (double x = left; x <= right; x += 40)
        cairo_line_to(cr, x, kIntroRoadTop - 90.0 - 50.0 * std::sin(x / 210.0));
    cairo_line_to(cr, right, bottom);
    cairo_line_to(cr, left, bottom);
    cairo_close_path(cr);
    cairo_fill(cr);
    c.Color(0.10, 0.25, 0.18);
    for (int i = -1; i < 15; ++i) {
        const double x = 60.0 + double(i) * 123.0;
        const double base = kIntroRoadTop - 60.0 - 50.0 * std::sin(x / 210.0);
        cairo_move_to(cr, x, base - 120.0);
        cairo_line_to(cr, x - 38.0, base);
        cairo_line_to(cr, x + 38.0, base);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    // The road.
    c.Color(0.28, 0.30, 0.36);
    cairo_rectangle(cr, left, kIntroRoadTop, right - left, 260.0);
    cairo_fill(cr);
    c.Color(0.95, 0.95, 0.85);
    for (double x = -160.0; x < right; x += 160) {
        cairo_rectangle(cr, x, kIntroRoadTop + 125.0, 90.0, 10.0);
        cairo_fill(cr);
    }
}

// A small red car seen from the side, with two windows where the passengers sit.
void DrawIntroCar(CCanvas& c)
{
    cairo_t* cr = c.Get();
    c.Color(0.75, 0.12, 0.15);
    c.RoundedRect(10, 90, kIntroCarWidth - 20, 110, 30);
    cairo_fill(cr);
    c.RoundedRect(110, 20, 330, 110, 40);
    cairo_fill(cr);
    c.Color(0.70, 0.85, 0.95);
    c.RoundedRect(135, 38, 130, 72, 14);
    cairo_fill(cr);
    c.RoundedRect(285, 38, 130, 72, 14);
    cairo_fill(cr);
    c.Color(0.1, 0.1, 0.12);
    for (double x : {120.0, 440.0}) {
        cairo_arc(cr, x, 200, 40, 0, 2 * std::numbers::pi);
        cairo_fill(cr);
    }
    c.Color(1.0, 0.95, 0.6);
    cairo_arc(cr, kIntroCarWidth - 22.0, 120, 14, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
    // Snow on the roof.
    c.Color(0.97, 0.98, 1.0);
    c.RoundedRect(120, 12, 310, 18, 9);
    cairo_fill(cr);
}

// The car at (x, bottom - height) scaled by `scale`, with the six passengers on `layer`: the
// first selection's looks (1 to 3) in the back window, the second's (4 to 6) in the front one,
// so that the profile's two (the only ones the game shows) sit side by side.
PlaceSDK::CPlaceSpriteObject* IntroCar(CPlaceBuilder& place, PlaceSDK::CPlaceLayer* layer, const char* format,
                                       float x, float scale, std::vector<PlaceSDK::CPlaceSpriteObject*>* riders)
{
    const float w = float(kIntroCarWidth) * scale;
    const float h = float(kIntroCarHeight) * scale;
    const float top = kIntroCarBottom - h;
    auto* car = place.Sprite(layer, "car", "spr/intro.spr", "intro-car", 0, x, top, w, h);
    for (int j = 1; j <= 6; ++j) {
        char name[32];
        std::snprintf(name, sizeof name, format, j);
        const float window = j > 3 ? 300.0f : 150.0f;
        const float size = kIntroPortrait * scale;
        auto* rider = place.Sprite(layer, name, "spr/game_tools.spr", ("unit-icon-" + std::to_string(j)).c_str(), 0,
                                   x + (window + 4.0f) * scale, top + 42.0f * scale, size, size);
        if (riders)
            riders->push_back(rider);
    }
    return car;
}

PlaceSDK::CPlaceCameraObject* IntroCamera(CPlaceBuilder& place, PlaceSDK::CPlaceLayer* layer, const char* name,
                                          float cx, float cy, float zoom,
                                          const std::vector<PlaceSDK::CPlaceLayer*>& shows)
{
    auto* camera = static_cast<PlaceSDK::CPlaceCameraObject*>(
        place.Document().File().AddObject(layer, PlaceSDK::kPlaceCamera, CString(name)));
    camera->Transform().position = {cx, cy, 0.0f};
    camera->Transform().pivot = {0.5f, 0.5f, 0.5f};
    camera->Transform().size = {1.0f / zoom, 1.0f / zoom, 1.0f};
    // A flat camera whose view is as large as the screen it draws into, before its zoom.
    camera->flagA = false;
    camera->flagB = true;
    camera->fieldOfView = float(std::numbers::pi / 2.0);
    camera->projectionScale = 1.0f;
    camera->layers = shows;
    return camera;
}

void KeyPosition(ref_ptr<Engine::Scene::CAnimatable>& wrapper, double time, float x, float y)
{
    Tools::KeyProperty(*wrapper, "Position", time, CValue(CVector2{x, y}));
}

std::vector<uint8_t> IntroPlace(const SIntroOptions& options)
{
    CPlaceBuilder place(kIntroWidth, kIntroHeight);
    PlaceSDK::CPlaceLayer* road = place.Layer("Road");
    place.Sprite(road, "road", "spr/intro.spr", "intro-road", 0, -float(kIntroBleedX), -float(kIntroBleedY),
                 float(kIntroPictureWidth), float(kIntroPictureHeight));
    PlaceSDK::CPlaceLayer* hotel = place.Layer("Hotel");
    place.Sprite(hotel, "hotel", "spr/intro.spr", "intro-hotel", 0, -float(kIntroBleedX), -float(kIntroBleedY),
                 float(kIntroPictureWidth), float(kIntroPictureHeight));
    // On the road, close up in the car, and before the hotel (twice: arriving and parked).
    PlaceSDK::CPlaceLayer* car = place.Layer("Car");
    std::vector<PlaceSDK::CPlaceSpriteObject*> riders;
    PlaceSDK::CPlaceSpriteObject* movingCar = IntroCar(place, car, "side-unit-%d", -600.0f, 1.0f, &riders);
    PlaceSDK::CPlaceLayer* inside = place.Layer("S3 Car");
    IntroCar(place, inside, "unit-%d", 560.0f, 1.0f, nullptr);
    PlaceSDK::CPlaceLayer* arriving = place.Layer("S4 Car");
    IntroCar(place, arriving, "side-unit-%d", 200.0f, 0.6f, nullptr);
    PlaceSDK::CPlaceLayer* parked = place.Layer("S6 Car");
    IntroCar(place, parked, "side-unit-%d", 1100.0f, 0.6f, nullptr);

    PlaceSDK::CPlaceLayer* cameras = place.Layer("Cameras");
    IntroCamera(place, cameras, "cam-road", 840.0f, 525.0f, 1.0f, {road, car});
    IntroCamera(place, cameras, "cam-car", 840.0f, 700.0f, 1.6f, {road, inside});
    IntroCamera(place, cameras, "cam-hotel", 840.0f, 525.0f, 1.0f, {hotel, arriving, parked});

    ref_ptr<Engine::Scene::CScene> scene(new Engine::Scene::CScene);
    scene->SetName("Intro");
    scene->GetInterval().speed = 1.0f;
    scene->GetInterval().start = 0.0;
    scene->GetInterval().end = options.roadSeconds + options.talkSeconds + options.hotelSeconds;
    std::vector<ref_ptr<Engine::Scene::CAnimatable>> wrappers;
    const auto sub = [&](const char* name, double seconds) {
        ref_ptr<Engine::Scene::CSubScene> item(new Engine::Scene::CSubScene);
        item->SetName(name);
        item->SetTimeSpan(seconds);
        scene->AddItem(item);
        return item;
    };
    // The car drives in from the left and its passengers with it.
    ref_ptr<Engine::Scene::CSubScene> first = sub("road", options.roadSeconds);
    std::vector<PlaceSDK::CPlaceSpriteObject*> moving{movingCar};
    moving.insert(moving.end(), riders.begin(), riders.end());
    for (PlaceSDK::CPlaceSpriteObject* object : moving) {
        ref_ptr<Engine::Scene::CAnimatable> wrapper(new CAniSpriteObject(object));
        wrappers.push_back(wrapper);
        first->AddItem(wrapper);
        const float dx = object->Transform().position.x - movingCar->Transform().position.x;
        const float y = object->Transform().position.y;
        KeyPosition(wrapper, 0.0, -600.0f + dx, y);
        KeyPosition(wrapper, options.roadSeconds, 560.0f + dx, y);
    }
    sub("talk", options.talkSeconds);
    sub("hotel", options.hotelSeconds);
    for (const std::string& name : options.extraSubScenes)
        sub(name.c_str(), options.hotelSeconds);

    std::vector<uint8_t> bytes = Tools::WritePlaceWithScene(place.Document(), *scene);
    scene->RemoveAllItems();
    for (const ref_ptr<Engine::Scene::CAnimatable>& wrapper : wrappers)
        wrapper->Discard();
    return bytes;
}

} // namespace

std::string IntroXml()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<intro>\n"
           "  <subscenes>\n"
           "    <subscene name=\"road\" camera_name=\"cam-road\" camera_layer_name=\"Cameras\" sample_name=\"wind\"\n"
           "              sample_loop=\"yes\" music_off=\"no\"/>\n"
           "    <subscene name=\"talk\" camera_name=\"cam-car\" camera_layer_name=\"Cameras\" sample_name=\"\"\n"
           "              music_off=\"no\" dialog=\"yes\" unit1_text_id=\"INTRO_LINE_1\" unit2_text_id=\"INTRO_LINE_2\"\n"
           "              unit3_text_id=\"INTRO_LINE_3\" unit4_text_id=\"INTRO_LINE_4\"/>\n"
           "    <subscene name=\"hotel\" camera_name=\"cam-hotel\" camera_layer_name=\"Cameras\" sample_name=\"dog\"\n"
           "              music_off=\"yes\"/>\n"
           "  </subscenes>\n"
           "</intro>\n";
}

std::vector<std::pair<std::string, std::string>> IntroLocaleStrings()
{
    return {
        {"INTRO_LINE_1", "The snow keeps falling. Are we nearly there?"},
        {"INTRO_LINE_2", "The sign said the hotel is just past the pines."},
        {"INTRO_LINE_3", "I hope they still have a warm room for us."},
        {"INTRO_LINE_4", "And a fire. And a very large pot of tea."},
    };
}

std::vector<uint8_t> IntroSpr()
{
    CSprBuilder sprites;
    CCanvas road(kIntroPictureWidth, kIntroPictureHeight);
    DrawIntroRoad(road);
    sprites.AddPicture("intro-road", road);
    CCanvas hotel(kIntroPictureWidth, kIntroPictureHeight);
    DrawHotelAtNight(hotel);
    sprites.AddPicture("intro-hotel", hotel);
    CCanvas car(kIntroCarWidth, kIntroCarHeight);
    DrawIntroCar(car);
    sprites.AddPicture("intro-car", car);
    return sprites.Bytes();
}

void AddIntroFiles(std::vector<SFile>& files, const SIntroOptions& options)
{
    files.push_back(SFile{"spr/intro.spr", IntroSpr()});
    files.push_back(SFile{"place/intro.place", IntroPlace(options)});
    const std::string script = options.script.empty() ? IntroXml() : options.script;
    files.push_back(SFile{"xml/intro.xml", std::vector<uint8_t>(script.begin(), script.end())});
}

} // namespace DemoGame
