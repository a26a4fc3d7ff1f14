/*
 * Builds and draws a character's portrait button from pieces found by name in its scene file.
 * Creation stores the place objects and need names; each update then advances the clock, the
 * particle emitter, the scale and the two highlight fades; drawing turns that state into layers
 * from the panel up to the stars. The need arrays and the face and panel sprites are read here but
 * filled from outside. Drawing selects frames by writing to the sprite's prototype, so the frame
 * must be set before each draw.
 */
#include "game/gamescreen/UnitIconButton.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Application.h"
#include "engine/controls/ControlsDrawing.h"
#include "engine/controls/ControlsManager.h"
#include "engine/controls/PlaceObjectProperties.h"
#include "engine/core/base/Exception.h"
#include "engine/core/io/Locale.h"
#include "engine/core/io/Log.h"
#include "engine/core/io/NamedSettings.h"
#include "engine/graphics/Graphics.h"
#include "engine/place/PlaceFile.h"
#include "engine/placefile/PlaceFile.h"
#include "engine/place/PlaceObject.h"
#include "engine/render2d/DrawCommand.h"
#include "engine/render2d/sprites/SprFileManager.h"
#include "game/ui/DashboardController.h"
#include "game/ui/HotelControlsHost.h"
#include "game/ui/HotelLocale.h"
#include "particles/VulkFileManager.h"

using namespace HotelGameScreen;
using Engine::Graphics::CDrawQueue;
using Engine::Graphics::SprFile::CAnimSpriteInstance;

namespace {

// Frames beyond the sprite's last one fall back to the last.
int32_t ClampFrame(const CAnimSpriteInstance& sprite, int32_t frame)
{
    // An empty sprite must be caught first, because std::clamp needs its lower bound not to exceed
    // the upper one. With 3 frames, a request for 5 gives 2 and a request for -1 gives 0.
    const int32_t count = sprite.GetFrameCount();
    if (count <= 0)
        return 0;
    return std::clamp(frame, 0, count - 1);
}

// Reads a named float setting. Without a running game it logs and gives 0, but with a game a
// setting of another type throws, so a wrong setup does not pass as 0.
float ReadFloat(const char* name)
{
    HotelUi::IHotelControlsHost* host = HotelUi::GetControlsHost();
    if (!host) {
        CLog::Get().WriteLine("CMenuUnitIconButton : REFUSED : no game is running to read '%s', 0 is used",
                                      name);
        return 0.0f;
    }
    auto* value = Engine::DynamicCast<Engine::CFloatSetting>(host->GetSettings().GetSetting(name));
    if (!value)
        throw Engine::CException("CMenuUnitIconButton : FAILED : Setting '%s' is not a float", name);
    return value->GetValue();
}

// Returns the first layer with the name and never null: a null file ends in the same exception as
// a missing layer, with an empty file name in the text.
PlaceSDK::CPlaceLayer* FindLayer(PlaceSDK::CPlaceFile* file, const char* name)
{
    if (file)
        for (PlaceSDK::CPlaceLayer* layer : file->GetLayers())
            if (layer->GetName() == name)
                return layer;
    // The engine's file wrapper is the model's companion and knows the file's name.
    auto* wrapper = file ? static_cast<Engine::Graphics::PlaceFile::CPlaceFile*>(file->GetCompanion()) : nullptr;
    throw Engine::CException("Can't find layer '%s' in place file '%s'", name,
                             wrapper ? wrapper->GetFileName().c_str() : "");
}

// Returns the first object with the name or throws, so callers use the result without a null test.
PlaceSDK::CPlaceObject* FindObject(PlaceSDK::CPlaceLayer& layer, const char* name)
{
    for (PlaceSDK::CPlaceObject* object : layer.GetObjects())
        if (object->GetName() == name)
            return object;
    throw Engine::CException("Can't find object '%s' in place layer '%s'", name, layer.GetName().c_str());
}

Engine::Geometry::CRectF ObjectRect(const PlaceSDK::CPlaceObject& object)
{
    return PlaceSDK::CPlaceSpriteObject::GetRect(object.Transform());
}

// Packs the alpha into the top byte over full white. The clamp keeps the byte in 0 .. 255; an
// alpha of 0.5 gives 127, that is 0x7FFFFFFF.
uint32_t White(float alpha)
{
    const float a = std::clamp(alpha, 0.0f, 1.0f);
    return 0x00FFFFFFu | (uint32_t(a * 255.0f) << 24);
}

} // namespace

namespace HotelGameScreen {

// Reaches the sprite manager through application, graphics device and a checked cast; a gap at any
// of these steps ends in the log line and null.
CAnimSpriteInstance* FindLoadedSprite(const char* file, const char* sprite)
{
    Engine::CApplication* application = Engine::GetApplication();
    Engine::Graphics::CGraphics* device = application ? application->GetGraphics() : nullptr;
    auto* manager = device ? Engine::DynamicCast<Engine::Graphics::CSprFileManager>(
                                 device->GetSprFileManagerBase().Get())
                           : nullptr;
    if (!manager) {
        CLog::Get().WriteLine("HotelGameScreen::FindLoadedSprite(...) : REFUSED : no sprite files are loaded "
                                      "('%s' of '%s')",
                                      sprite, file);
        return nullptr;
    }
    Engine::ref_ptr<Engine::Graphics::SprFile::CSprFile> found = manager->FindFile(file);
    return found->GetAnimSpriteInstance(sprite);
}

} // namespace HotelGameScreen

CMenuUnitIconButton::CMenuUnitIconButton()
{
    needHintAmplitude = ReadFloat(kNeedHintAmplitude);
    needHintPeriod = ReadFloat(kNeedHintPeriod);
    // Without an application the sprite stays null, and Draw then leaves out both highlights.
    if (Engine::GetApplication())
        unitSelectSprite = FindLoadedSprite("spr/controls.spr", kUnitSelectSprite);
}

CMenuUnitIconButton::~CMenuUnitIconButton() = default;

bool CMenuUnitIconButton::OnCreate()
{
    CMenuDashboardButton::OnCreate();
    PlaceSDK::CPlaceObject* own = GetPlaceObject();
    // Leaves the piece pointers null, which Draw checks through the base object before it uses
    // anything else.
    if (!own)
        return false;
    PlaceSDK::CPlaceLayer* layer = FindLayer(own->GetFile(), kUnitIconLayer);
    baseObject = FindObject(*layer, "base");
    static const char* const kBars[kNeeds] = {"bar1", "bar2", "bar3"};
    static const char* const kLargeBars[kNeeds] = {"bar1_2", "bar2_2", "bar3_2"};
    // Both bar layouts are looked up together, so Draw can switch between them by scale without a
    // search.
    for (int32_t k = 0; k < kNeeds; ++k) {
        barObjects[k] = FindObject(*layer, kBars[k]);
        barLargeObjects[k] = FindObject(*layer, kLargeBars[k]);
    }
    iconObject = FindObject(*layer, "icon");
    starObject = FindObject(*layer, "star");
    profNameBigRect = ObjectRect(*FindObject(*layer, "prof_name_big"));
    nameBigRect = ObjectRect(*FindObject(*layer, "name_big"));
    nameSmallRect = ObjectRect(*FindObject(*layer, "name_small"));
    if (Engine::CLocaleManager* locale = HotelUi::GetActiveLocaleManager()) {
        for (int32_t k = 0; k < kNeeds; ++k) {
            char key[32];
            // The keys count needs from 1 while the arrays count from 0.
            std::snprintf(key, sizeof key, kNeedNameFormat, k + 1);
            needNames[k] = locale->FindStringText(key);
        }
    } else {
        CLog::Get().WriteLine("CMenuUnitIconButton::OnCreate() : REFUSED : no locale, the need names stay "
                                      "empty (button %d)",
                                      GetID());
    }
    return false;
}

void CMenuUnitIconButton::Update(double /*time*/, double dt)
{
    const float step = float(dt);
    // Adds to the member, not to the unnamed parameter; this clock drives the pulse in HintAlpha.
    time += step;
    if (emitter.IsAlive()) {
        // Only the emission depends on the hints: the emitter is still updated and simulated when
        // no need is flagged.
        emitter->SetEmitting(needHint[0] || needHint[1] || needHint[2]);
        emitter->Update(emitterClock, step);
        emitter->Simulate(emitterClock, step);
        // Advanced after both calls, so that they see the same start time of the step.
        emitterClock += step;
    }
    UpdateScale(dt, 10.0f);
    // Selection is known only to the controller; without one both fades keep their values.
    if (!controller)
        return;
    Engine::Controls::CControlsManager* manager = GetManager();
    const bool hovered = manager && manager->GetHoverControl() == this;
    // Moves by 2 per second either way: a step of 0.1 s changes the fade by 0.2, and the clamp
    // stops it at the ends.
    hoverFade = std::clamp(hoverFade + (hovered ? 2.0f : -2.0f) * step, 0.0f, 1.0f);
    const bool selected = controller->IsActiveButton(GetID());
    selectFade = std::clamp(selectFade + (selected ? 2.0f : -2.0f) * step, 0.0f, 1.0f);
}

// Walks down from the last frame while the next lower one is still wide enough, which relies on
// frames ordered from narrow to wide. For widths 60, 80, 100 and a target of 70 it stops at frame
// 1; for a target of 120 it stays at frame 2. A sprite without frames gives 0.
int32_t CMenuUnitIconButton::ChoosePanelFrame(const CAnimSpriteInstance& panel, float targetWidth)
{
    int32_t frame = panel.GetFrameCount() - 1;
    if (frame < 0)
        return 0;
    while (frame > 0 && float(panel.GetFrameWidth(frame - 1)) >= targetWidth)
        --frame;
    return frame;
}

// Swings between 1 - 2 * amplitude and 1: an amplitude of 0.25 pulses between 0.5 and 1, and 0
// gives a steady 1. The period value multiplies the time, so a larger one pulses faster. Results
// below 0 are clamped later by White.
float CMenuUnitIconButton::HintAlpha() const
{
    return (1.0f - needHintAmplitude) + needHintAmplitude * std::sin(needHintPeriod * time);
}

void CMenuUnitIconButton::Draw(Engine::Controls::CControlsDrawContext& context)
{
    PlaceSDK::CPlaceObject* own = GetPlaceObject();
    // The base's size and scale are read below, so both objects must be sprites before anything is
    // drawn.
    if (!baseObject || !own || own->GetKind() != PlaceSDK::kPlaceSprite ||
        baseObject->GetKind() != PlaceSDK::kPlaceSprite)
        return;
    CDrawQueue* queue = context.GetQueue();
    if (!queue)
        return;
    const float s = scale;

    // The panel: the smallest frame at least as wide as the scaled base.
    if (panelSprite) {
        const PlaceSDK::CPlaceTransform& base = baseObject->Transform();
        const float target = base.size.x * base.scale.x * s;
        const int32_t frame = ChoosePanelFrame(*panelSprite, target);
        const int32_t width = panelSprite->GetFrameWidth(frame);
        panelSprite->GetPrototype().frame = frame;
        // Shrinks or stretches the chosen frame to the exact target: a 200 wide frame for a target
        // of 150 is drawn at 0.75. The test avoids dividing by a zero width.
        const float k = width > 0 ? target / float(width) : 0.0f;
        Engine::Graphics::DrawImage(*queue, *panelSprite, 0.0f, 0.0f, k, k, 0xFFFFFFFFu);
        queue->FlushIfPending();
    }

    // The highlights, centred on the icon object.
    const Engine::Geometry::CRectF icon = iconObject ? ObjectRect(*iconObject) : Engine::Geometry::CRectF{};
    const int32_t iconCx = int32_t((icon.left + icon.right) / 2.0f);
    const int32_t iconCy = int32_t((icon.top + icon.bottom) / 2.0f);
    // Frame 0 is the hover highlight and frame 1 the selection; both can show at once while they
    // fade.
    if (unitSelectSprite && hoverFade != 0.0f) {
        unitSelectSprite->GetPrototype().frame = 0;
        Engine::Graphics::DrawCenteredAt(*queue, *unitSelectSprite, iconCx, iconCy, White(hoverFade), 0);
        queue->FlushIfPending();
    }
    if (unitSelectSprite && selectFade != 0.0f) {
        unitSelectSprite->GetPrototype().frame = ClampFrame(*unitSelectSprite, 1);
        Engine::Graphics::DrawCenteredAt(*queue, *unitSelectSprite, iconCx, iconCy, White(selectFade), 0);
        queue->FlushIfPending();
    }

    // The face.
    if (faceSprite) {
        faceSprite->GetPrototype().frame = ClampFrame(*faceSprite, IsHovered() ? 1 : 0);
        Engine::Graphics::DrawImage(*queue, *faceSprite, icon.left * s, icon.top * s, s, s, 0xFFFFFFFFu);
        queue->FlushIfPending();
    }

    // The bars: the second layout once the button is magnified.
    CAnimSpriteInstance* bar = barObjects[0] ? Engine::Controls::GetPlaceSpriteInstance(*barObjects[0]) : nullptr;
    if (!bar)
        return;
    const int32_t w = bar->GetFrameWidth(0);
    const int32_t h = bar->GetFrameHeight(0);
    float barX[kNeeds], barY[kNeeds];
    for (int32_t k = 0; k < kNeeds; ++k) {
        // Exactly 1 still uses the normal layout; only a scale above 1 takes the large one.
        const PlaceSDK::CPlaceObject* object = s <= 1.0f ? barObjects[k] : barLargeObjects[k];
        const Engine::Geometry::CRectF rect = ObjectRect(*object);
        barX[k] = rect.left * s;
        barY[k] = rect.top * s;
    }

    // The particle hint on the last flagged bar.
    const Engine::Controls::SControlRect screen = GetScreenRect();
    bool hinted = false;
    float hintX = 0.0f, hintY = 0.0f;
    // Each flagged bar overwrites the position, so the last one wins and a single emitter is
    // enough.
    for (int32_t k = 0; k < kNeeds; ++k)
        if (needHint[k]) {
            hinted = true;
            hintX = float(screen.left) + barX[k] + float(w) * s / 2.0f;
            hintY = float(screen.top) + barY[k] + float(h) / 2.0f;
        }
    // The position is divided by the scale below, so a zero scale must be kept out.
    if (hinted && emitter.IsAlive() && s > 0.0f) {
        emitter->SetPosition(hintX / s, hintY / s, 0.0f);
        emitter->Render();
    }

    // Bar backgrounds, fills, stars.
    for (int32_t k = 0; k < kNeeds; ++k) {
        bar->GetPrototype().frame = 0;
        Engine::Graphics::DrawImageFlags(*queue, *bar, barX[k], barY[k], s, s, 0xFFFFFFFFu, 4);
        queue->FlushIfPending();
    }
    for (int32_t k = 0; k < kNeeds; ++k) {
        const uint32_t color = White(needHint[k] ? HintAlpha() : 1.0f);
        if (needActive[k]) {
            // Frame 0 is the background, so need k takes frame k + 1.
            bar->GetPrototype().frame = ClampFrame(*bar, k + 1);
            const float fill = std::clamp(needFill[k], 0.0f, 1.0f);
            // Counted in unscaled frame pixels: a width of 80 at a fill of 0.5 gives 40. A fill
            // that truncates to 0 draws nothing.
            const int32_t fillWidth = int32_t(float(w) * fill);
            if (fillWidth > 0) {
                Engine::Graphics::DrawTransformed(*queue, *bar, barX[k], barY[k], 0.0f, s, s, 0.0f, 0.0f, 0.0f, 0.0f,
                                                  float(fillWidth), float(h), color, 4);
                queue->FlushIfPending();
            }
        } else {
            // An inactive need shows the sprite's last frame at full width, whatever its fill
            // value is.
            bar->GetPrototype().frame = ClampFrame(*bar, bar->GetFrameCount() - 1);
            Engine::Graphics::DrawImageFlags(*queue, *bar, barX[k], barY[k], s, s, color, 4);
            queue->FlushIfPending();
        }
    }
    CAnimSpriteInstance* star = starObject ? Engine::Controls::GetPlaceSpriteInstance(*starObject) : nullptr;
    if (!star)
        return;
    for (int32_t k = 0; k < kNeeds; ++k) {
        if (!needActive[k] || needStars[k] <= 0)
            continue;
        for (int32_t j = 0; j < needStars[k]; ++j) {
            star->GetPrototype().frame = ClampFrame(*star, j);
            // Stars are spaced by fractions of the bar's width: for a width of 100 at scale 1 the
            // first two are centred 22 and 67 from its left edge.
            const float cx = barX[k] + (0.22f + 0.45f * float(j)) * float(w) * s;
            const float cy = barY[k] + float(h) * s / 2.0f;
            Engine::Graphics::DrawCenteredScaled(*queue, *star, cx, cy, s, s, 0xFFFFFFFFu);
            queue->FlushIfPending();
        }
    }
}
