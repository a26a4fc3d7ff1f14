// The backend without a display: surfaces keep their contents in memory, clears fill them,
// draws only reach the device's call log.
#include <algorithm>
#include <cstring>

#include "platform/d3d8/Formats.h"
#include "platform/d3d8/Internal.h"

namespace Platform::D3D8Impl {

namespace {

// Works directly on the bytes behind each surface's Data(), finding a pixel at y * Pitch() + x *
// bytesPerPixel. What Clear or WriteSurface stores is therefore what ReadSurface copies out, with
// no upload or flush in between. The class has no fields of its own, so Open and Reset only report
// success and the Forget methods have nothing to release.
class CNullBackend final : public IBackend
{
public:
    HRESULT Open(HWND, const D3DPRESENT_PARAMETERS&, CSurface8*, CSurface8*) override { return D3D_OK; }
    HRESULT Reset(const D3DPRESENT_PARAMETERS&, CSurface8*, CSurface8*) override { return D3D_OK; }

    void Clear(const SDeviceState& state, DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float,
               DWORD) override
    {
        // Depth and stencil values are not kept here, so a clear without the target flag changes
        // nothing.
        if ((flags & D3DCLEAR_TARGET) == 0)
            return;
        CSurface8* target = state.renderTarget;
        const D3DVIEWPORT8& vp = state.viewport;
        // The right and bottom edges are exclusive: X = 10 with Width = 100 covers columns 10 to
        // 109.
        const D3DRECT viewport{static_cast<std::int32_t>(vp.X), static_cast<std::int32_t>(vp.Y),
                               static_cast<std::int32_t>(vp.X + vp.Width), static_cast<std::int32_t>(vp.Y + vp.Height)};
        std::uint8_t pixel[4] = {};
        const SFormatInfo* info = FindFormat(target->Desc().Format);
        // The colour is packed into the target's format once, before the loop; if that fails, no
        // area is touched.
        if (info == nullptr || !WritePixel(target->Desc().Format, color, pixel))
            return;
        // With a count of 0 the viewport is the one area, and rects is not read.
        const DWORD areas = count == 0 ? 1 : count;
        for (DWORD i = 0; i < areas; ++i)
        {
            const D3DRECT area = count == 0 ? viewport : rects[i];
            const std::int32_t x1 = std::max(area.x1, viewport.x1), y1 = std::max(area.y1, viewport.y1);
            const std::int32_t x2 = std::min(area.x2, viewport.x2), y2 = std::min(area.y2, viewport.y2);
            // Empty areas must leave here: a negative width cast to size_t below would become a
            // huge row length.
            if (x1 >= x2 || y1 >= y2)
                continue;
            // The first row pixel by pixel, the others copied from it.
            const size_t rowBytes = static_cast<size_t>(x2 - x1) * info->bytesPerPixel;
            std::uint8_t* first = target->Data().data() + static_cast<size_t>(y1) * target->Pitch() +
                                  static_cast<size_t>(x1) * info->bytesPerPixel;
            for (size_t at = 0; at < rowBytes; at += info->bytesPerPixel)
                std::memcpy(first + at, pixel, info->bytesPerPixel);
            // Rows are a pitch apart but only rowBytes are copied, so pixels beside the area and
            // any row padding keep their contents.
            for (std::int32_t y = y1 + 1; y < y2; ++y)
                std::memcpy(first + static_cast<size_t>(y - y1) * target->Pitch(), first, rowBytes);
        }
    }

    void Draw(const SDeviceState&, const SDrawCall&) override {}
    void Present() override {}

    bool ReadSurface(CSurface8* surface, const RECT& rect, std::uint8_t* destination, UINT pitch) override
    {
        const SFormatInfo* info = FindFormat(surface->Desc().Format);
        // Block formats have no address for a single pixel, so they are refused before the
        // destination is written.
        if (info == nullptr || info->blockBytes != 0)
            return false;
        // The rectangle must lie inside the surface, as it is not clipped here. Left 2 and right 6
        // at 4 bytes per pixel give 16 bytes.
        const size_t rowBytes = static_cast<size_t>(rect.right - rect.left) * info->bytesPerPixel;
        for (std::int32_t y = rect.top; y < rect.bottom; ++y)
            std::memcpy(destination + static_cast<size_t>(y - rect.top) * pitch,
                        surface->Data().data() + static_cast<size_t>(y) * surface->Pitch() +
                            static_cast<size_t>(rect.left) * info->bytesPerPixel,
                        rowBytes);
        return true;
    }

    bool WriteSurface(CSurface8* surface, const POINT& point, const std::uint8_t* source, UINT pitch, UINT width,
                      UINT height) override
    {
        const SFormatInfo* info = FindFormat(surface->Desc().Format);
        if (info == nullptr || info->blockBytes != 0)
            return false;
        // The pitch steps through the source, while the surface steps by its own. A height of 0
        // copies nothing and still succeeds.
        for (UINT y = 0; y < height; ++y)
            std::memcpy(surface->Data().data() + static_cast<size_t>(point.y + static_cast<std::int32_t>(y)) *
                                                     surface->Pitch() +
                            static_cast<size_t>(point.x) * info->bytesPerPixel,
                        source + static_cast<size_t>(y) * pitch, static_cast<size_t>(width) * info->bytesPerPixel);
        return true;
    }

    bool IsWindowAway() const override { return false; }
    std::string Describe() const override { return "no display"; }
    UINT MaxTextureSize() const override { return 0; }
    void ForgetTexture(CTexture8*) override {}
    void ForgetBuffer(CBuffer8*) override {}
    D3D8BackendStatistics Statistics() const override { return {}; }
    void ForgetSurface(CSurface8*) override {}
};

} // namespace

// The class is local to its namespace block, so callers get it only as an IBackend, which they
// own.
std::unique_ptr<IBackend> CreateNullBackend() { return std::make_unique<CNullBackend>(); }

} // namespace Platform::D3D8Impl
