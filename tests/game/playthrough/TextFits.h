#pragma once
// The check that every text the player sees fits its control: each visible game control that
// shows a text (a button's caption, a static's line or paragraph, a balloon's words) has its
// text laid out in its own font as the control prints it (centred in a button; in a static by
// its style's layout flags, wrapped at the box's width when it wraps), and the text's extent
// must lie inside the box the control prints it into, and that box inside the screen. A text
// wider than its button sticks out of it (or is cut at both ends); a wrapped paragraph taller
// than its box runs out under it; a box past the screen's edge is cut there.
//
// Header-only, so that every test program that drives a screen (the pointer's playthrough, the
// screens' own tests) can ask it of whatever stands on the screen.
#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/controls/BaseControl.h"
#include "engine/controls/ControlsManager.h"
#include "engine/controls/Static.h"
#include "engine/core/text/Utf8.h"
#include "engine/graphics/Graphics.h"
#include "engine/render2d/text/TextTool.h"
#include "game/ui/HotelBaseControl.h"
#include "game/ui/MenuButton.h"
#include "game/ui/MenuStatic.h"

namespace TextFits {

using Engine::Controls::CBaseControl;
using Engine::Controls::SControlRect;

// Pixels a laid-out text may pass its box by (rounding of the letters' advances).
inline constexpr float kSlack = 1.5f;

struct SOverflow
{
    std::string where; // the control's id and those of its parents, outermost first
    std::string text;
    SControlRect box;  // screen coordinates
    float width = 0.0f;
    float height = 0.0f;
    std::string why;
};

// The box a control prints its text into, in screen coordinates, and the text tool's layout
// flags it prints with; false for a control that prints no text of its own.
inline bool TextBoxOf(CBaseControl& control, SControlRect& box, uint32_t& flags)
{
    const SControlRect screen = control.GetScreenClientRect();
    box = screen;
    if (auto* button = Engine::DynamicCast<CMenuResizebleButton>(&control)) {
        box = SControlRect{screen.left - button->framePadX, screen.top - button->framePadY,
                           screen.right + button->framePadX, screen.bottom + button->framePadY};
        flags = Engine::Graphics::TEXT_CENTER | Engine::Graphics::TEXT_VCENTER;
        return true;
    }
    if (Engine::DynamicCast<CMenuTextButton>(&control)) {
        flags = Engine::Controls::CStatic::GetLayoutFlags(control.GetStyle());
        return true;
    }
    if (Engine::DynamicCast<CMenuMiniGameSkipButton>(&control)) {
        flags = Engine::Controls::CStatic::GetLayoutFlags(control.GetStyle());
        return true;
    }
    if (Engine::DynamicCast<CMenuButton>(&control)) {
        flags = Engine::Graphics::TEXT_CENTER | Engine::Graphics::TEXT_VCENTER;
        return true;
    }
    if (auto* text = Engine::DynamicCast<CMenuStatic>(&control)) {
        // A picture static shows its picture, not a text; a tip prints into its bar; the
        // printed effects of the stage banner lay their text out about a point of their own.
        if (text->sprite)
            return false;
        box.left += text->textIndent;
        flags = Engine::Controls::CStatic::GetLayoutFlags(control.GetStyle());
        return true;
    }
    return false;
}

// What of the control's text does not fit: empty when it fits. `screenWidth` and
// `screenHeight` bound every box.
inline std::string WhyTextOverflows(Engine::Graphics::CGraphics* device, CBaseControl& control, int32_t screenWidth,
                                    int32_t screenHeight, SControlRect& box, float& width, float& height)
{
    uint32_t flags = 0;
    if (!TextBoxOf(control, box, flags))
        return {};
    // The texts the control prints into its box: its own, and the second line of a puzzle's
    // result.
    std::vector<Engine::CString> texts{control.GetText()};
    if (auto* result = Engine::DynamicCast<CMenuStaticPuzzleCompleteText>(&control))
        texts.push_back(Engine::WideToUTF8(result->secondLine));
    const Engine::ref_ptr<Engine::Graphics::CFont> font = control.GetFont();
    if (texts[0].IsEmpty() || !font.IsAlive() || !device)
        return {};
    const float boxWidth = float(box.right - box.left), boxHeight = float(box.bottom - box.top);
    const bool wraps = (flags & Engine::Graphics::TEXT_WORD_WRAP) != 0;
    Engine::Graphics::CTextTool tool(device);
    tool.SetFont(font);
    width = height = 0.0f;
    for (const Engine::CString& text : texts) {
        // Measured left-aligned from the box's left edge: the alignment only moves the lines.
        float w = 0.0f, h = 0.0f;
        tool.MeasureText(text.c_str(), wraps ? boxWidth : 100000.0f,
                         flags & ~(Engine::Graphics::kTextVerticalBits | Engine::Graphics::kTextHorizontalBits), false,
                         w, h);
        width = std::max(width, w);
        height = std::max(height, h);
    }
    std::ostringstream why;
    if (width > boxWidth + kSlack)
        why << "the text is " << width << " px wide in a box of " << boxWidth << "; ";
    // A wrapped paragraph must stay within its box's height as well; a single line is placed by
    // its alignment and is not held to the box's height.
    const int32_t line = font->GetLineHeight();
    if (wraps && height > boxHeight + kSlack && height > float(line) + kSlack)
        why << "the wrapped text is " << height << " px high in a box of " << boxHeight << "; ";
    // Where the text lies horizontally, by its alignment.
    float left = float(box.left);
    const uint32_t align = flags & Engine::Graphics::kTextHorizontalBits;
    if (align == Engine::Graphics::TEXT_CENTER)
        left += (boxWidth - width) / 2.0f;
    else if (align == Engine::Graphics::TEXT_RIGHT)
        left += boxWidth - width;
    if (left < -kSlack || left + width > float(screenWidth) + kSlack)
        why << "the text runs past the screen's side (" << left << " to " << left + width << "); ";
    if (box.top < 0 || float(box.top) + std::min(height, boxHeight) > float(screenHeight) + kSlack)
        why << "the text's box runs past the screen's top or bottom (" << box.top << " to " << box.bottom << "); ";
    return why.str();
}

// The control and its parents' ids, outermost first, with the control's class.
inline std::string Where(CBaseControl& control)
{
    std::string path;
    for (CBaseControl* c = &control; c; c = c->GetParentPtr())
        path = std::to_string(c->GetID()) + (path.empty() ? "" : "/") + path;
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(control).name(), nullptr, nullptr, &status);
    const std::string kind = name && status == 0 ? name : typeid(control).name();
    std::free(name);
    return path + " (" + kind + ")";
}

// Every control under the root that is drawn now (shown, with its parents, and not faded out)
// and whose text does not fit.
inline void FindOverflows(Engine::Graphics::CGraphics* device, CBaseControl& root, int32_t screenWidth,
                          int32_t screenHeight, std::vector<SOverflow>& found)
{
    for (size_t i = 0; i < root.GetChildCount(); ++i) {
        Engine::ref_ptr<CBaseControl> child = root.GetChild(i);
        if (!child.IsAlive() || !child->IsVisible(false))
            continue;
        if (const CHotelBaseControl* mixin = GetMixin(child.Get()); mixin && mixin->fade <= 0.0f)
            continue;
        SOverflow overflow;
        overflow.why = WhyTextOverflows(device, *child, screenWidth, screenHeight, overflow.box, overflow.width,
                                        overflow.height);
        if (!overflow.why.empty()) {
            overflow.where = Where(*child);
            overflow.text = child->GetText().c_str();
            found.push_back(overflow);
        }
        FindOverflows(device, *child, screenWidth, screenHeight, found);
    }
}

// Every drawn control of the manager's desktop whose text does not fit, one line each; empty
// when all fit.
inline std::string TextOverflows(Engine::Controls::CControlsManager& manager)
{
    CBaseControl* desktop = manager.GetDesktopPtr();
    Engine::Graphics::CGraphics* device = manager.GetGraphics();
    if (!desktop || !device)
        return "no desktop to look at\n";
    std::vector<SOverflow> found;
    FindOverflows(device, *desktop, device->GetCurrentMode().width, device->GetCurrentMode().height, found);
    std::ostringstream lines;
    for (const SOverflow& o : found)
        lines << o.where << " \"" << o.text << "\" in (" << o.box.left << ", " << o.box.top << ")-(" << o.box.right
              << ", " << o.box.bottom << "): " << o.why << "\n";
    return lines.str();
}

// Looks at the screen again and again (a playthrough, at each drawn frame) and keeps every
// overflow seen, once: a control whose text and box have not changed since it was last looked
// at is not measured again.
class CTextFitWatch
{
public:
    void Look(Engine::Controls::CControlsManager& manager)
    {
        CBaseControl* desktop = manager.GetDesktopPtr();
        Engine::Graphics::CGraphics* device = manager.GetGraphics();
        if (!desktop || !device)
            return;
        Walk(device, *desktop, device->GetCurrentMode().width, device->GetCurrentMode().height);
    }
    // One line for each overflow seen (the first time it was seen); empty when none was.
    const std::string& Report() const { return m_report; }

private:
    struct SLooked
    {
        std::string text;
        SControlRect box;
        int32_t screenWidth = 0;
    };
    void Walk(Engine::Graphics::CGraphics* device, CBaseControl& root, int32_t screenWidth, int32_t screenHeight)
    {
        for (size_t i = 0; i < root.GetChildCount(); ++i) {
            Engine::ref_ptr<CBaseControl> child = root.GetChild(i);
            if (!child.IsAlive() || !child->IsVisible(false))
                continue;
            if (const CHotelBaseControl* mixin = GetMixin(child.Get()); mixin && mixin->fade <= 0.0f)
                continue;
            const std::string text = child->GetText().c_str();
            const SControlRect screen = child->GetScreenClientRect();
            SLooked& looked = m_looked[child.Get()];
            if (!text.empty() && (looked.text != text || !(looked.box == screen) || looked.screenWidth != screenWidth)) {
                looked = SLooked{text, screen, screenWidth};
                SOverflow o;
                o.why = WhyTextOverflows(device, *child, screenWidth, screenHeight, o.box, o.width, o.height);
                const std::string line = o.why.empty() ? std::string()
                                                       : Where(*child) + " \"" + text + "\": " + o.why + "\n";
                if (!line.empty() && m_seen.insert(line).second)
                    m_report += line;
            }
            Walk(device, *child, screenWidth, screenHeight);
        }
    }

    std::map<const CBaseControl*, SLooked> m_looked;
    std::set<std::string> m_seen;
    std::string m_report;
};

} // namespace TextFits
