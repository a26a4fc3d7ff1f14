/*
 * Keeps the CPU-side memory of Direct3D 8 surfaces, textures, vertex buffers and index buffers,
 * and records which parts of it have changed. A lock hands out a pointer into that memory; the
 * unlock of a writing lock merges the locked area into one pending rectangle or byte range.
 * Buffers also raise a version there, by which the index buffer knows when its summary tables are
 * stale. Texture levels have no lifetime of their own: their references count on the texture that
 * owns them. Textures and buffers hold a device reference and drop it last, since their
 * destructors still report to the device.
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "platform/d3d8/Formats.h"
#include "platform/d3d8/Internal.h"

namespace Platform::D3D8Impl {

namespace {

// Uses the same pitch and row count as the CSurface8 constructor, so a texture's reported memory
// is the sum of what its levels hold.
UINT LevelBytes(D3DFORMAT format, UINT width, UINT height) { return RowPitch(format, width) * RowCount(format, height); }

} // namespace

// ---------------------------------------------------------------- surfaces

CZeroedBytes::CZeroedBytes(size_t size) : m_bytes(static_cast<std::uint8_t*>(std::calloc(size > 0 ? size : 1, 1))), m_size(size)
{
    // At least one byte is requested because calloc may return null for a size of zero, and null
    // here has to mean that memory ran out.
    if (!m_bytes)
        throw std::bad_alloc();
}

// The memory comes from calloc, so it must go back through free, not delete.
void CZeroedBytes::SFree::operator()(std::uint8_t* bytes) const { std::free(bytes); }

// The size of m_data is computed from m_pitch, and members are initialised in declaration order,
// so the class must declare m_pitch first.
CSurface8::CSurface8(CDevice8* device, EKind kind, const D3DSURFACE_DESC& desc, CTexture8* container, UINT level)
    : m_device(device), m_kind(kind), m_desc(desc), m_container(container), m_level(level), m_id(NextResourceId()),
      m_pitch(RowPitch(desc.Format, desc.Width)),
      m_data(static_cast<size_t>(m_pitch) * RowCount(desc.Format, desc.Height))
{
    // Replaces whatever Size the caller passed with the real byte count; CTexture8 leaves that
    // field unset.
    m_desc.Size = static_cast<UINT>(m_data.size());
    ++g_liveObjects;
    // Only an image holds the device for its whole life. A texture level relies on its texture's
    // reference, and the back buffer and depth buffer take one per outside reference in AddRef.
    if (m_kind == EKind::Image)
        m_device->AddRef();
}

CSurface8::~CSurface8()
{
    // The device must still be alive for this call. For a texture level that holds because the
    // texture clears its levels before it releases the device.
    m_device->OnSurfaceDestroyed(this);
    --g_liveObjects;
    if (m_kind == EKind::Image)
        m_device->Release();
}

bool CSurface8::IsBackendOwned() const
{
    switch (m_kind)
    {
    case EKind::BackBuffer:
    case EKind::DepthStencil:
        return true;
    case EKind::TextureLevel:
        return m_container->IsRenderTarget();
    case EKind::Image:
        return false;
    }
    return false;
}

// Which count moves depends on the kind. A level passes the call to its texture, so holding one
// level keeps the whole texture alive. The back buffer and depth buffer count outside references
// and hold the device once for each; m_refs serves images alone.
std::uint32_t CSurface8::AddRef()
{
    switch (m_kind)
    {
    case EKind::TextureLevel:
        return m_container->AddRef();
    case EKind::BackBuffer:
    case EKind::DepthStencil:
        m_device->AddRef();
        return ++m_outsideRefs;
    case EKind::Image:
        break;
    }
    return ++m_refs;
}

std::uint32_t CSurface8::Release()
{
    switch (m_kind)
    {
    case EKind::TextureLevel:
        return m_container->Release();
    case EKind::BackBuffer:
    case EKind::DepthStencil: {
        // These surfaces are not deleted when their count reaches zero. The count is copied to a
        // local first, because releasing the device may end the device and what it owns.
        std::uint32_t left = m_outsideRefs.load();
        if (left > 0)
            left = --m_outsideRefs;
        m_device->Release();
        return left;
    }
    case EKind::Image:
        break;
    }
    const std::uint32_t left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT CSurface8::GetDevice(IDirect3DDevice8** device)
{
    if (device == nullptr)
        return D3DERR_INVALIDCALL;
    m_device->AddRef();
    *device = m_device;
    return D3D_OK;
}

HRESULT CSurface8::GetDesc(D3DSURFACE_DESC* desc)
{
    if (desc == nullptr)
        return D3DERR_INVALIDCALL;
    *desc = m_desc;
    return D3D_OK;
}

HRESULT CSurface8::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    // One lock at a time: a second lock fails before the caller's structure is touched, whereas
    // the later failures leave it zeroed.
    if (locked == nullptr || m_locked)
        return D3DERR_INVALIDCALL;
    *locked = D3DLOCKED_RECT{};
    // Render targets, the back buffer and the depth buffer are not lockable here.
    if (IsBackendOwned() || IsDepthFormat(m_desc.Format))
        return D3DERR_INVALIDCALL;
    // A texture in the default pool can be locked only if it was created as dynamic.
    if (m_kind == EKind::TextureLevel && m_container->Pool() == D3DPOOL_DEFAULT &&
        (m_container->Usage() & D3DUSAGE_DYNAMIC) == 0)
        return D3DERR_INVALIDCALL;
    RECT area{0, 0, static_cast<std::int32_t>(m_desc.Width), static_cast<std::int32_t>(m_desc.Height)};
    if (rect != nullptr)
    {
        // The rectangle must be non-empty and lie wholly inside the surface; it is refused, not
        // trimmed.
        if (rect->left < 0 || rect->top < 0 || rect->right > area.right || rect->bottom > area.bottom ||
            rect->left >= rect->right || rect->top >= rect->bottom)
            return D3DERR_INVALIDCALL;
        // Block formats are addressed in 4x4 blocks, so the left and top must be multiples of 4.
        // Left 4 and top 6 give 4 | 6 = 6, and 6 & 3 = 2, so that lock fails. Right and bottom are
        // not tested.
        if (IsBlockFormat(m_desc.Format) && ((rect->left | rect->top) & 3) != 0)
            return D3DERR_INVALIDCALL;
        area = *rect;
    }
    const SFormatInfo* info = FindFormat(m_desc.Format);
    // For block formats the pitch spans a row of blocks, not of texels. With a pitch of 128 and 8
    // bytes per block, a lock at left 8, top 4 starts at 1 * 128 + 2 * 8 = 144.
    size_t offset;
    if (info->blockBytes != 0)
        offset = static_cast<size_t>(area.top / 4) * m_pitch + static_cast<size_t>(area.left / 4) * info->blockBytes;
    else
        offset = static_cast<size_t>(area.top) * m_pitch + static_cast<size_t>(area.left) * info->bytesPerPixel;
    locked->Pitch = static_cast<std::int32_t>(m_pitch);
    locked->pBits = m_data.data() + offset;
    m_locked = true;
    m_lockedArea = area;
    // Remembered for UnlockRect: a read-only lock adds no dirty area and so does not mark the
    // texture as changed.
    m_lockWrites = (flags & D3DLOCK_READONLY) == 0;
    m_device->LogCall([&] { return std::string("LockRect(surface " + std::to_string(m_id) + ", flags " + std::to_string(flags) + ")"); });
    return D3D_OK;
}

HRESULT CSurface8::UnlockRect()
{
    if (!m_locked)
        return D3DERR_INVALIDCALL;
    m_locked = false;
    if (m_lockWrites)
        AddDirty(m_lockedArea);
    return D3D_OK;
}

void CSurface8::MarkChanged()
{
    if (m_container != nullptr)
        m_container->MarkChanged();
}

void CSurface8::AddDirty(const RECT& area)
{
    if (!m_hasDirty)
    {
        m_dirty = area;
        m_hasDirty = true;
    }
    else
    {
        // One rectangle bounds all changes, so it may take in untouched texels: (0, 0, 4, 4)
        // joined with (8, 8, 12, 12) becomes (0, 0, 12, 12).
        m_dirty.left = std::min(m_dirty.left, area.left);
        m_dirty.top = std::min(m_dirty.top, area.top);
        m_dirty.right = std::max(m_dirty.right, area.right);
        m_dirty.bottom = std::max(m_dirty.bottom, area.bottom);
    }
    MarkChanged();
}

// Hands the dirty area over once and forgets it. When nothing is dirty, the caller's rectangle is
// left as it was.
bool CSurface8::TakeDirty(RECT& area)
{
    if (!m_hasDirty)
        return false;
    area = m_dirty;
    m_hasDirty = false;
    return true;
}

// ---------------------------------------------------------------- textures

CTexture8::CTexture8(CDevice8* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                     D3DPOOL pool)
    : m_device(device), m_usage(usage), m_format(format), m_pool(pool), m_id(NextResourceId())
{
    ++g_liveObjects;
    m_device->AddRef();
    // Each level halves both sides, and neither goes below 1: a 16x4 texture with five levels has
    // 16x4, 8x2, 4x1, 2x1 and 1x1.
    for (UINT level = 0; level < levels; ++level)
    {
        D3DSURFACE_DESC desc;
        desc.Format = format;
        desc.Type = D3DRTYPE_SURFACE;
        desc.Usage = usage;
        desc.Pool = pool;
        desc.Width = std::max<UINT>(width >> level, 1);
        desc.Height = std::max<UINT>(height >> level, 1);
        m_levels.push_back(std::make_unique<CSurface8>(device, CSurface8::EKind::TextureLevel, desc, this, level));
        m_memorySize += LevelBytes(format, desc.Width, desc.Height);
    }
    // Reported after the loop, when m_memorySize is complete; the destructor gives back the same
    // figure.
    m_device->OnResourceCreated(pool, m_memorySize);
}

CTexture8::~CTexture8()
{
    m_device->OnTextureDestroyed(this);
    // Destroyed explicitly here because each level's destructor calls the device, which the
    // Release below may end.
    m_levels.clear();
    m_device->OnResourceDestroyed(m_pool, m_memorySize);
    --g_liveObjects;
    m_device->Release();
}

std::uint32_t CTexture8::AddRef() { return ++m_refs; }

std::uint32_t CTexture8::Release()
{
    // Kept in a local because no member may be read once the object has deleted itself.
    const std::uint32_t left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT CTexture8::GetDevice(IDirect3DDevice8** device)
{
    if (device == nullptr)
        return D3DERR_INVALIDCALL;
    m_device->AddRef();
    *device = m_device;
    return D3D_OK;
}

HRESULT CTexture8::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc)
{
    if (level >= m_levels.size() || desc == nullptr)
        return D3DERR_INVALIDCALL;
    *desc = m_levels[level]->Desc();
    return D3D_OK;
}

HRESULT CTexture8::GetSurfaceLevel(UINT level, IDirect3DSurface8** surface)
{
    if (surface == nullptr)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (level >= m_levels.size())
        return D3DERR_INVALIDCALL;
    // The reference is taken on the texture, which is where the surface's own Release gives it
    // back.
    AddRef();
    *surface = m_levels[level].get();
    return D3D_OK;
}

HRESULT CTexture8::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    if (level >= m_levels.size())
        return D3DERR_INVALIDCALL;
    return m_levels[level]->LockRect(locked, rect, flags);
}

HRESULT CTexture8::UnlockRect(UINT level)
{
    if (level >= m_levels.size())
        return D3DERR_INVALIDCALL;
    return m_levels[level]->UnlockRect();
}

// ---------------------------------------------------------------- buffers

CBuffer8::CBuffer8(CDevice8* device, UINT length, DWORD usage, D3DPOOL pool)
    : m_device(device), m_usage(usage), m_pool(pool), m_id(NextResourceId()), m_data(length, 0)
{
    ++g_liveObjects;
    m_device->AddRef();
    m_device->OnResourceCreated(pool, 0);
}

// Runs after the derived destructor, so the device hears of the vertex or index buffer first and
// of the plain buffer second. The device reference is still held during both calls.
CBuffer8::~CBuffer8()
{
    m_device->OnBufferDestroyed(this);
    m_device->OnResourceDestroyed(m_pool, 0);
    --g_liveObjects;
    m_device->Release();
}

HRESULT CBuffer8::LockBuffer(UINT offset, UINT size, BYTE** data, DWORD flags)
{
    if (data == nullptr)
        return D3DERR_INVALIDCALL;
    *data = nullptr;
    if (m_locked || offset > m_data.size())
        return D3DERR_INVALIDCALL;
    // A size of zero means everything from the offset to the end: offset 40 in a buffer of 100
    // bytes locks 60.
    if (size == 0)
        size = static_cast<UINT>(m_data.size()) - offset;
    // The offset was checked above, so this subtraction cannot wrap, whereas offset + size could.
    if (size > m_data.size() - offset)
        return D3DERR_INVALIDCALL;
    // Discarding and not overwriting are promises about the backend's copy: the memory here
    // is handed out either way, and the backend learns at unlock what to send again.
    m_locked = true;
    m_lockBegin = offset;
    m_lockEnd = offset + size;
    m_lockFlags = flags;
    *data = m_data.data() + offset;
    m_device->LogCall([&] { return std::string("Lock(buffer " + std::to_string(m_id) + ", " + std::to_string(offset) + ", " + std::to_string(size) +
                  ", flags 0x" + [flags] {
                      char text[16];
                      std::snprintf(text, sizeof(text), "%x", flags);
                      return std::string(text);
                  }() + ")"); });
    return D3D_OK;
}

HRESULT CBuffer8::UnlockBuffer()
{
    if (!m_locked)
        return D3DERR_INVALIDCALL;
    m_locked = false;
    if (m_lockFlags & D3DLOCK_READONLY)
        return D3D_OK;
    // Discard takes precedence when both flags are set. A lock with neither flag may have changed
    // bytes already in use, so it is noted as an overwrite. Both notes stay set across later
    // unlocks.
    if (m_lockFlags & D3DLOCK_DISCARD)
        m_pendingDiscard = true;
    else if ((m_lockFlags & D3DLOCK_NOOVERWRITE) == 0)
        m_pendingOverwrites = true;
    // An end at or before the beginning means nothing is pending. Otherwise the range grows to
    // cover both, with any gap: 0..16 and 64..80 become 0..80.
    if (m_pendingEnd <= m_pendingBegin)
    {
        m_pendingBegin = m_lockBegin;
        m_pendingEnd = m_lockEnd;
    }
    else
    {
        m_pendingBegin = std::min(m_pendingBegin, m_lockBegin);
        m_pendingEnd = std::max(m_pendingEnd, m_lockEnd);
    }
    // Makes the tables in MaxIndex and QuadPatternRun stale, so they are rebuilt at their next
    // use.
    ++m_version;
    return D3D_OK;
}

CVertexBuffer8::CVertexBuffer8(CDevice8* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
    : CBuffer8(device, length, usage, pool), m_fvf(fvf)
{
}

CVertexBuffer8::~CVertexBuffer8() { m_device->OnVertexBufferDestroyed(this); }

std::uint32_t CVertexBuffer8::Release()
{
    const std::uint32_t left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT CVertexBuffer8::GetDevice(IDirect3DDevice8** device)
{
    if (device == nullptr)
        return D3DERR_INVALIDCALL;
    m_device->AddRef();
    *device = m_device;
    return D3D_OK;
}

HRESULT CVertexBuffer8::GetDesc(D3DVERTEXBUFFER_DESC* desc)
{
    if (desc == nullptr)
        return D3DERR_INVALIDCALL;
    desc->Format = D3DFMT_VERTEXDATA;
    desc->Type = D3DRTYPE_VERTEXBUFFER;
    desc->Usage = m_usage;
    desc->Pool = m_pool;
    desc->Size = static_cast<UINT>(m_data.size());
    desc->FVF = m_fvf;
    return D3D_OK;
}

CIndexBuffer8::CIndexBuffer8(CDevice8* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : CBuffer8(device, length, usage, pool), m_format(format)
{
    const UINT count = length / IndexSize();
    // Rounded up so that a partly filled last block has an entry too: with blocks of 4, 10 indices
    // need (10 + 3) / 4 = 3.
    m_blockMax.assign((count + kBlock - 1) / kBlock, 0);
}

// Finds the largest index in a range from per-block maxima, which are rebuilt only after the
// buffer's version has moved. The range must lie inside the buffer; an empty one gives 0.
std::uint32_t CIndexBuffer8::MaxIndex(UINT first, UINT count)
{
    const std::uint8_t* data = m_data.data();
    if (m_blockMaxVersion != m_version)
    {
        const UINT total = static_cast<UINT>(m_data.size()) / IndexSize();
        for (UINT block = 0; block < m_blockMax.size(); ++block)
        {
            std::uint32_t largest = 0;
            const UINT end = std::min(total, (block + 1) * kBlock);
            for (UINT i = block * kBlock; i < end; ++i)
                largest = std::max(largest, IndexAt(data, i));
            m_blockMax[block] = largest;
        }
        m_blockMaxVersion = m_version;
    }
    std::uint32_t largest = 0;
    UINT i = first;
    const UINT end = first + count;
    // Single indices up to a block boundary, then whole blocks from the table, then the single
    // indices left. With blocks of 4, first 3 and count 10 read index 3, the blocks at 4 and 8,
    // then index 12.
    for (; i < end && i % kBlock != 0; ++i)
        largest = std::max(largest, IndexAt(data, i));
    for (; i + kBlock <= end; i += kBlock)
        largest = std::max(largest, m_blockMax[i / kBlock]);
    for (; i < end; ++i)
        largest = std::max(largest, IndexAt(data, i));
    return largest;
}

// Tells how many consecutive groups of six indices, from this one on, draw plain quads in vertex
// order. Zero means the group itself does not, or lies past the last full group.
UINT CIndexBuffer8::QuadPatternRun(UINT group)
{
    if (m_quadRunsVersion != m_version)
    {
        // Both patterns hold the same two triangles, in opposite order; a run may mix them.
        static constexpr std::uint32_t kPatterns[2][6] = {{0, 2, 3, 0, 1, 2}, {0, 1, 2, 0, 2, 3}};
        const std::uint8_t* data = m_data.data();
        const UINT groups = static_cast<UINT>(m_data.size()) / IndexSize() / 6;
        m_quadRuns.assign(groups, 0);
        // Goes backwards because each run length builds on that of the next group.
        for (UINT g = groups; g-- > 0;)
        {
            // The vertices are tied to the group's place in the buffer: group 2 must use vertices
            // 8 to 11, as in 8, 9, 10, 8, 10, 11.
            const std::uint32_t base = 4 * g;
            bool follows = false;
            for (const auto& pattern : kPatterns)
            {
                bool same = true;
                for (UINT i = 0; i < 6 && same; ++i)
                    same = IndexAt(data, 6 * g + i) == base + pattern[i];
                follows = follows || same;
            }
            // If groups 0, 1 and 3 of four follow a pattern and group 2 does not, the runs are 2,
            // 1, 0, 1.
            m_quadRuns[g] = follows ? 1 + (g + 1 < groups ? m_quadRuns[g + 1] : 0) : 0;
        }
        m_quadRunsVersion = m_version;
    }
    return group < m_quadRuns.size() ? m_quadRuns[group] : 0;
}

CIndexBuffer8::~CIndexBuffer8() { m_device->OnIndexBufferDestroyed(this); }

std::uint32_t CIndexBuffer8::Release()
{
    const std::uint32_t left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT CIndexBuffer8::GetDevice(IDirect3DDevice8** device)
{
    if (device == nullptr)
        return D3DERR_INVALIDCALL;
    m_device->AddRef();
    *device = m_device;
    return D3D_OK;
}

HRESULT CIndexBuffer8::GetDesc(D3DINDEXBUFFER_DESC* desc)
{
    if (desc == nullptr)
        return D3DERR_INVALIDCALL;
    desc->Format = m_format;
    desc->Type = D3DRTYPE_INDEXBUFFER;
    desc->Usage = m_usage;
    desc->Pool = m_pool;
    // Counted in bytes, not in indices.
    desc->Size = static_cast<UINT>(m_data.size());
    return D3D_OK;
}

} // namespace Platform::D3D8Impl
