#pragma once
// Engine::Controls::CStatic: a label. It shows the sprite of its place object (held on a
// chosen frame when asked) and its text, laid out in its client rectangle by its style bits
// (vertical and horizontal alignment, word wrap), in its colour multiplier (black unless
// changed). A static never takes part in focus events and its frame styles never shrink its
// client rectangle.
#include <cstdint>

#include "engine/controls/BaseControl.h"

namespace Engine::Controls {

// The static's own style bits and their attribute words.
constexpr uint32_t STATIC_TOP = 0x01;
constexpr uint32_t STATIC_BOTTOM = 0x02;
constexpr uint32_t STATIC_LEFT = 0x04;
constexpr uint32_t STATIC_RIGHT = 0x08;
constexpr uint32_t STATIC_WORDWRAP = 0x10;
constexpr uint32_t STATIC_MIDDLE = 0x20;

class CStatic : public CBaseControl
{
    ORV_CLASS_DESC_BASE(CStatic, CBaseControl)

public:
    CStatic();

    void ApplyStyleAttributes() override;
    void Draw(CControlsDrawContext& context) override;
    void AdjustRectForFrame(SControlRect& /*rect*/) override {}
    bool ProcessMessage(CControlMessage& message) override;

    // -1: the sprite keeps its own frame; 0 or more: that frame (the last one when the sprite
    // has fewer).
    int32_t GetSpriteFrame() const { return m_spriteFrame; }
    void SetSpriteFrame(int32_t frame) { m_spriteFrame = frame; }
    // The text tool's layout flags for a style word.
    static uint32_t GetLayoutFlags(uint32_t style);

private:
    int32_t m_spriteFrame = -1;
};

} // namespace Engine::Controls
