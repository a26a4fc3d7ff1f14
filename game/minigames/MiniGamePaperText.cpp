// The letter's text blocks, their pages and the menu's page controls (MiniGamePaper.h).
#include <algorithm>
#include <cmath>

#include "engine/controls/Button.h"
#include "engine/core/base/Exception.h"
#include "engine/core/io/Locale.h"
#include "engine/place/PlaceObject.h"
#include "engine/placefile/PlaceProperties.h"
#include "engine/render2d/DrawQueue.h"
#include "engine/render2d/text/TextTool.h"
#include "game/minigames/MiniGamePaper.h"
#include "game/ui/HotelLocale.h"

namespace HotelMiniGames::PaperTextLocal {

namespace PaperPF = Engine::Graphics::PlaceFile;

constexpr const char* kPaperTextId = "TextID";
constexpr const char* kPaperLeading = "Leading";
constexpr const char* kPaperTop = "Top";
constexpr uint32_t kPaperMeasureFlags = 0x40;
constexpr uint32_t kPaperPrintTop = 0x40;
constexpr uint32_t kPaperPrintCentred = 0x60;

int32_t TextRound(float v) { return int32_t(std::floor(v + 0.5f)); }

} // namespace HotelMiniGames::PaperTextLocal

using namespace HotelMiniGames::PaperTextLocal;
using Engine::Controls::CBaseControl;

CHotelMiniGamePaper::CPaperText::CPaperText(CHotelMiniGamePaper* owner, PaperPF::CPlaceFileObject& object) : game(owner)
{
    const PlaceSDK::CPlaceTransform& t = object.GetObject()->Transform();
    const float w = t.size.x * t.scale.x, h = t.size.y * t.scale.y;
    left = TextRound(t.position.x - w * t.pivot.x);
    top = TextRound(t.position.y - h * t.pivot.y);
    right = left + TextRound(w);
    bottom = top + TextRound(h);
    const Engine::CString& key = PaperPF::GetStringProperty(kPaperTextId, object);
    Engine::CLocaleManager* locale = HotelUi::GetActiveLocaleManager();
    // The text is looked up once, here, so a locale must be active before any block is built;
    // otherwise construction fails.
    if (!locale)
        throw Engine::CException("CHotelMiniGamePaper : FAILED : no locale is active to look up '%s'", key.c_str());
    text = locale->FindString(key.c_str());
    // -1 stands for no leading, so a stored -1 reads the same as an absent property. 0 is a real
    // value and is still passed to the text tool.
    leading = PaperPF::HasProperty(kPaperLeading, object) ? PaperPF::GetIntProperty(kPaperLeading, object) : -1;
    alignTop = PaperPF::HasProperty(kPaperTop, object) && PaperPF::GetBoolProperty(kPaperTop, object);
}

int32_t CHotelMiniGamePaper::CPaperText::CountPages(int32_t measuredHeight, int32_t boxHeight, int32_t lineStep,
                                                    int32_t& outPageHeight)
{
    // A line step below 1 would divide by zero: such a font and leading count as one pixel.
    const int32_t step = std::max(lineStep, 1);
    const int32_t half = step / 2;
    // A box without room for one line shows one line per page.
    outPageHeight = std::max(std::max(boxHeight, 0) / step * step, step);
    // Half a line of overhang opens no new page, and the division below rounds up. Box 100 and
    // step 30 give a page height of 90, three whole lines, and per 105: a text 105 high has one
    // page, 106 has two.
    const int32_t per = outPageHeight + half;
    if (measuredHeight <= 0)
        return 0;
    return (measuredHeight + outPageHeight + half - 1) / per;
}

void CHotelMiniGamePaper::CPaperText::Layout()
{
    Engine::Graphics::CGraphics* device = game ? game->GetDevice() : nullptr;
    float measuredWidth = 0.0f, measuredHeight = 0.0f, lineHeight = 0.0f;
    // Without a device, a live font or text the height stays 0 and so does pageCount, while
    // pageHeight is still at least 1. The font must be set before this runs; page is not touched.
    if (device && font.IsAlive() && !text.IsEmpty()) {
        Engine::Graphics::CTextTool tool(device);
        tool.SetFont(font);
        if (leading != -1)
            tool.SetExtraLineSpacing(float(leading));
        tool.MeasureText(text.c_str(), float(right - left), kPaperMeasureFlags, true, measuredWidth, measuredHeight);
    }
    if (font.IsAlive())
        lineHeight = float(font->GetLineHeight());
    textWidth = TextRound(measuredWidth);
    textHeight = TextRound(measuredHeight);
    // The step includes the same leading as the measuring above, so that page height and text
    // height agree: line height 24 and leading 6 give 30.
    const int32_t step = int32_t(lineHeight + float(leading != -1 ? leading : 0));
    pageCount = CountPages(textHeight, bottom - top, step, pageHeight);
}

void CHotelMiniGamePaper::CPaperText::Draw(Engine::Graphics::CGraphics* device)
{
    if (!device || !font.IsAlive() || text.IsEmpty() || opacity <= 0.0f)
        return;
    const float ox = float(game ? game->GetOffsetX() : 0), oy = float(game ? game->GetOffsetY() : 0);
    const float l = float(left) + ox, t = float(top) + oy, r = float(right) + ox, b = float(bottom) + oy;
    Engine::Graphics::CDrawQueue queue(device);
    queue.EnableSort(false);
    // The clip takes a width and a height, whereas PrintInRect below takes the right and bottom
    // edges.
    queue.SetClipRect(l, t, r - l, b - t);
    queue.EnableClip(true);
    {
        Engine::Graphics::CTextTool tool(queue);
        tool.SetFont(font);
        // Opacity replaces the top byte of colour, and the clamp keeps it within eight bits. 0.5
        // gives 127, as 127.5 is cut.
        const uint32_t alpha = uint32_t(std::clamp(opacity, 0.0f, 1.0f) * 255.0f);
        tool.SetColor((colour & 0x00FFFFFFu) | (alpha << 24));
        if (leading != -1)
            tool.SetExtraLineSpacing(float(leading));
        // The whole text is printed each time, moved up by the pages already turned, while the
        // clip stays put and cuts off the rest: page 2 with pageHeight 90 shifts by 180. Layout
        // must have set pageHeight first.
        const float shift = float(page * pageHeight);
        tool.PrintInRect(text.c_str(), l, t - shift, r, b - shift, alignTop ? kPaperPrintTop : kPaperPrintCentred, 0);
    }
    queue.Flush(false);
}

// ---- Pages ----

void CHotelMiniGamePaper::TurnPages(std::vector<Engine::ref_ptr<CPaperText>>& blocks, int32_t direction)
{
    // Each block stops at its own ends, so a short one stays on its last page while a longer one
    // goes on. With pageCount 0 neither test passes and page stays 0.
    for (const auto& block : blocks) {
        if (direction < 0 && block->page > 0)
            --block->page;
        else if (direction > 0 && block->page < block->pageCount - 1)
            ++block->page;
    }
}

bool CHotelMiniGamePaper::OnPrevPage(const Engine::ref_ptr<Engine::Controls::CButton>& /*sender*/)
{
    TurnPages(texts, -1);
    UpdatePageControls();
    return true;
}

bool CHotelMiniGamePaper::OnNextPage(const Engine::ref_ptr<Engine::Controls::CButton>& /*sender*/)
{
    TurnPages(texts, 1);
    UpdatePageControls();
    return true;
}

namespace {

CBaseControl* PaperFindMenuControl(CHotelMiniGameMenu& menu, int32_t id)
{
    // The main dialog is searched first and wins if both dialogs hold the id; callers must expect
    // null when neither does.
    if (!menu.HasControl(id))
        return nullptr;
    if (CMenuDialog* dialog = menu.miniGameDlg.Get())
        if (CBaseControl* control = dialog->FindChildByID(id))
            return control;
    CMenuDialog* extra = menu.GetExtraDlg();
    return extra ? extra->FindChildByID(id) : nullptr;
}

void PaperSetControlState(CBaseControl& control, bool visible, bool disabled)
{
    control.SetVisible(visible);
    // Only the disabled bit is set or cleared, so the control's other style bits survive.
    uint32_t style = control.GetStyle();
    style = disabled ? (style | Engine::Controls::STYLE_DISABLED) : (style & ~Engine::Controls::STYLE_DISABLED);
    control.SetStyle(style);
}

} // namespace

void CHotelMiniGamePaper::BindPageButtons()
{
    CHotelMiniGameMenu* menu = GetMenu().Get();
    if (!menu)
        return;
    // A control that is absent or is not a button fails the cast and is left unbound, so a menu
    // may lack either one.
    if (auto* next = Engine::DynamicCast<Engine::Controls::CButton>(PaperFindMenuControl(*menu, kNextPageButton)))
        next->GetClickEvent().AddHandler(this, &CHotelMiniGamePaper::OnNextPage);
    if (auto* prev = Engine::DynamicCast<Engine::Controls::CButton>(PaperFindMenuControl(*menu, kPrevPageButton)))
        prev->GetClickEvent().AddHandler(this, &CHotelMiniGamePaper::OnPrevPage);
}

void CHotelMiniGamePaper::UpdatePageControls()
{
    CHotelMiniGameMenu* menu = GetMenu().Get();
    if (!menu || texts.empty())
        return;
    // The first block alone drives the label and buttons, although TurnPages turns all blocks.
    // Pages count from 0: page 0 of 3 shows "1 / 3" with the previous button disabled. A single
    // page hides both buttons, and no page leaves the label blank.
    const CPaperText& first = *texts.front();
    if (CBaseControl* label = PaperFindMenuControl(*menu, kPageLabel)) {
        Engine::CString caption;
        if (first.pageCount > 0)
            caption = Engine::FormatString("%d / %d", first.page + 1, first.pageCount);
        label->SetText(caption);
    }
    if (CBaseControl* prev = PaperFindMenuControl(*menu, kPrevPageButton))
        PaperSetControlState(*prev, first.pageCount > 1, first.page <= 0);
    if (CBaseControl* next = PaperFindMenuControl(*menu, kNextPageButton))
        PaperSetControlState(*next, first.pageCount > 1, first.page >= first.pageCount - 1);
}
