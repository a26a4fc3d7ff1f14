/*
 * Draws a label as a sprite with text over it, either of which may be absent. Style words from the
 * place object become style bits, and each draw translates those bits into layout flags for the
 * text tool.
 */
#include "engine/controls/Static.h"

#include "engine/controls/ControlMessage.h"
#include "engine/controls/ControlsDrawing.h"
#include "engine/controls/PlaceObjectProperties.h"
#include "engine/render2d/DrawCommand.h"
#include "engine/render2d/text/TextTool.h"

namespace Engine::Controls {

CStatic::CStatic() { SetColor(CColor(0.0f, 0.0f, 0.0f, 1.0f)); }

void CStatic::ApplyStyleAttributes()
{
    CBaseControl::ApplyStyleAttributes();
    PlaceSDK::CPlaceObject* object = GetPlaceObject();
    if (!object)
        return;
    static const SStyleWord kWords[] = {
        {"middle", STATIC_MIDDLE}, {"top", STATIC_TOP},       {"left", STATIC_LEFT},
        {"right", STATIC_RIGHT},   {"bottom", STATIC_BOTTOM}, {"wordwrap", STATIC_WORDWRAP},
    };
    // Starts from the style the base class has just left, so its call has to come first.
    SetStyle(ApplyStyleWords(*object, kWords, GetStyle()));
}

// Top wins when both vertical bits are set, and neither means centred vertically. For example,
// right with word wrap (0x18) gives vertical centring, word wrap and right alignment.
uint32_t CStatic::GetLayoutFlags(uint32_t style)
{
    uint32_t flags = 0;
    if (!(style & (STATIC_TOP | STATIC_BOTTOM)))
        flags |= Graphics::TEXT_VCENTER;
    else if (!(style & STATIC_TOP))
        flags |= Graphics::TEXT_BOTTOM;
    if (style & STATIC_WORDWRAP)
        flags |= Graphics::TEXT_WORD_WRAP;
    // Matches the exact combination: left alone, or any mix of the three bits, adds no horizontal
    // flag.
    switch (style & (STATIC_LEFT | STATIC_RIGHT | STATIC_MIDDLE)) {
    case 0: flags |= Graphics::TEXT_CENTER; break;
    case STATIC_RIGHT: flags |= Graphics::TEXT_RIGHT; break;
    case STATIC_MIDDLE: flags |= Graphics::TEXT_JUSTIFY; break;
    default: break;
    }
    return flags;
}

void CStatic::Draw(CControlsDrawContext& context)
{
    if (PlaceSDK::CPlaceObject* object = GetPlaceObject()) {
        if (Graphics::SprFile::CAnimSpriteInstance* sprite = GetPlaceSpriteInstance(*object)) {
            if (m_spriteFrame >= 0) {
                const int32_t count = sprite->GetFrameCount();
                // Clamps to the last frame, so frame 7 of a sprite with 4 frames shows 3, and a
                // sprite without frames gets 0. The value is written into the sprite's prototype
                // and stays there after the draw.
                sprite->GetPrototype().frame = m_spriteFrame < count ? m_spriteFrame : (count > 0 ? count - 1 : 0);
            }
            context.DrawPlaceObjectAt(*object, 0, 0, 1.0f);
        }
    }
    if (const ref_ptr<Graphics::CFont> font = GetFont()) {
        const CString text = GetText();
        const SControlRect& client = GetClientRect();
        if (!text.IsEmpty())
            context.PrintText(font, text.c_str(), float(client.left), float(client.top), float(client.right),
                              float(client.bottom), GetLayoutFlags(GetStyle()), GetColor().ToPacked());
    }
}

bool CStatic::ProcessMessage(CControlMessage& message)
{
    if (message.type == MSG_SET_FOCUS)
        return false;
    return CBaseControl::ProcessMessage(message);
}

} // namespace Engine::Controls
