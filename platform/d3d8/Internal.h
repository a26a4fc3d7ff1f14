#pragma once
// Inside of the Direct3D 8 layer: the front-end objects and the backend interface.
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/d3d8/D3D8.h"
#include "platform/d3d8/D3D8Test.h"
#include "platform/d3d8/FrameRecord.h"

namespace Platform::D3D8Impl {

class CDevice8;
class CTexture8;

// Zeroed bytes from calloc: a large block comes zeroed from fresh pages of the system, so a
// surface, whose owner mostly writes it whole right after creating it, is not cleared by the
// program first as a std::vector's value-initialisation does. Throws std::bad_alloc.
class CZeroedBytes
{
public:
    explicit CZeroedBytes(size_t size);
    std::uint8_t* data() { return m_bytes.get(); }
    const std::uint8_t* data() const { return m_bytes.get(); }
    size_t size() const { return m_size; }

private:
    struct SFree
    {
        void operator()(std::uint8_t* bytes) const;
    };
    std::unique_ptr<std::uint8_t[], SFree> m_bytes;
    size_t m_size;
};

extern std::atomic<int> g_liveObjects;

std::uint64_t NextResourceId();
// The failure that the configuration asks the next Reset to report, D3D_OK for none.
HRESULT TakeInjectedResetResult();

// A surface: a texture level, the back buffer, the depth-stencil buffer or an image surface.
// Texture levels share the reference count of their texture; the back buffer and the
// depth-stencil buffer share the device's, and count their outside references so that
// Reset can refuse while any is held.
class CSurface8 final : public IDirect3DSurface8
{
public:
    enum class EKind
    {
        BackBuffer,
        DepthStencil,
        TextureLevel,
        Image,
    };

    CSurface8(CDevice8* device, EKind kind, const D3DSURFACE_DESC& desc, CTexture8* container, UINT level);
    ~CSurface8() override;

    std::uint32_t AddRef() override;
    std::uint32_t Release() override;
    HRESULT GetDevice(IDirect3DDevice8** device) override;
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override;

    EKind GetKind() const { return m_kind; }
    const D3DSURFACE_DESC& Desc() const { return m_desc; }
    CTexture8* GetContainer() const { return m_container; }
    UINT GetLevel() const { return m_level; }
    CDevice8* Device() const { return m_device; }
    std::uint64_t GetId() const { return m_id; }
    // Contents held by the backend (render targets, back buffer, depth) rather than in memory.
    bool IsBackendOwned() const;
    CZeroedBytes& Data() { return m_data; }
    UINT Pitch() const { return m_pitch; }
    bool IsLocked() const { return m_locked; }
    std::uint32_t OutsideReferences() const { return m_outsideRefs; }
    void MarkChanged();
    // The part of a texture level written since the backend last took it (locks that may
    // write, copies into it), so that only that part is uploaded again.
    void AddDirty(const RECT& area);
    bool TakeDirty(RECT& area);

private:
    CDevice8* m_device;
    EKind m_kind;
    D3DSURFACE_DESC m_desc;
    CTexture8* m_container;
    UINT m_level;
    std::uint64_t m_id;
    UINT m_pitch;
    CZeroedBytes m_data;
    bool m_locked = false;
    RECT m_lockedArea;
    bool m_lockWrites = false;
    RECT m_dirty;
    bool m_hasDirty = false;
    std::atomic<std::uint32_t> m_refs{1};      // image surfaces only
    std::atomic<std::uint32_t> m_outsideRefs{0}; // back buffer and depth only
};

class CTexture8 final : public IDirect3DTexture8
{
public:
    CTexture8(CDevice8* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool);
    ~CTexture8() override;

    std::uint32_t AddRef() override;
    std::uint32_t Release() override;
    HRESULT GetDevice(IDirect3DDevice8** device) override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD GetLevelCount() override { return static_cast<DWORD>(m_levels.size()); }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface8** surface) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;

    std::uint64_t GetId() const { return m_id; }
    CDevice8* Device() const { return m_device; }
    D3DFORMAT Format() const { return m_format; }
    DWORD Usage() const { return m_usage; }
    D3DPOOL Pool() const { return m_pool; }
    bool IsRenderTarget() const { return (m_usage & D3DUSAGE_RENDERTARGET) != 0; }
    CSurface8* Level(UINT level) const { return m_levels[level].get(); }
    UINT LevelCount() const { return static_cast<UINT>(m_levels.size()); }
    // Bumped whenever a level's memory changes, so the backend knows to upload again.
    std::uint64_t Version() const { return m_version; }
    void MarkChanged() { ++m_version; }
    UINT MemorySize() const { return m_memorySize; }

private:
    CDevice8* m_device;
    DWORD m_usage;
    D3DFORMAT m_format;
    D3DPOOL m_pool;
    std::uint64_t m_id;
    std::vector<std::unique_ptr<CSurface8>> m_levels;
    std::uint64_t m_version = 1;
    UINT m_memorySize = 0;
    std::atomic<std::uint32_t> m_refs{1};
};

class CBuffer8
{
public:
    CBuffer8(CDevice8* device, UINT length, DWORD usage, D3DPOOL pool);
    virtual ~CBuffer8();

    HRESULT LockBuffer(UINT offset, UINT size, BYTE** data, DWORD flags);
    HRESULT UnlockBuffer();
    const std::vector<std::uint8_t>& Data() const { return m_data; }
    // What was written since the backend last took it: a byte range, and whether a lock
    // discarded the contents (the backend then replaces its whole copy).
    // A write that only went where no earlier draw reads (every lock was NOOVERWRITE) may
    // be sent without waiting for those draws.
    bool HasPendingWrite() const { return m_pendingEnd > m_pendingBegin || m_pendingDiscard; }
    // Whether every lock since the backend last took the writes promised not to overwrite.
    bool PendingWriteOnlyAppends() const { return !m_pendingDiscard && !m_pendingOverwrites; }
    void TakePendingWrite(UINT& begin, UINT& end, bool& discard, bool& noOverwrite)
    {
        begin = m_pendingBegin;
        end = m_pendingEnd;
        discard = m_pendingDiscard;
        noOverwrite = !m_pendingOverwrites;
        m_pendingBegin = m_pendingEnd = 0;
        m_pendingDiscard = false;
        m_pendingOverwrites = false;
    }
    // Bumped at every unlock.
    std::uint64_t Version() const { return m_version; }
    std::uint64_t GetId() const { return m_id; }
    CDevice8* Device() const { return m_device; }
    D3DPOOL Pool() const { return m_pool; }
    DWORD Usage() const { return m_usage; }
    bool IsLocked() const { return m_locked; }

protected:
    CDevice8* m_device;
    DWORD m_usage;
    D3DPOOL m_pool;
    std::uint64_t m_id;
    std::vector<std::uint8_t> m_data;
    bool m_locked = false;
    UINT m_lockBegin = 0;
    UINT m_lockEnd = 0;
    DWORD m_lockFlags = 0;
    UINT m_pendingBegin = 0;
    UINT m_pendingEnd = 0;
    bool m_pendingDiscard = false;
    bool m_pendingOverwrites = false;
    std::uint64_t m_version = 1;
};

class CVertexBuffer8 final : public IDirect3DVertexBuffer8, public CBuffer8
{
public:
    CVertexBuffer8(CDevice8* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);
    ~CVertexBuffer8() override;
    std::uint32_t AddRef() override { return ++m_refs; }
    std::uint32_t Release() override;
    HRESULT GetDevice(IDirect3DDevice8** device) override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
    HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD flags) override { return LockBuffer(offset, size, data, flags); }
    HRESULT Unlock() override { return UnlockBuffer(); }
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override;

private:
    DWORD m_fvf;
    std::atomic<std::uint32_t> m_refs{1};
};

class CIndexBuffer8 final : public IDirect3DIndexBuffer8, public CBuffer8
{
public:
    CIndexBuffer8(CDevice8* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);
    ~CIndexBuffer8() override;
    std::uint32_t AddRef() override { return ++m_refs; }
    std::uint32_t Release() override;
    HRESULT GetDevice(IDirect3DDevice8** device) override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_INDEXBUFFER; }
    HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD flags) override { return LockBuffer(offset, size, data, flags); }
    HRESULT Unlock() override { return UnlockBuffer(); }
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) override;
    D3DFORMAT Format() const { return m_format; }
    UINT IndexSize() const { return m_format == D3DFMT_INDEX32 ? 4u : 2u; }
    // The i-th of the indices that start at data, each IndexSize() bytes (unaligned reads).
    std::uint32_t IndexAt(const std::uint8_t* data, UINT i) const
    {
        if (IndexSize() == 2)
        {
            std::uint16_t small;
            std::memcpy(&small, data + static_cast<size_t>(i) * 2, 2);
            return small;
        }
        std::uint32_t index;
        std::memcpy(&index, data + static_cast<size_t>(i) * 4, 4);
        return index;
    }
    // The largest of the indices first .. first + count - 1 (which must lie inside the
    // buffer). Kept cheap for draws: a table of the largest index of every block of 64 is
    // remade only after the contents changed.
    std::uint32_t MaxIndex(UINT first, UINT count);
    // How many groups of six indices, from group `group` on, follow the quad pattern: group g
    // holds the two triangles 4g, 4g+2, 4g+3 and 4g, 4g+1, 4g+2 (in either order), which cut
    // the quad 4g .. 4g+3 along its diagonal from 4g to 4g+2. Kept cheap for draws like
    // MaxIndex: the runs are counted again only after the contents changed.
    UINT QuadPatternRun(UINT group);

private:
    static constexpr UINT kBlock = 64;
    D3DFORMAT m_format;
    std::vector<std::uint32_t> m_blockMax;
    std::uint64_t m_blockMaxVersion = 0;
    std::vector<std::uint32_t> m_quadRuns; // per group: the run of pattern groups it starts
    std::uint64_t m_quadRunsVersion = 0;
    std::atomic<std::uint32_t> m_refs{1};
};

struct SLightSlot
{
    D3DLIGHT8 light;
    bool enabled = false;
};

// Everything a draw depends on. Bindings are not counted references: a resource that is
// released is unbound by the device first.
struct SDeviceState
{
    // Bumped by every change of what follows but the base vertex (and not by setting a value
    // again): a backend that sees the same version sees the same states, bindings and
    // transforms, so that draws in a row may go to the graphics library as one.
    std::uint64_t version = 1;
    std::array<DWORD, kD3DRenderStateCount> renderStates{};
    std::array<std::array<DWORD, kD3DTextureStageStateCount>, kD3DMaxTextureStages> stageStates{};
    std::array<CTexture8*, kD3DMaxTextureStages> textures{};
    D3DMATRIX world, view, projection;
    std::array<D3DMATRIX, kD3DMaxTextureStages> textureMatrices;
    D3DVIEWPORT8 viewport;
    D3DMATERIAL8 material;
    std::map<DWORD, SLightSlot> lights;
    std::uint64_t lightingVersion = 0; // bumped by every change of the lights or the material
    DWORD fvf = 0;
    UINT fvfStride = 0; // FvfStride(fvf), set with it: every draw needs it
    CVertexBuffer8* stream = nullptr;
    UINT stride = 0;
    CIndexBuffer8* indices = nullptr;
    UINT baseVertex = 0;
    CSurface8* renderTarget = nullptr;
    CSurface8* depthStencil = nullptr;
};

struct SDrawCall
{
    D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST;
    UINT primitiveCount = 0;
    bool indexed = false;
    UINT startVertex = 0; // not indexed
    UINT minIndex = 0;    // indexed
    UINT vertexCount = 0; // indexed
    UINT startIndex = 0;  // indexed
};

UINT VertexCountOf(D3DPRIMITIVETYPE type, UINT primitiveCount);
// Bytes of one vertex of an FVF code; 0 for a code the layer does not accept.
UINT FvfStride(DWORD fvf);

class IBackend
{
public:
    virtual ~IBackend() = default;
    // Makes the window, context and buffers for these parameters.
    virtual HRESULT Open(HWND window, const D3DPRESENT_PARAMETERS& parameters, CSurface8* backBuffer,
                         CSurface8* depthStencil) = 0;
    // Remakes the buffers after a Reset.
    virtual HRESULT Reset(const D3DPRESENT_PARAMETERS& parameters, CSurface8* backBuffer, CSurface8* depthStencil) = 0;
    virtual void Clear(const SDeviceState& state, DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color,
                       float z, DWORD stencil) = 0;
    virtual void Draw(const SDeviceState& state, const SDrawCall& call) = 0;
    virtual void Present() = 0;
    // Reads or writes a rectangle of a surface whose contents the backend holds, in the
    // surface's own format.
    virtual bool ReadSurface(CSurface8* surface, const RECT& rect, std::uint8_t* destination, UINT pitch) = 0;
    virtual bool WriteSurface(CSurface8* surface, const POINT& point, const std::uint8_t* source, UINT pitch,
                              UINT width, UINT height) = 0;
    // Largest texture side the backend can hold (0: no limit of its own).
    virtual UINT MaxTextureSize() const = 0;
    // Where the backend draws, for the call log.
    virtual std::string Describe() const = 0;
    // True while the window of a fullscreen device is minimised or has lost the input focus.
    virtual bool IsWindowAway() const = 0;
    virtual void ForgetTexture(CTexture8* texture) = 0;
    virtual void ForgetSurface(CSurface8* surface) = 0;
    virtual void ForgetBuffer(CBuffer8* buffer) = 0;
    // What the backend did so far, for tests and benchmarks.
    virtual D3D8BackendStatistics Statistics() const = 0;
};

std::unique_ptr<IBackend> CreateNullBackend();
// cutClearParts: see D3D8Config::drawOnlyWhereTexturesShow.
std::unique_ptr<IBackend> CreateOpenGLBackend(bool cutClearParts);

class CDirect3D8;
class CFrameRecorder;

class CDevice8 final : public IDirect3DDevice8
{
public:
    CDevice8(CDirect3D8* d3d, const D3D8Config& config, HWND window, DWORD behaviorFlags);
    ~CDevice8() override;

    HRESULT Init(D3DPRESENT_PARAMETERS* parameters);

    std::uint32_t AddRef() override { return ++m_refs; }
    std::uint32_t Release() override;

    HRESULT TestCooperativeLevel() override;
    UINT GetAvailableTextureMem() override;
    HRESULT GetDirect3D(IDirect3D8** d3d) override;
    HRESULT GetDeviceCaps(D3DCAPS8* caps) override;
    HRESULT GetDisplayMode(D3DDISPLAYMODE* mode) override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) override;
    HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride,
                    const void* dirtyRegion) override;
    HRESULT GetBackBuffer(UINT index, DWORD type, IDirect3DSurface8** backBuffer) override;
    void ShowCursor(BOOL show) override;
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture8** texture) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                               IDirect3DVertexBuffer8** buffer) override;
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer8** buffer) override;
    HRESULT CreateImageSurface(UINT width, UINT height, D3DFORMAT format, IDirect3DSurface8** surface) override;
    HRESULT CopyRects(IDirect3DSurface8* source, const RECT* sourceRects, UINT rectCount,
                      IDirect3DSurface8* destination, const POINT* destPoints) override;
    HRESULT SetRenderTarget(IDirect3DSurface8* renderTarget, IDirect3DSurface8* depthStencil) override;
    HRESULT GetRenderTarget(IDirect3DSurface8** renderTarget) override;
    HRESULT GetDepthStencilSurface(IDirect3DSurface8** depthStencil) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
    HRESULT SetViewport(const D3DVIEWPORT8* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT8* viewport) override;
    HRESULT SetMaterial(const D3DMATERIAL8* material) override;
    HRESULT GetMaterial(D3DMATERIAL8* material) override;
    HRESULT SetLight(DWORD index, const D3DLIGHT8* light) override;
    HRESULT GetLight(DWORD index, D3DLIGHT8* light) override;
    HRESULT LightEnable(DWORD index, BOOL enable) override;
    HRESULT GetLightEnable(DWORD index, BOOL* enable) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) override;
    HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture8** texture) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
    HRESULT SetVertexShader(DWORD handle) override;
    HRESULT GetVertexShader(DWORD* handle) override;
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer8* buffer, UINT baseVertexIndex) override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT vertexCount, UINT startIndex,
                                 UINT primitiveCount) override;

    // Used by the resources and the test hooks.
    void OnResourceCreated(D3DPOOL pool, UINT textureBytes);
    void OnTextureDestroyed(CTexture8* texture);
    void OnVertexBufferDestroyed(CVertexBuffer8* buffer);
    void OnIndexBufferDestroyed(CIndexBuffer8* buffer);
    void OnSurfaceDestroyed(CSurface8* surface);
    void OnBufferDestroyed(CBuffer8* buffer);
    void OnResourceDestroyed(D3DPOOL pool, UINT textureBytes);
    IBackend& Backend() { return *m_backend; }
    void SetState(D3D8DeviceState state)
    {
        m_deviceState = state;
        m_lostByWindow = false;
    }
    // The call log costs nothing unless it is kept: the text is made only then.
    bool IsLogging() const { return m_logging; }
    template <class F>
    void LogCall(F&& makeText)
    {
        if (m_logging)
            Log(makeText());
    }
    void Log(std::string line);
    std::vector<std::string> CallLog() const { return m_callLog; }
    void ClearCallLog() { m_callLog.clear(); }
    const D3DCAPS8& Caps() const { return m_caps; }
    bool ReadPixels(CSurface8* surface, const RECT& rect, std::vector<D3DCOLOR>& out);
    // A recording of the calls up to the next Present (FrameRecord.h).
    void StartRecording();
    D3D8FrameRecord TakeRecording();

private:
    HRESULT CheckPresentParameters(D3DPRESENT_PARAMETERS* parameters) const;
    void MakeImplicitSurfaces();
    void SetDefaultStates();
    HRESULT ValidateDraw(D3DPRIMITIVETYPE type, UINT primitiveCount) const;
    // Sets a field of the state, bumping its version when the value changes.
    template <class T>
    void Change(T& field, const T& value)
    {
        if (std::memcmp(&field, &value, sizeof(T)) == 0)
            return;
        field = value;
        ++m_state.version;
    }

    std::atomic<std::uint32_t> m_refs{1};
    CDirect3D8* m_d3d;
    D3D8Config m_config;
    D3DCAPS8 m_caps;
    HWND m_window;
    DWORD m_behaviorFlags;
    D3DPRESENT_PARAMETERS m_parameters;
    std::unique_ptr<IBackend> m_backend;
    std::unique_ptr<CSurface8> m_backBuffer;
    std::unique_ptr<CSurface8> m_depthStencil;
    SDeviceState m_state;
    D3D8DeviceState m_deviceState = D3D8DeviceState::Operational;
    bool m_lostByWindow = false;
    bool m_inScene = false;
    int m_defaultPoolResources = 0;
    std::uint64_t m_textureBytes = 0;
    std::vector<std::string> m_callLog;
    bool m_logging = false;
    std::unique_ptr<CFrameRecorder> m_recorder; // while a recording runs
};

class CDirect3D8 final : public IDirect3D8
{
public:
    CDirect3D8();
    ~CDirect3D8() override;
    std::uint32_t AddRef() override { return ++m_refs; }
    std::uint32_t Release() override;
    UINT GetAdapterCount() override { return 1; }
    HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER8* identifier) override;
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override;
    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT adapterFormat, DWORD usage,
                              D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) override;
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE deviceType, D3DCAPS8* caps) override;
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow, DWORD behaviorFlags,
                         D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice8** device) override;

    // The adapter's display mode as the layer sees it now.
    static D3DDISPLAYMODE CurrentDisplayMode(const D3D8Config& config);
    static bool IsFormatAccepted(const D3D8Config& config, D3DFORMAT format);

private:
    std::atomic<std::uint32_t> m_refs{1};
};

} // namespace Platform::D3D8Impl
