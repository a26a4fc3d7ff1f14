/*
 * Runs a button that shows collected bones as a picture filling from the bottom and asks the level
 * for a hint when pressed. OnCreate finds the objects of the place layer by which Draw positions
 * its sprites. Update moves shownFill and shownCount towards targetFill and targetCount, which
 * this code only reads, and advances the clocks of the shine, the glow and the messages. Draw
 * turns that state into pictures, back to front, and leaves the clocks alone. Presses and finished
 * fills add messages, which Update ages and removes and DrawMessages floats up beside the button.
 */
#include "game/gamescreen/DogHintButton.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "engine/controls/ControlsDrawing.h"
#include "engine/controls/ControlsManager.h"
#include "engine/controls/PlaceObjectProperties.h"
#include "engine/core/base/Exception.h"
#include "engine/core/io/Locale.h"
#include "engine/core/io/Log.h"
#include "engine/core/io/NamedSettings.h"
#include "engine/core/text/Utf8.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceObject.h"
#include "engine/placefile/PlaceFileUpdate.h"
#include "engine/placefile/PlaceScene.h"
#include "engine/render2d/DrawCommand.h"
#include "engine/render2d/text/TextTool.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SubScene.h"
#include "game/level/HotelLevel.h"
#include "game/shell/HotelPartManager.h"
#include "game/ui/HotelControlsHost.h"
#include "game/ui/HotelLocale.h"
#include "game/ui/HotelMenusManager.h"

using Engine::Graphics::CDrawQueue;
using Engine::Graphics::SprFile::CAnimSpriteInstance;

namespace {

constexpr const char kDogHintLayer[] = "DogHint";
constexpr const char kShineScene[] = "bone_shine";
// The order matters: entry i belongs to set icon i, which Draw lights while i is below shownCount.
constexpr const char* kExtraNames[5] = {"extra-1", "extra-2", "extra-3", "extra-4", "extra-5"};
constexpr const char kShinePeriod[] = "DOG_HINT_BUTTON_SHINE_PERIOD";
constexpr const char kGlowTime[] = "DOG_HINT_BUTTON_GLOW_TIME";
constexpr const char kMessageShift[] = "DOG_HINT_MESSAGE_FLY_SHIFT_Y";
constexpr const char kGetHintSound[] = "get_hint";
constexpr const char kAddOneBoneText[] = "HINT_MSG_ADD_ONE_BONE";
// What a press says while the bones are too few for a hint; its "%d" (when it has one) becomes
// the number of bones still missing. A locale without the text says nothing.
constexpr const char kNeedBonesText[] = "HINT_MSG_NEED_BONES";
// A message keeps this far from the screen's sides, and from the button's side it rises beside.
constexpr float kMessageEdge = 4.0f;
constexpr float kMessageGap = 8.0f;
constexpr int32_t kHandCursor = 12;
constexpr int32_t kArrowCursor = 1;
// Layout flags of the caption and the messages: centred both ways on their point.
constexpr uint32_t kCentred = 33;
// The single-precision 2 pi of the glow's pulse.
constexpr float kDogHintTwoPi = 6.2831854820251465f;

// Throws when no host is running, or when the setting is absent or not a float, instead of falling
// back to a default. Update calls it each frame, so the shine period must exist for as long as the
// button is updated.
float DogHintSetting(const char* name)
{
    HotelUi::IHotelControlsHost* host = HotelUi::GetControlsHost();
    if (!host)
        throw Engine::CException("CMenuDogHintButton : FAILED : no game is running to read '%s'", name);
    auto* value = Engine::DynamicCast<Engine::CFloatSetting>(host->GetSettings().GetSetting(name));
    if (!value)
        throw Engine::CException("CMenuDogHintButton : FAILED : Setting '%s' is not a float", name);
    return value->GetValue();
}

// Returns the first object of that name and never null: a missing one throws, so OnCreate can
// store the results unchecked.
PlaceSDK::CPlaceObject* DogHintObject(PlaceSDK::CPlaceLayer& layer, const char* name)
{
    for (PlaceSDK::CPlaceObject* object : layer.GetObjects())
        if (object->GetName() == name)
            return object;
    throw Engine::CException("Can't find object '%s' in place layer '%s'", name, layer.GetName().c_str());
}

// The top-left corner of the object's rectangle, in whole pixels.
Engine::Geometry::CPoint Corner(const PlaceSDK::CPlaceObject& object)
{
    const CHotelMenusManager::SPlaceRect rect = CHotelMenusManager::GetControlRect(object);
    return {rect.x, rect.y};
}

// The factor 255.5 with truncation makes 1.0 give exactly 255, and the clamp keeps the value
// within the top byte. An alpha of 0.5 gives trunc(127.75) = 127, so the colour is 0x7FFFFFFF.
uint32_t WhiteWithAlpha(float alpha)
{
    return 0x00FFFFFFu | (uint32_t(std::trunc(std::clamp(alpha, 0.0f, 1.0f) * 255.5f)) << 24);
}

// The play length of the sub-scene "bone_shine" of the file's scene: its time span at the
// scene's speed; 0 without a scene or that sub-scene.
float ShineSceneLength(Engine::Graphics::PlaceFile::CPlaceFile* file)
{
    const Engine::ref_ptr<Engine::CReferenced> node = file ? file->GetScene() : nullptr;
    auto* scene = Engine::DynamicCast<Engine::Scene::CScene>(node.Get());
    const Engine::ref_ptr<Engine::CReferenced> child =
        scene ? Engine::Graphics::PlaceFile::FindChildByName(scene, kShineScene) : nullptr;
    auto* subScene = Engine::DynamicCast<Engine::Scene::CSubScene>(child.Get());
    if (!subScene)
        return 0.0f;
    const double speed = double(scene->GetInterval().speed);
    // Only the size of the speed counts, so a scene running backwards has a positive length too: a
    // span of 2 at speed -0.5 lasts 4. Speed 0 would divide by zero, so there the span is taken as
    // it is.
    const double length = speed == 0.0 ? subScene->GetTimeSpan() : subScene->GetTimeSpan() / std::fabs(speed);
    return std::isfinite(length) && length > 0.0 ? float(length) : 0.0f;
}

} // namespace

CMenuDogHintButton::CMenuDogHintButton() = default;

CMenuDogHintButton::~CMenuDogHintButton() = default;

// Null is taken as an empty text, and Draw prints no caption for an empty one.
void CMenuDogHintButton::SetCaption(const char* utf8Text)
{
    caption = Engine::UTF8ToWide(Engine::CString(utf8Text ? utf8Text : ""));
}

// A button without a place file stops early and keeps no objects. With a file, the layer and its
// nine named objects are required, and a missing one throws; only the shine's sub-scene may be
// absent.
bool CMenuDogHintButton::OnCreate()
{
    CMenuButton::OnCreate();
    PlaceSDK::CPlaceObject* own = GetPlaceObject();
    PlaceSDK::CPlaceFile* file = own ? own->GetFile() : nullptr;
    if (!file)
        return false;
    PlaceSDK::CPlaceLayer* layer = nullptr;
    // The loop runs to the end, so of several layers with this name the last one is used.
    for (PlaceSDK::CPlaceLayer* candidate : file->GetLayers())
        if (candidate->GetName() == kDogHintLayer)
            layer = candidate;
    m_placeFile = static_cast<Engine::Graphics::PlaceFile::CPlaceFile*>(file->GetCompanion());
    if (!layer)
        throw Engine::CException("Can't find layer '%s' in place file '%s'", kDogHintLayer,
                                 m_placeFile ? m_placeFile->GetFileName().c_str() : "");
    baseObject = DogHintObject(*layer, "base");
    boneObject = DogHintObject(*layer, "bone");
    glowObject = DogHintObject(*layer, "glow");
    shineObject = DogHintObject(*layer, "bone_shine");
    shineDuration = ShineSceneLength(m_placeFile);
    // Not an error: with a length of 0 the test shineTime < shineDuration in Draw fails, and the
    // rest of the button works as usual.
    if (shineDuration <= 0.0f)
        CLog::Get().WriteLine("CMenuDogHintButton::OnCreate() : the scene of '%s' has no sub-scene '%s'; the shine "
                              "is not shown",
                              m_placeFile ? m_placeFile->GetFileName().c_str() : "", kShineScene);
    for (int32_t i = 0; i < 5; ++i)
        extraObjects[i] = DogHintObject(*layer, kExtraNames[i]);
    return false;
}

bool CMenuDogHintButton::IsHintAvailable() const { return level && level->DogHint().IsDogHintAvailable(); }

// True when no control is modal, or when the modal one is this button or an ancestor of it, so a
// button inside an open dialog still reacts.
bool CMenuDogHintButton::IsInputAllowed() const
{
    Engine::Controls::CControlsManager* manager = GetManager();
    Engine::Controls::CBaseControl* modal = manager ? manager->GetModalControl() : nullptr;
    return !modal || modal == this || IsChildOf(modal);
}

// Works from the part manager's current pointer position, not from mouse events, so Update can ask
// it each frame. The right limit is activeWidth, not the rectangle's right side, as in
// OnMouseDown.
bool CMenuDogHintButton::IsHovered() const
{
    if (!IsInputAllowed() || !level || !level->GetPartManager())
        return false;
    Engine::Controls::CControlsManager* manager = GetManager();
    if (!manager)
        return false;
    const int32_t x = level->GetPartManager()->GetPointerX();
    const int32_t y = level->GetPartManager()->GetPointerY();
    const Engine::Controls::SControlRect rect = GetScreenRect();
    if (x < rect.left || x >= rect.left + activeWidth || y < rect.top || y >= rect.bottom)
        return false;
    // The rectangle alone is not enough: another control may lie over the button, and then that
    // one is found at the point.
    return manager->ControlFromPoint(x, y).Get() == this;
}

bool CMenuDogHintButton::OnSetCursor()
{
    if (Engine::Controls::CControlsManager* manager = GetManager())
        manager->SetCursor(IsHovered() && IsHintAvailable() ? kHandCursor : kArrowCursor);
    return true;
}

bool CMenuDogHintButton::OnMouseDown(int32_t x, int32_t /*y*/, int32_t /*modifiers*/, int32_t /*hitCode*/)
{
    // Returning false leaves the press unhandled: right of the active width, without a level, and
    // while the level's talk step is current.
    if (x >= activeWidth || !level || level->DogHint().IsTalkStepCurrent())
        return false;
    // Too few bones: nothing to buy, and the button says why instead of doing nothing.
    const int32_t missing = level->DogHint().GetBonesToActivate() - level->DogHint().bonesCollected;
    // All three conditions are needed. Bones may be missing while hints are free, and a hint may
    // be unavailable with enough bones; both of these go on to UseDogHint below.
    if (!level->DogHint().IsDogHintAvailable() && missing > 0 && !level->DogHint().freeHints) {
        const Engine::CLocaleManager* locale = HotelUi::GetActiveLocaleManager();
        // The newest message is the last in the list. Age 0.5 is two seconds, so repeated presses
        // do not stack the same words on top of each other.
        if (locale && locale->HasString(kNeedBonesText) &&
            (messages.empty() || messages.back().age > 0.5f)) {
            Engine::CWideString text = locale->FindStringText(kNeedBonesText);
            const Engine::CWideString count = Engine::UTF8ToWide(Engine::CString(std::to_string(missing).c_str()));
            const std::u16string_view placeholder = u"%d";
            const std::u16string whole(text.c_str());
            // Only the first placeholder is replaced, and at + 2 skips its two characters. With 5
            // bones needed and 3 collected, missing is 2 and "%d" becomes "2". A text without it
            // is shown unchanged.
            if (const size_t at = whole.find(placeholder); at != std::u16string::npos)
                text = Engine::CWideString((whole.substr(0, at) + count.c_str() + whole.substr(at + 2)).c_str());
            AddMessage(text);
        }
        return true;
    }
    level->DogHint().UseDogHint();
    return true;
}

// New messages go to the end with age 0. Since Update ages them all equally, the list stays
// ordered from oldest to newest, which the check of back() in OnMouseDown relies on.
void CMenuDogHintButton::AddMessage(const Engine::CWideString& text) { messages.push_back(SMessage{text, 0.0f}); }

// The order matters: messages, shine and glows advance on every call, while the fill comes last
// because hold and a running curve both return early.
void CMenuDogHintButton::Update(double time, double dt)
{
    CMenuButton::Update(time, dt);
    const float step = float(dt);
    // 1. Each message lives four seconds.
    for (SMessage& message : messages)
        message.age += step * 0.25f;
    std::erase_if(messages, [](const SMessage& message) { return message.age > 1.0f; });
    // 2. The shine's sub-scene at its clock; the clock starts again each period.
    if (m_placeFile) {
        m_placeFile->EvaluateScene(kShineScene, shineTime);
        Engine::Graphics::PlaceFile::UpdateModifiers(*m_placeFile, false, 0.0f, 0.0f, shineTime, dt);
    }
    shineTime += step;
    // Draw shows the shine only while the clock is below shineDuration, so with a period of 5 and
    // a length of 1 it is seen for the first second of each five.
    if (shineTime > DogHintSetting(kShinePeriod))
        shineTime = 0.0f;
    // 3.-4. The glow of a hint runs down; the hover glow grows while a hint is to be had, else fades.
    glowTimer = std::max(glowTimer - step, 0.0f);
    const bool glowing = IsHovered() && IsHintAvailable();
    // At 4 per second the hover glow needs a quarter of a second from 0 to 1, and as long to fade;
    // the clamp stops it at both ends.
    hoverGlow = std::clamp(hoverGlow + (glowing ? 4.0f : -4.0f) * step, 0.0f, 1.0f);
    // 5. Bones in the air: the display holds.
    if (hold)
        return;
    // 6. The running fill.
    if (fillCurve) {
        fillCurve->Update(time, dt);
        // While the curve runs, a changed target does not bend it. At its end the newest
        // targetFill and targetCount are taken over, so a report that came in meanwhile appears at
        // once.
        if (fillCurve->GetTime() > fillCurve->GetStart() + fillCurve->GetLength()) {
            fillCurve.Reset();
            shownFill = targetFill;
            shownCount = targetCount;
            // The flag waits for the fill to finish, so the glow starts when the bone has visibly
            // reached its target. Clearing the shine clock starts the shine together with it.
            if (setCompleted) {
                glowTimer = DogHintSetting(kGlowTime);
                glowDuration = glowTimer;
                shineTime = 0.0f;
            }
            // The margin below 1 allows for rounding in the fill value. The sound and the message
            // come once per finished fill, because the curve is already reset.
            if (shownFill > 0.99f) {
                if (level)
                    level->Sounds().PlaySound(kGetHintSound);
                if (Engine::CLocaleManager* locale = HotelUi::GetActiveLocaleManager())
                    AddMessage(locale->FindStringText(kAddOneBoneText));
            }
            setCompleted = false;
        } else {
            shownFill = fillCurve->GetValue();
        }
        return;
    }
    // 7. A new report starts a second's fill; a new set count empties the bone first.
    if (std::fabs(shownFill - targetFill) > 0.001f || targetCount != shownCount) {
        float from = shownFill;
        if (targetCount != shownCount) {
            shownCount = targetCount;
            from = 0.0f;
        }
        fillCurve = new Engine::KeyFramer::COneTimeEasyCurve<float>(nullptr, from, targetFill, time, 1.0, 1.0, 1.0);
        fillCurve->Update(time, dt);
    }
}

void CMenuDogHintButton::Draw(Engine::Controls::CControlsDrawContext& context)
{
    CDrawQueue* queue = context.GetQueue();
    if (baseObject && queue) {
        // 3. Base.
        if (CAnimSpriteInstance* base = Engine::Controls::GetPlaceSpriteInstance(*baseObject)) {
            Engine::Graphics::DrawImageAt(*queue, *base, 0, 0, 0xFFFFFFFFu, 0);
            queue->FlushIfPending();
        }
        // 4. Glow: the hover's, or the pulse after a completed set.
        const float pulse = glowDuration != 0.0f ? std::fabs(std::sin(kDogHintTwoPi * glowTimer / glowDuration)) : 0.0f;
        const float glow = std::min(1.0f, hoverGlow + pulse);
        CAnimSpriteInstance* glowSprite = glowObject ? Engine::Controls::GetPlaceSpriteInstance(*glowObject) : nullptr;
        if (glow > 0.001f && glowSprite) {
            const Engine::Geometry::CPoint at = Corner(*glowObject);
            Engine::Graphics::DrawImageAtColored(*queue, *glowSprite, at.x, at.y, WhiteWithAlpha(glow));
            queue->FlushIfPending();
        }
        // 5.-7. The bone: busy, pressed or ready; a faint full bone behind a partial fill.
        if (CAnimSpriteInstance* bone = Engine::Controls::GetPlaceSpriteInstance(*boneObject)) {
            const int32_t frames = bone->GetFrameCount();
            int32_t frame = level && level->DogHint().IsDogBusy() ? 2 : (IsPressed() ? 0 : 1);
            // A sprite with fewer frames falls back to its last one: with two frames, the busy
            // state shows frame 1.
            frame = frames > 0 ? std::min(frame, frames - 1) : 0;
            bone->GetPrototype().frame = frame;
            const Engine::Geometry::CPoint at = Corner(*boneObject);
            // The faint bone appears only once a set is counted, and is left out at a full fill,
            // where the solid bone covers it.
            if (shownCount > 0 && shownFill != 1.0f) {
                Engine::Graphics::DrawImageAt(*queue, *bone, at.x, at.y, WhiteWithAlpha(boneAlpha), 0);
                queue->FlushIfPending();
            }
            const int32_t w = bone->GetFrameWidth(frame);
            const int32_t h = bone->GetFrameHeight(frame);
            // The number of rows left out at the top. For a fill of 0.25 and a height of 80, cut
            // is 60, and rows 60 to 79 are drawn 60 pixels lower, so they stay in place on the
            // bone. At a fill of 0 nothing remains to draw.
            const int32_t cut = int32_t(std::trunc((1.0f - std::clamp(shownFill, 0.0f, 1.0f)) * float(h)));
            if (h - cut > 0) {
                Engine::Graphics::DrawImagePart(*queue, *bone, at.x, at.y + cut, 0, cut, w, h - cut, 0xFFFFFFFFu, 0);
                queue->FlushIfPending();
            }
        }
        // 8. The set icons: frame 1 lit, 0 dark.
        if (CAnimSpriteInstance* extra = Engine::Controls::GetPlaceSpriteInstance(*extraObjects[0])) {
            const int32_t frames = extra->GetFrameCount();
            for (int32_t i = 0; i < 5; ++i) {
                extra->GetPrototype().frame = i < shownCount && frames > 1 ? 1 : 0;
                const Engine::Geometry::CPoint at = Corner(*extraObjects[i]);
                Engine::Graphics::DrawImageAt(*queue, *extra, at.x, at.y, 0xFFFFFFFFu, 0);
                queue->FlushIfPending();
            }
        }
        // 9. The shine, where its sub-scene has put it in the layer laid out from the button's
        //    corner (the context's origin is that corner).
        if (shineObject && shineTime < shineDuration && IsHintAvailable() && IsInputAllowed()) {
            const Engine::Geometry::CPoint at = Corner(*shineObject);
            context.DrawPlaceObjectAt(*shineObject, at.x, at.y, 1.0f);
            queue->FlushIfPending();
        }
    }
    // 10. Caption.
    if (!caption.IsEmpty())
        if (const Engine::ref_ptr<Engine::Graphics::CFont> font = GetFont())
            context.PrintText(font, Engine::WideToUTF8(caption).c_str(), 82.0f, 75.0f, 82.0f, 75.0f, kCentred,
                              StateTextColor());
    // 11. The messages that float up from the button.
    DrawMessages(context);
}

// Coordinates here count from the button's corner, while the edge tests add screenRect.left to
// compare on the screen. Without a font nothing is drawn, but Update still ages the messages.
void CMenuDogHintButton::DrawMessages(Engine::Controls::CControlsDrawContext& context)
{
    if (messages.empty())
        return;
    const Engine::ref_ptr<Engine::Graphics::CFont> font = GetFont();
    if (!font)
        return;
    const float shift = DogHintSetting(kMessageShift);
    const Engine::Controls::SControlRect rect = GetWindowRect();
    const float buttonWidth = float(rect.right - rect.left);
    const float cy = std::floor(float((rect.bottom - rect.top) / 2) + 0.5f);
    const Engine::Controls::SControlRect screenRect = GetScreenRect();
    const Engine::Controls::CControlsManager* manager = GetManager();
    const Engine::Controls::CBaseControl* desktop = manager ? manager->GetDesktopPtr() : nullptr;
    const float screenRight = desktop ? float(desktop->GetWindowRect().right) : 0.0f;
    Engine::Graphics::CTextTool* tool = context.GetTextTool();
    for (const SMessage& message : messages) {
        // Beside the button, not over it: over its middle the words covered the bones they
        // count. Right of it, or left of it where the screen ends first; on the screen either way.
        float width = 0.0f;
        if (tool) {
            float height = 0.0f;
            // The text tool belongs to the context, so its font is put back after measuring.
            const Engine::ref_ptr<Engine::Graphics::CFont> kept = tool->GetFont();
            tool->SetFont(font);
            tool->MeasureText(Engine::WideToUTF8(message.text).c_str(), 100000.0f, 0, false, width, height);
            tool->SetFont(kept);
        }
        // The text is centred on cx, hence the half width. For a button 160 wide and a text of
        // 100, cx is 160 + 8 + 50 = 218. With the button at 900 on a screen of 1024, the right end
        // would be 1168, past 1020, so cx becomes -58 and the text spans 792 to 892.
        float cx = buttonWidth + kMessageGap + width / 2.0f;
        if (desktop && float(screenRect.left) + cx + width / 2.0f > screenRight - kMessageEdge)
            cx = -kMessageGap - width / 2.0f;
        const float left = float(screenRect.left) + cx - width / 2.0f;
        if (left < kMessageEdge)
            cx += kMessageEdge - left;
        // A quick fade-in over the first second, then a slow fade-out to the end.
        const float alpha = message.age < 0.25f ? std::pow(4.0f * message.age, 0.2f)
                                                : 1.0f - std::pow((message.age - 0.25f) / 0.75f, 5.0f);
        // Over its whole life a message moves by the full shift, upwards for a positive setting.
        const float y = cy - message.age * shift;
        context.PrintText(font, Engine::WideToUTF8(message.text).c_str(), cx, y, cx, y, kCentred,
                          WhiteWithAlpha(alpha));
    }
}
