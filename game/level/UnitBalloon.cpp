// The texts over a unit's head: the help balloon (a hint of the tutorial or a quest, or a
// complaint about a low need), the dog's balloon of the items it asks for, and the floating
// messages of star changes. The unit's update decides whether the balloon shows and with which
// text (UpdateBalloon); the level's overlay pass draws balloons and messages through
// DrawHelpBalloon and DrawMessages, in screen pixels.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/io/Locale.h"
#include "engine/place/PlaceObject.h"
#include "engine/placefile/PlaceFile.h"
#include "engine/render2d/DrawCommand.h"
#include "engine/render2d/DrawQueue.h"
#include "engine/render2d/text/TextTool.h"
#include "game/level/HotelLevel.h"
#include "game/shell/HotelData.h"
#include "game/shell/HotelGameApplication.h"
#include "game/level/BalloonDrawing.h"
#include "game/level/GamePlaceObject.h"
#include "game/level/HotelUnit.h"
#include "game/level/UnitBalloon.h"
#include "game/level/WorldConstants.h"

namespace HotelObjects {

using Engine::CString;
using Engine::Geometry::CRect;
using Engine::Geometry::CVector2;
using Engine::Graphics::SprFile::CAnimSpriteInstance;
using Engine::KeyFramer::COneTimeEasyCurve;

namespace {

constexpr float kBalloonFadeTime = 0.5f;
// Messages live four seconds.
constexpr float kMessageRate = 0.25f;
// The dog's balloon of items is this square.
constexpr int32_t kDogBalloonSize = 60;
// The balloon cycle starts once its clock has reached this.
constexpr float kBalloonClockStart = 0.001f;
// At or below this alpha IsBalloonShown treats the balloon as gone.
constexpr float kBalloonShownAlpha = 0.001f;
constexpr const char* kNeedLowFormat = "UNIT_%i_NEED_%i_LOW";
constexpr uint32_t kHintMeasureLayout = 0x41;
// Sprites of "spr/controls.spr".
constexpr const char* kDogBalloon = "dog-balloon";
constexpr const char* kDogBalloonPlus = "dog-balloon-plus";
constexpr const char* kMiniBalloon = "mini-baloon";
constexpr const char* kMiniBalloonNeed = "mini-baloon-2";
constexpr const char* kLoveAvatarFormat = "love-avatars-%d";
// The two characters in a list of the dog's items.
constexpr int32_t kFirstCharacterItem = -1000;
constexpr int32_t kSecondCharacterItem = -999;
// The fonts of the floating messages.
constexpr const char* kMessageTitleFont = "game_unit_msg_need_name_font";
constexpr const char* kMessageAmountFont = "game_unit_msg_need_amount_font";
constexpr uint32_t kMessageLayout = 0x21;
constexpr uint32_t kGlyphFlags = 0x4;
constexpr uint32_t kIconFlags = 0x4;

// The clamp keeps the scaled alpha within one byte, so it cannot spill out of the top eight bits.
// An alpha of 0.5 gives 127, hence 0x7FFFFFFF.
uint32_t WhiteWithAlpha(float alpha)
{
    const float a = std::clamp(alpha, 0.0f, 1.0f);
    return (uint32_t(a * 255.0f) << 24) | 0x00FFFFFFu;
}

// Gives null when the library is not loaded, the name is null or the library has no such sprite.
// The drawing code takes null as nothing to draw.
CAnimSpriteInstance* ControlsSprite(CHotelLevel& level, const char* name)
{
    const auto& sprites = level.Resources().GetControlsSprites();
    if (!sprites || !name || !sprites->GetLibrary().FindSprite(CString(name)))
        return nullptr;
    return sprites->GetAnimSpriteInstance(CString(name));
}

// A null sprite or a frame out of range counts as 0 pixels wide, so the layout sums can include
// optional sprites without testing for them first.
int32_t FrameWidth(CAnimSpriteInstance* sprite, int32_t frame)
{
    return sprite && frame >= 0 && frame < sprite->GetFrameCount() ? sprite->GetFrameWidth(frame) : 0;
}

int32_t FrameHeight(CAnimSpriteInstance* sprite, int32_t frame)
{
    return sprite && frame >= 0 && frame < sprite->GetFrameCount() ? sprite->GetFrameHeight(frame) : 0;
}

// One frame of a strip with its top-left corner at (x, y), stretched across to `width`.
void DrawStripFrame(Engine::Graphics::CDrawQueue& queue, CAnimSpriteInstance& sprite, int32_t frame, int32_t x,
                    int32_t y, int32_t width, uint32_t color)
{
    // Only the width is stretched: a frame 20 pixels wide drawn across 50 gets a horizontal scale
    // of 2.5 and a vertical scale of 1. Leaving on a width of 0 also keeps the division below from
    // dividing by zero.
    const int32_t w = FrameWidth(&sprite, frame);
    if (w <= 0 || width <= 0)
        return;
    sprite.SetFrame(frame);
    Engine::Graphics::DrawImageFlags(queue, sprite, float(x), float(y), float(width) / float(w), 1.0f, color,
                                     Engine::Graphics::DRAW_LINEAR);
}

} // namespace

// The radius is squared once here, so that FindHelpItem can compare squared distances without a
// root; a radius of 3 is stored as 9.
CUnitBalloon::CHelpItem::CHelpItem(const CString& itemText, bool nearObject, int32_t object, float radius,
                                   std::vector<int32_t> roomIds)
    : text(itemText), nearFlag(nearObject ? 1 : 0), objectId(object), squaredRadius(radius * radius),
      rooms(std::move(roomIds))
{
}

void CUnitBalloon::SetBalloonItemIds(const std::vector<int32_t>& ids, int32_t itemsId)
{
    m_balloonItemIds = ids;
    // An empty list has no owner, so its id falls back to -1 whatever was passed in.
    // SetBalloonItems, by contrast, keeps the given id even with an empty list.
    m_balloonItemsId = ids.empty() ? -1 : itemsId;
}

void CUnitBalloon::AddMessage(const CString& title, const CString& amount)
{
    m_messages.push_back(SMessage{title, amount, 0.0f});
}

void CUnitBalloon::UpdateMessages(float dt)
{
    for (SMessage& message : m_messages)
        message.progress += dt * kMessageRate;
    // A message at exactly 1 survives this pass, but DrawMessages gives it an alpha of 0 there, so
    // its removal is not seen.
    std::erase_if(m_messages, [](const SMessage& message) { return message.progress > 1.0f; });
}

void CUnitBalloon::UpdateBalloon()
{
    // The dog's balloon of items is shown exactly while it lists items.
    if (m_unit.isDog) {
        // The dog's alpha jumps straight between 0 and 1 without a curve, and the early return
        // keeps the dog out of the help and need logic.
        balloonSize = {kDogBalloonSize, kDogBalloonSize};
        balloonAlpha = m_balloonItemIds.empty() ? 0.0f : 1.0f;
        balloonVisible = m_balloonItemIds.empty() ? 0 : 1;
        return;
    }
    // The characters' help and need balloons.
    UpdateHelpBalloon();
}

void CUnitBalloon::SetHelpItem(float delay, bool add, const CString& text, int32_t showTime, int32_t hideTime,
                             int32_t objectId, float radius, const std::vector<int32_t>& rooms)
{
    if (add) {
        // An object id above 0 makes the item a near item; 0 or less makes it apply anywhere. The
        // show and hide times are held once for the whole list, so the latest item added sets the
        // rhythm for all of them.
        m_helpItems.emplace_back(text, objectId > 0, objectId, radius, rooms);
        helpShowTime = showTime;
        helpHideTime = hideTime;
        // The clock starts at minus the delay, cut to whole units. A delay of 5.8 gives -5, and
        // UpdateHelpBalloon changes nothing until the clock has climbed past zero.
        balloonClock = -float(int32_t(delay));
        return;
    }
    helpText = CString();
    // Removes the first match only, so a second copy of the same item stays in the list. With an
    // object id of 0 or less the text alone decides. The loop must stop after the erase, which
    // invalidates its iterator.
    for (auto item = m_helpItems.begin(); item != m_helpItems.end(); ++item)
        if (item->text == text && (objectId <= 0 || item->objectId == objectId)) {
            m_helpItems.erase(item);
            break;
        }
}

// Besides answering, this leaves the chosen text in helpText, and on failure it resets the balloon
// clock. Calling it merely as a query would therefore disturb the cycle.
bool CUnitBalloon::FindHelpItem()
{
    // 1. An item for anywhere wins.
    for (const CHelpItem& item : m_helpItems)
        if (!item.nearFlag) {
            helpText = item.text;
            return true;
        }
    // 2. The first near item that applies here.
    for (const CHelpItem& item : m_helpItems) {
        // An empty room list means the item applies in any room.
        if (!item.rooms.empty() && std::find(item.rooms.begin(), item.rooms.end(), m_unit.roomId) == item.rooms.end())
            continue;
        Engine::ref_ptr<IGameObject> object = m_unit.level ? m_unit.level->Objects().GetObjectById(item.objectId) : nullptr;
        // A missing or hidden object only rules out its own item; later items in the list still
        // get their turn.
        if (!object || !object->IsVisible())
            continue;
        const float dx = m_unit.position.x - object->tilePosition.x;
        const float dy = m_unit.position.y - object->tilePosition.y;
        // The comparison is strict. With a radius of 3 (stored as 9), offsets of 2 and 2 give 8
        // and show the item, while 3 and 0 give 9 and do not.
        if (dx * dx + dy * dy < item.squaredRadius) {
            helpText = item.text;
            return true;
        }
    }
    // 3. None: the cycle starts again.
    balloonClock = 0.0f;
    // The caller still looks for a low need in this same pass, now with a clock of 0. On the next
    // call it leaves at once unless the clock has moved on.
    return false;
}

void CUnitBalloon::SetBalloonItems(bool show, const std::vector<int32_t>& items, int32_t itemsId)
{
    if (show) {
        m_balloonItemIds = items;
        m_balloonItemsId = itemsId;
    } else {
        m_balloonItemIds.clear();
        m_balloonItemsId = -1;
    }
}

bool CUnitBalloon::IsBalloonShown() const
{
    // The test uses the alpha and not balloonVisible, which is already 0 during a fade-out, so the
    // balloon goes on being drawn until it has faded.
    return (!balloonText.IsEmpty() || !m_balloonItemIds.empty()) && balloonAlpha > kBalloonShownAlpha;
}

void CUnitBalloon::UpdateBalloonAlpha(float dt)
{
    // Without a curve the alpha keeps its value, such as the 0 or 1 UpdateBalloon gives the dog.
    if (!balloonAlphaCurve)
        return;
    balloonAlphaCurve->Update(m_unit.level->GetCurrentTime(), dt);
    balloonAlpha = balloonAlphaCurve->GetValue();
}

void CUnitBalloon::UpdateHelpBalloon()
{
    // Leaving here freezes the decision, not the picture: a fade already running is carried on by
    // UpdateBalloonAlpha.
    if (balloonClock < kBalloonClockStart)
        return;
    const SPatternView view = m_unit.DescribePattern();
    // 1.-2. A help item that applies.
    bool show = false;
    bool help = false;
    int32_t need = -1;
    // With a show time of 5 and a hide time of 10, a clock of 17 leaves a remainder of 2 and shows
    // the help; 22 leaves 7 and hides it. Help that applies keeps low needs out even during its
    // hidden part, since they are only tried in the else branch.
    if (!m_helpItems.empty() && FindHelpItem()) {
        help = true;
        // Added as floats: the two times may come from a saved game, and no int sum of them
        // may overflow.
        const float period = float(helpShowTime) + float(helpHideTime);
        // A cycle of no length shows nothing (rather than a remainder of a division by 0).
        show = period > 0.0f && std::fmod(balloonClock, period) <= float(helpShowTime);
        // The needs start again from the first one after any help.
        needCycleIndex = 0;
    } else if (m_unit.Needs().FindLowNeed(needCycleIndex, need) && m_unit.room) {
        // 3. A low need, in turns with the other character.
        const float showPart = float(m_unit.tuning.needHintDelay);
        const float period = showPart + float(m_unit.tuning.needHintRepeat);
        // The first character has a phase of 0 and the next one a full shift. With a show part of
        // 4, a repeat of 12 and a shift of 8, a clock of 2 puts the first at 2 (shown) and the
        // second at 10 (hidden), so they do not speak at once.
        const float phase = float(m_unit.id - kFirstCharacterId) * m_unit.level->Units().needHintTimeShift;
        show = period > 0.0f && std::fmod(phase + balloonClock, period) <= showPart;
        // A unit busy with any other pattern does not complain about needs. Help is not held back
        // by this test, only by the ones below.
        if (m_unit.HasPattern() && view.kind != kPatternCharge && view.kind != kPatternPointOfInterest)
            show = false;
    }
    // 4. Not while charging, not over the selected unit unless it is help, not while picking up.
    if (view.commandKind == kCommandCharge || (m_unit.selected && !help) ||
        (m_unit.state == kUnitUsing && view.commandKind == kCommandWork))
        show = false;
    // 5. A new fade only once the last one is over.
    if (balloonAlphaCurve && !balloonAlphaCurve->IsOver())
        return;
    // A new curve is made whenever the last one is over, even if nothing has changed. It then runs
    // from 1 to 1 or from 0 to 0, and a shown balloon has its text and size refreshed on the way.
    const double now = m_unit.level->GetCurrentTime();
    if (show) {
        balloonAlphaCurve = new COneTimeEasyCurve<float>(nullptr, balloonAlpha, 1.0f, now, kBalloonFadeTime, 0.0, 0.0);
        balloonVisible = 1;
        balloonShowsNeed = help ? 0 : 1;
        if (help) {
            balloonText = helpText;
        } else {
            Engine::CLocaleManager* locale = GetHotelLocale();
            // The unit number in the key is fixed at 1, so both characters use the same set of
            // texts. Without a locale the text is empty, and IsBalloonShown then keeps the balloon
            // off the screen.
            balloonText = locale ? locale->FindString(Engine::FormatString(kNeedLowFormat, 1, need).c_str()) : CString();
        }
        // The next need's turn comes only when a balloon rises from an alpha of exactly 0, so
        // refreshing one already on screen does not advance the index. The remainder wraps it
        // after the last need kind.
        if (balloonAlpha == 0.0f)
            needCycleIndex = (needCycleIndex + 1) % kNeedKinds;
        // The size the balloon is drawn for.
        HotelData::CHotelGameData* resources = m_unit.level->Resources().GetResourceSet().Get();
        CHotelGameApplication* application = resources ? resources->GetApplication() : nullptr;
        if (application && application->GetGraphics()) {
            Engine::Graphics::CTextTool tool(application->GetGraphics());
            // This must be the font DrawHelpBalloon prints with, or the box would not match its
            // text. Without graphics the previous size stays in force.
            tool.SetFont(resources->GetFont(kBalloonFont));
            float width = 0.0f, height = 0.0f;
            tool.MeasureText(balloonText.c_str(), float(hintTextWidth), kHintMeasureLayout, false, width, height);
            balloonSize = {int32_t(std::floor(width + 0.5f)), int32_t(std::floor(height + 0.5f))};
        }
    } else {
        // Text, size and frame kind are left untouched, so the balloon fades out with what it was
        // showing.
        balloonAlphaCurve = new COneTimeEasyCurve<float>(nullptr, balloonAlpha, 0.0f, now, kBalloonFadeTime, 1.0, 1.0);
        balloonVisible = 0;
    }
}

CAnimSpriteInstance* CUnitBalloon::GetItemIcon(int32_t itemId, float& scale) const
{
    scale = 1.0f;
    if (!m_unit.level)
        return nullptr;
    // These two negative ids stand for the characters themselves and lead to an avatar at full
    // size. Which avatar is drawn depends on the character's animation set, not on its id.
    if (itemId == kFirstCharacterItem || itemId == kSecondCharacterItem) {
        const int32_t characterId = itemId == kFirstCharacterItem ? kFirstCharacterId : kFirstCharacterId + 1;
        Engine::ref_ptr<CHotelUnit> character = m_unit.level->Units().FindUnit(characterId);
        if (!character)
            return nullptr;
        return ControlsSprite(*m_unit.level, Engine::FormatString(kLoveAvatarFormat, character->animationSet).c_str());
    }
    // Icons taken from objects in the level are drawn at half size. The scale is set even when
    // null is returned, so callers must test the pointer.
    scale = 0.5f;
    auto* object = Engine::DynamicCast<CGamePlaceObject>(m_unit.level->Objects().GetObjectById(itemId).Get());
    if (!object)
        return nullptr;
    auto* placeObject = object->GetMainLink().GetObject();
    // The kind has to be tested before the static_cast below, which checks nothing itself.
    if (!placeObject || placeObject->GetKind() != PlaceSDK::kPlaceSprite)
        return nullptr;
    // The sprite instance is the level object's own and not a copy; changing its frame here would
    // change the object in the scene too.
    return static_cast<Engine::Graphics::PlaceFile::CPlaceFileSpriteObject*>(placeObject)->instance;
}

void CUnitBalloon::DrawHelpBalloon(Engine::Graphics::CDrawQueue& queue)
{
    if (!m_unit.level || !IsBalloonShown())
        return;
    // 1. The feet F and the balloon's point P on the screen.
    CRect rect;
    m_unit.GetRect(rect, false);
    const Engine::Geometry::CPoint offset = m_unit.level->Camera().GetDrawOffset();
    const CVector2 cell = m_unit.GetDisplayCell();
    const CVector2 world = m_unit.level->Navigation().CellToWorld(cell.x, cell.y);
    // The feet are cut to whole pixels because the box is laid out from them, while the point the
    // pop-in scales about keeps its fraction.
    const auto fx = float(int32_t(world.x + float(offset.x)));
    const auto fy = float(int32_t(world.y + float(offset.y)));
    const float px = world.x + float(offset.x);
    // Only the height of the rectangle is used. For a unit 120 pixels tall the point lies 100
    // above the feet, 20 below its top.
    const float py = world.y - float(rect.bottom - rect.top - 20) + float(offset.y);
    // 2. The pop-in.
    const float s = BalloonDrawing::PopInScale(balloonAlpha);
    // The object is named so that it lives until the method returns and spans all the drawing
    // below.
    BalloonDrawing::CScaleAbout scaled(queue, px, py, s * s);
    const uint32_t color = (uint32_t(int32_t(balloonAlpha * 255.0f)) << 24) | 0x00FFFFFFu;
    // 3. The box across.
    const float k = m_unit.level->Drawing().balloonFactor;
    const int32_t w = balloonSize.x;
    const int32_t t = balloonSize.y;
    // A unit near the screen's side: the balloon moves onto the screen.
    Engine::Geometry::CRect across{int32_t(fx - (float((w + 30) / 2) + 2.0f * k)), 0, 0, 0};
    // The 30 extra pixels are a margin of 15 on each side of the text. With w = 120, k = 1 and fx
    // = 400 the box runs from 400 - 77 = 323 to 473.
    across.right = across.left + w + 30;
    int32_t screenWidth = 0, screenHeight = 0;
    m_unit.level->Resources().GetScreenSize(screenWidth, screenHeight);
    BalloonDrawing::ShiftOntoScreen(screenWidth, across);
    const int32_t left = across.left;
    const int32_t right = across.right;
    if (m_unit.isDog) {
        // 4. The strip of items.
        CAnimSpriteInstance* strip = ControlsSprite(*m_unit.level, kDogBalloon);
        // The strip is laid out as five frames: 0, 2 and 4 keep their width, 1 and 3 stretch to
        // fill the gaps.
        if (!strip || strip->GetFrameCount() < 5)
            return;
        CAnimSpriteInstance* plus = ControlsSprite(*m_unit.level, kDogBalloonPlus);
        const int32_t top = int32_t(fy - (90.0f * k + float(t) + 35.0f));
        const int32_t fixed = FrameWidth(strip, 0) + FrameWidth(strip, 2) + FrameWidth(strip, 4);
        const int32_t plusWidth = FrameWidth(plus, 0);
        // Starts with the side margins, 23 pixels at each end; the icons below begin at the same
        // 23. Each icon's width is rounded up here exactly as it is when drawn, so the sum and the
        // drawing agree.
        int32_t content = 46;
        for (size_t i = 0; i < m_balloonItemIds.size(); ++i) {
            float scale = 1.0f;
            if (CAnimSpriteInstance* icon = GetItemIcon(m_balloonItemIds[i], scale))
                content += int32_t(std::ceil(float(FrameWidth(icon, 0)) * scale));
            if (i + 1 < m_balloonItemIds.size())
                content += plusWidth;
        }
        // Two icons of 40 pixels and a plus of 10 make 46 + 90 = 136. With 60 pixels of fixed
        // frames, 76 are left, 38 for each gap. An odd remainder goes to the second gap, so the
        // frames always add up to the total.
        const int32_t total = std::max(content, fixed);
        int32_t x = (left + right) / 2 - total / 2;
        const int32_t firstGap = (total - fixed) / 2;
        const int32_t secondGap = total - fixed - firstGap;
        const int32_t widths[5] = {FrameWidth(strip, 0), firstGap, FrameWidth(strip, 2), secondGap,
                                   FrameWidth(strip, 4)};
        // The left edge is kept because x runs on to the right end while the frames are drawn, and
        // the icons start from the left again.
        const int32_t stripLeft = x;
        for (int32_t frame = 0; frame < 5; ++frame) {
            DrawStripFrame(queue, *strip, frame, x, top, widths[frame], color);
            x += widths[frame];
        }
        // 5. The icons with plus signs between them.
        const auto lineY = float((2 * top + t + 21) / 2);
        x = stripLeft + 23;
        for (size_t i = 0; i < m_balloonItemIds.size(); ++i) {
            float scale = 1.0f;
            CAnimSpriteInstance* icon = GetItemIcon(m_balloonItemIds[i], scale);
            // An item without an icon takes no width, but the plus after it is still drawn, just
            // as the content sum counted it.
            const int32_t iconWidth = icon ? int32_t(std::ceil(float(FrameWidth(icon, 0)) * scale)) : 0;
            if (icon) {
                const float centre = float(x) + std::ceil(float(FrameWidth(icon, 0)) * scale * 0.5f);
                Engine::Graphics::DrawImageFlags(queue, *icon, centre - float(FrameWidth(icon, 0)) * scale * 0.5f,
                                                 lineY - float(FrameHeight(icon, 0)) * scale * 0.5f, scale, scale,
                                                 color, kIconFlags);
            }
            x += iconWidth;
            if (plus && i + 1 < m_balloonItemIds.size()) {
                Engine::Graphics::DrawImageFlags(queue, *plus, float(x), lineY - float(FrameHeight(plus, 0)) * 0.5f,
                                                 1.0f, 1.0f, color, kIconFlags);
                x += plusWidth;
            }
        }
        return;
    }
    // 5. A character's panel with its tail.
    const int32_t height = std::max(t + 45, 100);
    // The panel's bottom lies 90 * k above the feet. With t = 40 the height is raised from 85 to
    // 100, so for k = 1 and fy = 500 the panel runs from 310 to 410.
    CRect box{left, int32_t(fy - (90.0f * k + float(height))), right, 0};
    box.bottom = box.top + height;
    // Whole on the screen, below the guests' cards, clear of the map's panel and off the
    // dashboard's other controls, which the interface draws over it.
    IHotelGameInterface* ui = m_unit.level->GetGameInterface();
    CRect cards, map;
    // A part of the interface that is not there is passed on as an empty rectangle, so the
    // placement call gets defined values either way.
    if (!ui || !ui->GetCardsScreenRect(cards))
        cards = CRect{};
    if (!ui || !ui->GetMapScreenRect(map))
        map = CRect{};
    std::vector<CRect> controls;
    if (ui)
        ui->GetDashboardScreenRects(controls);
    BalloonDrawing::KeepClearOfTheInterface(screenWidth, screenHeight, cards, map, controls, box);
    // The call above may have moved the box, so the position is read back from it; the earlier
    // left and right no longer count from here on.
    const int32_t top = box.top;
    const int32_t boxLeft = box.left;
    // A text that starts with a plus sign is not printed: the rest of it names a controls sprite,
    // so "+abc" draws the sprite "abc". Such a balloon takes the needs' frame even when it is
    // help.
    const bool picture = balloonText.c_str()[0] == '+';
    if (CAnimSpriteInstance* frame = ControlsSprite(*m_unit.level, balloonShowsNeed || picture ? kMiniBalloonNeed : kMiniBalloon))
        BalloonDrawing::DrawTailPanel(queue, *frame, box, color);
    // The inner width is exactly the measured text width w. Of the height, 3 pixels go at the top
    // and 27 at the bottom, on the side of the tail.
    const CRect inner{boxLeft + 15, top + 3, boxLeft + w + 15, box.bottom - 27};
    if (picture) {
        if (CAnimSpriteInstance* sprite = ControlsSprite(*m_unit.level, balloonText.c_str() + 1)) {
            const int32_t x = (inner.left + inner.right) / 2 - FrameWidth(sprite, 0) / 2;
            const int32_t y = (inner.top + inner.bottom) / 2 - FrameHeight(sprite, 0) / 2;
            sprite->SetFrame(0);
            Engine::Graphics::DrawImageFlags(queue, *sprite, float(x), float(y), 1.0f, 1.0f, color,
                                             Engine::Graphics::DRAW_LINEAR);
        }
        // If the sprite is not found, the panel stays empty; the text with its plus sign is never
        // printed.
        return;
    }
    Engine::Graphics::CTextTool tool(queue);
    if (HotelData::CHotelGameData* resources = m_unit.level->Resources().GetResourceSet().Get())
        tool.SetFont(resources->GetFont(kBalloonFont));
    tool.SetColor(color);
    BalloonDrawing::PrintBalloonText(tool, balloonText.c_str(), float(inner.left), float(inner.top),
                                     float(inner.right), float(inner.bottom));
}

void CUnitBalloon::DrawMessages(Engine::Graphics::CDrawQueue& queue)
{
    if (!m_unit.level || m_messages.empty())
        return;
    HotelData::CHotelGameData* resources = m_unit.level->Resources().GetResourceSet().Get();
    if (!resources)
        return;
    CRect rect;
    m_unit.GetRect(rect, false);
    const Engine::Geometry::CPoint offset = m_unit.level->Camera().GetDrawOffset();
    const CVector2 cell = m_unit.GetDisplayCell();
    const CVector2 world = m_unit.level->Navigation().CellToWorld(cell.x, cell.y);
    // 1. 35 pixels below the top of the unit's rectangle.
    const float px = world.x + float(offset.x);
    const float py = world.y - float(rect.bottom - rect.top - 35) + float(offset.y);
    Engine::Graphics::CTextTool title(queue);
    title.SetFont(resources->GetFont(kMessageTitleFont));
    Engine::Graphics::CTextTool amount(queue);
    amount.SetFont(resources->GetFont(kMessageAmountFont));
    const float hT = title.GetLineHeight();
    const float hA = amount.GetLineHeight();
    const float k = m_unit.level->Drawing().balloonFactor;
    const float r = m_unit.restProgress;
    for (const SMessage& message : m_messages) {
        const float p = message.progress;
        // 2. Fade in over the first quarter, out over the rest.
        const float a = std::clamp(4.0f * p, 0.0f, 1.0f);
        // Both branches meet at 1 when p is 0.25. The rise is steep (p = 0.1 already gives about
        // 0.83) and the fall comes late (p = 0.625 still gives about 0.97). The max keeps a
        // negative base out of a power with a fractional exponent, which would not be a number.
        const float alpha = p < 0.25f ? std::pow(std::max(4.0f * p, 0.0f), 0.2f)
                                      : 1.0f - std::pow((p - 0.25f) / 0.75f, 5.0f);
        const uint32_t color = WhiteWithAlpha(alpha);
        // 3. Growing in.
        const float q = 0.9f * a + 0.1f;
        BalloonDrawing::CScaleAbout scaled(queue, px, py, q * (2.0f - q));
        // 4.-5. Both lines centred on their points, rising as they fade.
        const float x0 = std::floor(px + 18.0f * r * k + 0.5f);
        const float y0 = std::floor(py - (hA + hT + 6.0f) + 24.0f * r * k + 0.5f);
        title.SetColor(color);
        amount.SetColor(color);
        // Over its life a message rises 15 pixels. This is added after the rounding, so the
        // movement stays smooth. With line heights of 20 and 24 and py = 300, an unshifted title
        // starts at 250 and its amount at 276, 6 pixels below the title's line.
        const float titleY = y0 - 15.0f * p;
        const float amountY = y0 + hT + 6.0f - 15.0f * p;
        // The rectangle has no width or height: both corners are the same point, and the layout
        // flags place the line about it.
        title.PrintInRect(message.title.c_str(), x0, titleY, x0, titleY, kMessageLayout, kGlyphFlags);
        amount.PrintInRect(message.amount.c_str(), x0, amountY, x0, amountY, kMessageLayout, kGlyphFlags);
    }
}

} // namespace HotelObjects
