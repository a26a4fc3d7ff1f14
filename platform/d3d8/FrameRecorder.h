#pragma once
// Inside of the Direct3D 8 layer: the recording of one frame (see FrameRecord.h), fed by the
// device with each clear, draw and present while a recording runs.
#include <cstdint>
#include <map>
#include <utility>

#include "platform/d3d8/FrameRecord.h"
#include "platform/d3d8/Internal.h"

namespace Platform::D3D8Impl {

class CFrameRecorder
{
public:
    explicit CFrameRecorder(CDevice8& device, UINT width, UINT height);

    void Clear(const SDeviceState& state, DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color);
    void Draw(const SDeviceState& state, const SDrawCall& call);
    // Takes the frame's pixels from the back buffer, before it is presented.
    void Present(CSurface8* backBuffer);
    bool IsDone() const { return m_record.presented; }
    D3D8FrameRecord Take() { return std::move(m_record); }

private:
    int TargetOf(CSurface8* surface);
    int TextureOf(CTexture8* texture);

    CDevice8& m_device;
    D3D8FrameRecord m_record;
    std::map<std::pair<std::uint64_t, std::uint64_t>, int> m_textures; // (id, version) -> index
    std::map<std::uint64_t, int> m_targets;                            // surface id -> index
};

} // namespace Platform::D3D8Impl
