#pragma once
// Engine::Controls::CProgressBar: shows how far a position has come through a range with the
// sprite of its place object: of a two-frame sprite, frame 0 (full) up to the filled width and
// frame 1 (empty) after it; of a one-frame sprite, frame 0 up to the filled width.
#include <cstdint>

#include "engine/controls/BaseControl.h"

namespace Engine::Graphics::SprFile {
class CAnimSpriteInstance;
}

namespace Engine::Controls {

class CProgressBar : public CBaseControl
{
    ORV_CLASS_DESC_BASE(CProgressBar, CBaseControl)

public:
    void Draw(CControlsDrawContext& context) override;

    void SetRange(int32_t minimum, int32_t maximum)
    {
        m_minimum = minimum;
        m_maximum = maximum;
    }
    void SetPos(int32_t position) { m_position = position; }
    int32_t GetMinimum() const { return m_minimum; }
    int32_t GetMaximum() const { return m_maximum; }
    int32_t GetPos() const { return m_position; }

    // The filled part of a bar `width` wide: the whole width for an empty range or width.
    static int32_t GetFilledWidth(int32_t minimum, int32_t maximum, int32_t position, int32_t width);
    // Queues the sprite's frames for a bar of the size filled up to `filled`.
    static void DrawBar(CControlsDrawContext& context, Graphics::SprFile::CAnimSpriteInstance& sprite, int32_t width,
                        int32_t height, int32_t filled);

private:
    int32_t m_minimum = 0;
    int32_t m_maximum = 100;
    int32_t m_position = 0;
};

} // namespace Engine::Controls
