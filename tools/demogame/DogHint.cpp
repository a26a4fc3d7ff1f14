#include "tools/demogame/DogHint.h"

#include <cmath>

#include "engine/reflection/Value.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SubScene.h"
#include "engine/scene/wrappers/AniSpriteObject.h"
#include "tools/placedata/PlaceSceneWriter.h"
#include "tools/soundgen/SoundGen.h"

namespace DemoGame {

namespace {

constexpr double kDogHintPi = 3.14159265358979323846;
// The button prints its caption centred at x 82: the plate and what lies on it are centred there.
constexpr int kPlateWidth = 164, kPlateHeight = 96;
constexpr int kBoneLeft = 34, kBoneTop = 24, kBoneWidth = 96, kBoneHeight = 40;
constexpr int kGlowLeft = 22, kGlowTop = 14, kGlowWidth = 120, kGlowHeight = 60;
constexpr int kExtraLeft = 42, kExtraTop = 4, kExtraStep = 18, kExtraWidth = 16, kExtraHeight = 10;
constexpr int kSoundRate = 22050;
// The gleam sweeps over the bone from its left end to its right one and fades in and out.
constexpr int kGleamWidth = 36;
constexpr double kGleamSeconds = 0.8;

// A bone lying on its side in the box: a bar with two knobs at each end.
void Bone(cairo_t* cr, double x, double y, double w, double h)
{
    const double knob = h * 0.28;
    cairo_rectangle(cr, x + knob, y + h * 0.3, w - 2 * knob, h * 0.4);
    cairo_new_sub_path(cr);
    for (const double cx : {x + knob, x + w - knob})
        for (const double cy : {y + knob, y + h - knob}) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, cx, cy, knob, 0, 2 * kDogHintPi);
        }
    cairo_fill(cr);
}

// A short rising chime: the hint is ready, or a bone was found (lower, shorter).
std::vector<int16_t> Chime(double seconds, double baseHertz, double rise)
{
    const size_t n = size_t(seconds * kSoundRate);
    std::vector<int16_t> samples(n);
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / kSoundRate;
        const double hertz = baseHertz * (1.0 + rise * t / seconds);
        const double v = std::min(1.0, t * 400.0) * std::exp(-t * 6.0 / seconds) * std::sin(2 * kDogHintPi * hertz * t);
        samples[i] = int16_t(v * 0.6 * 32767.0);
    }
    return samples;
}

} // namespace

void AddDogHintSprites(CSprBuilder& sprites)
{
    // The plate: warm wood with three paw pads along its top.
    {
        CCanvas c(kPlateWidth, kPlateHeight);
        cairo_t* cr = c.Get();
        c.Color(0.55, 0.36, 0.2, 0.95);
        c.RoundedRect(2, 12, kPlateWidth - 4, kPlateHeight - 14, 16);
        cairo_fill(cr);
        for (int k = 0; k < 3; ++k) {
            cairo_arc(cr, kPlateWidth / 2.0 - 30 + k * 30, 12, 10, 0, 2 * kDogHintPi);
            cairo_fill(cr);
        }
        sprites.AddPicture("dog-hint-plate", c);
    }
    // The main bone in three frames: pressed (dimmed), ready (ivory), busy (grey).
    {
        CCanvas c(kBoneWidth * 3, kBoneHeight);
        const double shades[3][3] = {{0.8, 0.76, 0.66}, {0.98, 0.95, 0.86}, {0.6, 0.6, 0.6}};
        for (int f = 0; f < 3; ++f) {
            c.Color(shades[f][0], shades[f][1], shades[f][2]);
            Bone(c.Get(), f * kBoneWidth + 2, 2, kBoneWidth - 4, kBoneHeight - 4);
        }
        sprites.AddStrip("dog-hint-bone", c, kBoneWidth, 3);
    }
    // The glow: a soft golden oval.
    {
        CCanvas c(kGlowWidth, kGlowHeight);
        cairo_t* cr = c.Get();
        cairo_pattern_t* glow = cairo_pattern_create_radial(kGlowWidth / 2.0, kGlowHeight / 2.0, 4, kGlowWidth / 2.0,
                                                            kGlowHeight / 2.0, kGlowHeight / 2.0);
        cairo_pattern_add_color_stop_rgba(glow, 0, 1.0, 0.9, 0.4, 0.9);
        cairo_pattern_add_color_stop_rgba(glow, 1, 1.0, 0.8, 0.2, 0.0);
        cairo_set_source(cr, glow);
        cairo_paint(cr);
        cairo_pattern_destroy(glow);
        sprites.AddPicture("dog-hint-glow", c);
    }
    // The gleam: a slanted band of light, soft at both edges, that sweeps over the bone.
    {
        CCanvas c(kGleamWidth, kBoneHeight);
        cairo_t* cr = c.Get();
        cairo_pattern_t* band = cairo_pattern_create_linear(0, 0, kGleamWidth, 0);
        cairo_pattern_add_color_stop_rgba(band, 0.0, 1.0, 1.0, 0.95, 0.0);
        cairo_pattern_add_color_stop_rgba(band, 0.5, 1.0, 1.0, 0.95, 0.95);
        cairo_pattern_add_color_stop_rgba(band, 1.0, 1.0, 1.0, 0.95, 0.0);
        cairo_set_source(cr, band);
        cairo_move_to(cr, kGleamWidth * 0.45, 0);
        cairo_line_to(cr, kGleamWidth, 0);
        cairo_line_to(cr, kGleamWidth * 0.55, kBoneHeight);
        cairo_line_to(cr, 0, kBoneHeight);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_pattern_destroy(band);
        // A small four-pointed twinkle at the band's top.
        c.Color(1, 1, 1, 0.9);
        const double cx = kGleamWidth * 0.72, cy = 7, r = 6;
        cairo_move_to(cr, cx, cy - r);
        cairo_line_to(cr, cx + 1.5, cy - 1.5);
        cairo_line_to(cr, cx + r, cy);
        cairo_line_to(cr, cx + 1.5, cy + 1.5);
        cairo_line_to(cr, cx, cy + r);
        cairo_line_to(cr, cx - 1.5, cy + 1.5);
        cairo_line_to(cr, cx - r, cy);
        cairo_line_to(cr, cx - 1.5, cy - 1.5);
        cairo_close_path(cr);
        cairo_fill(cr);
        sprites.AddPicture("dog-hint-shine", c);
    }
    // The set icon: a small dark bone, and lit.
    {
        CCanvas c(kExtraWidth * 2, kExtraHeight);
        c.Color(0.3, 0.22, 0.15);
        Bone(c.Get(), 0, 0, kExtraWidth, kExtraHeight);
        c.Color(1.0, 0.92, 0.5);
        Bone(c.Get(), kExtraWidth, 0, kExtraWidth, kExtraHeight);
        sprites.AddStrip("dog-hint-extra", c, kExtraWidth, 2);
    }
}

PlaceSDK::CPlaceSpriteObject* AddDogHintLayer(CPlaceBuilder& place)
{
    PlaceSDK::CPlaceLayer* layer = place.Layer("DogHint");
    place.Sprite(layer, "base", "spr/controls.spr", "dog-hint-plate", 0, 0, 0, kPlateWidth, kPlateHeight);
    place.Sprite(layer, "glow", "spr/controls.spr", "dog-hint-glow", 0, kGlowLeft, kGlowTop, kGlowWidth, kGlowHeight);
    place.Sprite(layer, "bone", "spr/controls.spr", "dog-hint-bone", 0, kBoneLeft, kBoneTop, kBoneWidth, kBoneHeight);
    PlaceSDK::CPlaceSpriteObject* shine = place.Sprite(layer, "bone_shine", "spr/controls.spr", "dog-hint-shine", 0,
                                                       kBoneLeft, kBoneTop, kGleamWidth, kBoneHeight);
    for (int k = 0; k < 5; ++k)
        place.Sprite(layer, "extra-" + std::to_string(k + 1), "spr/controls.spr", "dog-hint-extra", 0,
                     float(kExtraLeft + k * kExtraStep), kExtraTop, kExtraWidth, kExtraHeight);
    return shine;
}

std::vector<uint8_t> PlaceWithDogHintShine(CPlaceBuilder& place, PlaceSDK::CPlaceSpriteObject& shine)
{
    using Engine::Reflection::CValue;
    using Engine::Geometry::CVector2;
    Engine::ref_ptr<Engine::Scene::CScene> scene(new Engine::Scene::CScene);
    scene->SetName("GameView");
    // Scene time is play time, and the gleam holds its last (faded) frame after its end.
    scene->GetInterval().speed = 1.0f;
    scene->GetInterval().start = 0.0;
    scene->GetInterval().end = kGleamSeconds;
    scene->GetInterval().endless = true;
    Engine::ref_ptr<Engine::Scene::CSubScene> sub(new Engine::Scene::CSubScene);
    sub->SetName("bone_shine");
    sub->SetTimeSpan(kGleamSeconds);
    scene->AddItem(sub);
    Engine::ref_ptr<Engine::Scene::CAnimatable> gleam(new CAniSpriteObject(&shine));
    sub->AddItem(gleam);
    const float y = shine.Transform().position.y;
    const float left = float(kBoneLeft) - 4.0f;
    const float right = float(kBoneLeft + kBoneWidth - kGleamWidth) + 4.0f;
    Tools::KeyProperty(*gleam, "Position", 0.0, CValue(CVector2{left, y}));
    Tools::KeyProperty(*gleam, "Position", kGleamSeconds, CValue(CVector2{right, y}));
    Tools::KeyProperty(*gleam, "Opacity", 0.0, CValue(0.0f));
    Tools::KeyProperty(*gleam, "Opacity", kGleamSeconds * 0.25, CValue(100.0f));
    Tools::KeyProperty(*gleam, "Opacity", kGleamSeconds * 0.7, CValue(100.0f));
    Tools::KeyProperty(*gleam, "Opacity", kGleamSeconds, CValue(0.0f));
    std::vector<uint8_t> bytes = Tools::WritePlaceWithScene(place.Document(), *scene);
    // Linked scene objects keep each other alive until taken apart.
    scene->RemoveAllItems();
    gleam->Discard();
    return bytes;
}

std::map<std::string, std::string> DogHintGlobalValues()
{
    return {
        {"DOG_HINT_BUTTON_SHINE_PERIOD", "3.0"},
        {"DOG_HINT_BUTTON_GLOW_TIME", "1.0"},
        {"DOG_HINT_MESSAGE_FLY_SHIFT_Y", "60.0"},
    };
}

std::string DogHintStringsXml()
{
    return "      <string id=\"HINT_MSG_ADD_ONE_BONE\">A hint is ready!</string>\n"
           "      <string id=\"HINT_MSG_NEED_BONES\">Find %d more bones first!</string>\n";
}

void AddDogHintSounds(std::vector<SFile>& files, std::vector<SoundGen::BankPart>& parts)
{
    // A found bone's "bone_found" is one of the collectibles' pick-up sounds (Achievements.cpp).
    const std::vector<uint8_t> ready = SoundGen::OggVorbis(Chime(0.5, 660.0, 0.5), 1, kSoundRate, 0.5f);
    files.push_back(SFile{"sound/get_hint.ogg", ready});
    for (SoundGen::BankPart& part : parts)
        if (part.name == "game")
            part.entries.push_back(SoundGen::Sample("get_hint", "get_hint", {{"volume", "80"}}));
}

} // namespace DemoGame
