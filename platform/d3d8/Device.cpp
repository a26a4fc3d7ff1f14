/*
 * Implements the device as a validating front end over a drawing backend. Setters check their
 * arguments and store them in m_state; a draw or clear checks that state again and hands it whole
 * to the optional frame recorder and then to the backend. Bindings in m_state are raw pointers
 * without a reference, so the destruction callbacks must clear them. Init must succeed before the
 * device is used, and Reset rebuilds the implicit surfaces and returns every state to its default.
 * While the device is not operational, valid draws and clears still report success but reach
 * neither recorder nor backend.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/d3d8/Formats.h"
#include "platform/d3d8/FrameRecorder.h"
#include "platform/d3d8/Internal.h"

namespace Platform::D3D8Impl {

namespace {

// Render states are stored as DWORDs, so float-valued ones travel as their bit pattern: 1.0f is
// stored as 0x3F800000. Copying with memcpy avoids reading a float through a pointer of another
// type.
DWORD FloatBits(float value)
{
    DWORD bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// Writes the diagonal alone, so the result relies on a default-constructed D3DMATRIX being zero
// everywhere else.
D3DMATRIX Identity()
{
    D3DMATRIX m;
    for (int i = 0; i < 4; ++i)
        m.m[i][i] = 1.0f;
    return m;
}

std::string Hex(DWORD value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "0x%x", value);
    return text;
}

// Asked for fullscreen modes only; a windowed back buffer is compared with the desktop's format
// instead.
bool IsBackBufferFormat(D3DFORMAT format)
{
    return format == D3DFMT_X8R8G8B8 || format == D3DFMT_A8R8G8B8 || format == D3DFMT_R5G6B5 ||
           format == D3DFMT_X1R5G5B5;
}

} // namespace

// Turns primitives into the vertices they consume, or the indices for an indexed draw: 10
// triangles take 30 as a list but 12 as a strip or fan. An unknown type gives 0, which
// ValidateDraw treats as an invalid call.
UINT VertexCountOf(D3DPRIMITIVETYPE type, UINT primitiveCount)
{
    switch (type)
    {
    case D3DPT_POINTLIST:
        return primitiveCount;
    case D3DPT_LINELIST:
        return primitiveCount * 2;
    case D3DPT_LINESTRIP:
        return primitiveCount + 1;
    case D3DPT_TRIANGLELIST:
        return primitiveCount * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
        return primitiveCount + 2;
    default:
        return 0;
    }
}

// Adds up the bytes of one vertex from its FVF code. Position, normal and one two-float coordinate
// set give 12 + 12 + 8 = 32. A result of 0 means the format is not supported; CreateVertexBuffer
// and SetVertexShader refuse on it.
UINT FvfStride(DWORD fvf)
{
    UINT stride = 0;
    switch (fvf & D3DFVF_POSITION_MASK)
    {
    case D3DFVF_XYZ:
        stride = 12;
        break;
    case D3DFVF_XYZRHW:
        stride = 16;
        break;
    default:
        return 0; // blend weights are not supported
    }
    if (fvf & D3DFVF_NORMAL)
        stride += 12;
    if (fvf & D3DFVF_PSIZE)
        stride += 4;
    if (fvf & D3DFVF_DIFFUSE)
        stride += 4;
    if (fvf & D3DFVF_SPECULAR)
        stride += 4;
    const UINT sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    if (sets > 8)
        return 0;
    for (UINT set = 0; set < sets; ++set)
    {
        // Each coordinate set has a two-bit size code starting at bit 16, and the codes do not run
        // in order of size: 0 means two floats, 1 three, 2 four and 3 one. Set 1 is therefore read
        // from bits 18 and 19.
        static constexpr UINT kFloats[4] = {2, 3, 4, 1};
        stride += 4 * kFloats[(fvf >> (16 + 2 * set)) & 3];
    }
    return stride;
}

// Creates the backend but does not open it; that is left to Init, which can report failure. The
// reference taken on the Direct3D object keeps it alive as long as the device and is given back in
// the destructor.
CDevice8::CDevice8(CDirect3D8* d3d, const D3D8Config& config, HWND window, DWORD behaviorFlags)
    : m_d3d(d3d), m_config(config), m_window(window), m_behaviorFlags(behaviorFlags)
{
    ++g_liveObjects;
    m_d3d->AddRef();
    m_caps = config.caps ? *config.caps : GetDefaultD3D8Caps();
    m_backend = config.backend == D3D8Backend::OpenGL ? CreateOpenGLBackend(config.drawOnlyWhereTexturesShow)
                                                          : CreateNullBackend();
    // An explicit setting wins; without one, calls are logged with the null backend only.
    m_logging = config.recordCalls.value_or(config.backend == D3D8Backend::Null);
}

// The order matters. The state is emptied first so that it holds no pointer to a surface being
// destroyed, the implicit surfaces go while the backend still exists, and the reference to the
// Direct3D object is dropped last.
CDevice8::~CDevice8()
{
    m_state = SDeviceState{};
    m_backBuffer.reset();
    m_depthStencil.reset();
    m_backend.reset();
    --g_liveObjects;
    m_d3d->Release();
}

std::uint32_t CDevice8::Release()
{
    // The count is kept in a local because m_refs no longer exists once the object has deleted
    // itself.
    const std::uint32_t left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

void CDevice8::Log(std::string line)
{
    if (!m_logging)
        return;
    constexpr size_t kKept = 65536;
    // Dropping the older half at once, rather than one line per call, keeps the cost of shifting
    // the vector low. At 65536 lines the oldest 32768 go, so right after a trim the log holds
    // 32768 lines plus the new one.
    if (m_callLog.size() >= kKept)
        m_callLog.erase(m_callLog.begin(), m_callLog.begin() + kKept / 2);
    m_callLog.push_back(std::move(line));
}

// Validates the parameters and fills in defaults in the same structure: a back buffer count of 0
// becomes 1, and a windowed device may leave its size and format open. It can already have changed
// some fields when it returns a failure, which is why Reset passes a copy.
HRESULT CDevice8::CheckPresentParameters(D3DPRESENT_PARAMETERS* p) const
{
    if (p->BackBufferCount > 3 || p->SwapEffect < D3DSWAPEFFECT_DISCARD || p->SwapEffect > D3DSWAPEFFECT_COPY)
        return D3DERR_INVALIDCALL;
    if (p->BackBufferCount == 0)
        p->BackBufferCount = 1;
    const D3DDISPLAYMODE desktop = CDirect3D8::CurrentDisplayMode(GetD3D8Config());
    if (p->Windowed)
    {
        if (p->BackBufferWidth == 0 || p->BackBufferHeight == 0)
        {
            Rect client;
            // The window named in the parameters comes before the device's own. Each zero
            // dimension is filled separately: with an 800x600 client area, a request of 0x480
            // becomes 800x480. Without a usable window the zeros stay and the size check further
            // down refuses them.
            const HWND window = p->hDeviceWindow != 0 ? p->hDeviceWindow : m_window;
            if (window != 0 && GetClientRect(window, &client) && client.right > 0 && client.bottom > 0)
            {
                if (p->BackBufferWidth == 0)
                    p->BackBufferWidth = static_cast<UINT>(client.right);
                if (p->BackBufferHeight == 0)
                    p->BackBufferHeight = static_cast<UINT>(client.bottom);
            }
        }
        // A windowed back buffer is in the desktop's format.
        if (p->BackBufferFormat == D3DFMT_UNKNOWN)
            p->BackBufferFormat = desktop.Format;
        if (p->BackBufferFormat != desktop.Format)
            return D3DERR_INVALIDCALL;
        // Refresh rate and presentation interval can be chosen for fullscreen devices only.
        if (p->FullScreen_PresentationInterval != D3DPRESENT_INTERVAL_DEFAULT || p->FullScreen_RefreshRateInHz != 0)
            return D3DERR_INVALIDCALL;
    }
    else
    {
        if (!IsBackBufferFormat(p->BackBufferFormat))
            return D3DERR_INVALIDCALL;
        const UINT interval = p->FullScreen_PresentationInterval;
        if (interval != D3DPRESENT_INTERVAL_DEFAULT && interval != D3DPRESENT_INTERVAL_ONE &&
            interval != D3DPRESENT_INTERVAL_IMMEDIATE)
            return D3DERR_INVALIDCALL;
    }
    // Applies to both modes, and follows the windowed defaults so that sizes taken from the client
    // area are checked too. A fullscreen request must name its size itself, since nothing above
    // fills it in.
    if (p->BackBufferWidth == 0 || p->BackBufferHeight == 0 || p->BackBufferWidth > 16384 ||
        p->BackBufferHeight > 16384)
        return D3DERR_INVALIDCALL;
    if (p->EnableAutoDepthStencil && !IsDepthFormat(p->AutoDepthStencilFormat))
        return D3DERR_INVALIDCALL;
    if (p->MultiSampleType != D3DMULTISAMPLE_NONE)
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

// Replaces the back buffer and the automatic depth buffer according to m_parameters, which must be
// set beforehand. The state lets go of the old surfaces before they are destroyed and is not
// pointed at the new ones here: SetDefaultStates has to follow.
void CDevice8::MakeImplicitSurfaces()
{
    m_state.renderTarget = nullptr;
    m_state.depthStencil = nullptr;
    m_backBuffer.reset();
    m_depthStencil.reset();
    D3DSURFACE_DESC desc;
    desc.Format = m_parameters.BackBufferFormat;
    desc.Type = D3DRTYPE_SURFACE;
    desc.Usage = D3DUSAGE_RENDERTARGET;
    desc.Pool = D3DPOOL_DEFAULT;
    desc.Width = m_parameters.BackBufferWidth;
    desc.Height = m_parameters.BackBufferHeight;
    m_backBuffer = std::make_unique<CSurface8>(this, CSurface8::EKind::BackBuffer, desc, nullptr, 0);
    if (m_parameters.EnableAutoDepthStencil)
    {
        desc.Format = m_parameters.AutoDepthStencilFormat;
        desc.Usage = D3DUSAGE_DEPTHSTENCIL;
        m_depthStencil = std::make_unique<CSurface8>(this, CSurface8::EKind::DepthStencil, desc, nullptr, 0);
    }
}

// Brings the device up in a fixed order: checked parameters, implicit surfaces, opened backend,
// then default states, which need both the parameters and the surfaces. The caller's structure
// receives the filled-in values. After a failure the device is not ready for use and the caller
// has to release it.
HRESULT CDevice8::Init(D3DPRESENT_PARAMETERS* parameters)
{
    HRESULT result = CheckPresentParameters(parameters);
    if (FAILED(result))
        return result;
    m_parameters = *parameters;
    MakeImplicitSurfaces();
    result = m_backend->Open(m_window, m_parameters, m_backBuffer.get(), m_depthStencil.get());
    if (FAILED(result))
        return result;
    // The device never promises textures larger than what draws them can hold.
    if (const UINT limit = m_backend->MaxTextureSize(); limit != 0)
    {
        // The limit can be asked for only after Open. Capabilities of 4096 with a limit of 2048
        // end as 2048, and CreateTexture checks sizes against the lowered values. A limit of 0
        // leaves them as they are.
        m_caps.MaxTextureWidth = std::min<DWORD>(m_caps.MaxTextureWidth, limit);
        m_caps.MaxTextureHeight = std::min<DWORD>(m_caps.MaxTextureHeight, limit);
    }
    SetDefaultStates();
    LogCall([&] { return std::string("CreateDevice(" + std::to_string(m_parameters.BackBufferWidth) + "x" +
        std::to_string(m_parameters.BackBufferHeight) + ", format " + std::to_string(m_parameters.BackBufferFormat) +
        ", behaviour " + Hex(m_behaviorFlags) + ", " + m_backend->Describe() + ")"); });
    return D3D_OK;
}

// Puts the whole state back to its starting values, for Init and for Reset. It reads m_parameters
// and the implicit surfaces, so both must be current. Fields are assigned directly, not through
// Change, and the version counters are therefore raised by hand.
void CDevice8::SetDefaultStates()
{
    auto& rs = m_state.renderStates;
    // States not listed below start at 0, which leaves blending, alpha test, fog and stencil off.
    rs.fill(0);
    // Depth testing starts enabled only if the device was given a depth buffer of its own.
    rs[D3DRS_ZENABLE] = m_parameters.EnableAutoDepthStencil ? 1 : 0;
    rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
    rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    rs[D3DRS_ZWRITEENABLE] = 1;
    rs[D3DRS_LASTPIXEL] = 1;
    rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    rs[D3DRS_CULLMODE] = D3DCULL_CCW;
    rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_FOGSTART] = FloatBits(0.0f);
    rs[D3DRS_FOGEND] = FloatBits(1.0f);
    rs[D3DRS_FOGDENSITY] = FloatBits(1.0f);
    rs[D3DRS_STENCILFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILZFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILPASS] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_STENCILMASK] = 0xFFFFFFFFu;
    rs[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFFu;
    rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFFu;
    rs[D3DRS_CLIPPING] = 1;
    rs[D3DRS_LIGHTING] = 1;
    rs[D3DRS_COLORVERTEX] = 1;
    rs[D3DRS_LOCALVIEWER] = 1;
    rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    rs[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
    rs[D3DRS_POINTSIZE] = FloatBits(1.0f);
    rs[D3DRS_COLORWRITEENABLE] = 0xF;
    rs[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    for (UINT stage = 0; stage < kD3DMaxTextureStages; ++stage)
    {
        auto& ts = m_state.stageStates[stage];
        ts.fill(0);
        // Only stage 0 is active: it multiplies the texture with the current colour and takes
        // alpha from the texture alone. The disabled stage 1 ends the chain until the program sets
        // it up.
        ts[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        ts[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        ts[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        ts[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        ts[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        ts[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        // Each stage starts with the coordinate set of its own number, so stage 1 reads set 1.
        ts[D3DTSS_TEXCOORDINDEX] = stage;
        ts[D3DTSS_ADDRESSU] = D3DTADDRESS_WRAP;
        ts[D3DTSS_ADDRESSV] = D3DTADDRESS_WRAP;
        ts[D3DTSS_ADDRESSW] = D3DTADDRESS_WRAP;
        ts[D3DTSS_MAGFILTER] = D3DTEXF_POINT;
        ts[D3DTSS_MINFILTER] = D3DTEXF_POINT;
        ts[D3DTSS_MIPFILTER] = D3DTEXF_NONE;
        ts[D3DTSS_MAXANISOTROPY] = 1;
        ts[D3DTSS_TEXTURETRANSFORMFLAGS] = D3DTTFF_DISABLE;
        m_state.textureMatrices[stage] = Identity();
    }
    ++m_state.version;
    m_state.textures.fill(nullptr);
    m_state.world = m_state.view = m_state.projection = Identity();
    m_state.material = D3DMATERIAL8{};
    m_state.lights.clear();
    // Lights and material have a second counter besides the general version, raised wherever
    // either of them changes.
    ++m_state.lightingVersion;
    m_state.fvf = 0;
    m_state.fvfStride = 0;
    m_state.stream = nullptr;
    m_state.stride = 0;
    m_state.indices = nullptr;
    m_state.baseVertex = 0;
    m_state.renderTarget = m_backBuffer.get();
    m_state.depthStencil = m_depthStencil.get();
    m_state.viewport = D3DVIEWPORT8{0, 0, m_parameters.BackBufferWidth, m_parameters.BackBufferHeight, 0.0f, 1.0f};
}

// ---------------------------------------------------------------- resource bookkeeping

void CDevice8::OnResourceCreated(D3DPOOL pool, UINT textureBytes)
{
    // This count is what makes Reset refuse while default-pool resources are alive, so creation
    // and destruction must report the same pool.
    if (pool == D3DPOOL_DEFAULT)
        ++m_defaultPoolResources;
    m_textureBytes += textureBytes;
}

void CDevice8::OnResourceDestroyed(D3DPOOL pool, UINT textureBytes)
{
    if (pool == D3DPOOL_DEFAULT)
        --m_defaultPoolResources;
    // The counter is unsigned, so the subtraction is capped at what is left: taking 150 from 100
    // gives 0 instead of wrapping to a huge value.
    m_textureBytes -= std::min<std::uint64_t>(textureBytes, m_textureBytes);
}

void CDevice8::OnTextureDestroyed(CTexture8* texture)
{
    // SetTexture takes no reference, so a texture can die while bound. The loop goes through all
    // stages because the same texture may be bound to several of them.
    for (CTexture8*& bound : m_state.textures)
    {
        if (bound == texture)
            Change(bound, static_cast<CTexture8*>(nullptr));
    }
    if (m_state.renderTarget != nullptr && m_state.renderTarget->GetContainer() == texture)
    {
        ++m_state.version;
        // The target goes away with its texture: drawing goes back to the back buffer.
        m_state.renderTarget = m_backBuffer.get();
        // Depth buffer and viewport go back together with the target, since those set for the
        // texture need not fit the back buffer.
        m_state.depthStencil = m_depthStencil.get();
        m_state.viewport = D3DVIEWPORT8{0, 0, m_parameters.BackBufferWidth, m_parameters.BackBufferHeight, 0.0f, 1.0f};
    }
    if (m_backend)
        m_backend->ForgetTexture(texture);
}

void CDevice8::OnSurfaceDestroyed(CSurface8* surface)
{
    // Looks at the depth binding only; a render target that belongs to a texture is handled in
    // OnTextureDestroyed.
    if (m_state.depthStencil == surface)
        Change(m_state.depthStencil, static_cast<CSurface8*>(nullptr));
    // The backend is already gone late in the device's destruction, hence the test.
    if (m_backend)
        m_backend->ForgetSurface(surface);
}

void CDevice8::OnVertexBufferDestroyed(CVertexBuffer8* buffer)
{
    // With the stream cleared, ValidateDraw refuses further draws until another vertex buffer is
    // set.
    if (m_state.stream == buffer)
        Change(m_state.stream, static_cast<CVertexBuffer8*>(nullptr));
}

void CDevice8::OnIndexBufferDestroyed(CIndexBuffer8* buffer)
{
    // Draws without indices go on working; DrawIndexedPrimitive fails until a new index buffer is
    // set.
    if (m_state.indices == buffer)
        Change(m_state.indices, static_cast<CIndexBuffer8*>(nullptr));
}

void CDevice8::OnBufferDestroyed(CBuffer8* buffer)
{
    if (m_backend)
        m_backend->ForgetBuffer(buffer);
}

// ---------------------------------------------------------------- device-level calls

HRESULT CDevice8::TestCooperativeLevel()
{
    // A fullscreen device is lost while its window is minimised or away from the user, and
    // waits for a Reset once it is back.
    if (!m_parameters.Windowed)
    {
        // The window is examined only when this method is called, so a fullscreen program has to
        // poll it to notice the loss. The path is Operational to Lost when the window goes away,
        // Lost to NotReset when it returns, and back to Operational through a successful Reset.
        const bool away = m_backend->IsWindowAway();
        if (away && m_deviceState == D3D8DeviceState::Operational)
        {
            m_deviceState = D3D8DeviceState::Lost;
            // Remembers that the window caused the loss. A device put into Lost by other means
            // stays there even though its window is present, because the branch below requires
            // this flag.
            m_lostByWindow = true;
        }
        else if (!away && m_lostByWindow && m_deviceState == D3D8DeviceState::Lost)
        {
            m_deviceState = D3D8DeviceState::NotReset;
            m_lostByWindow = false;
        }
    }
    switch (m_deviceState)
    {
    case D3D8DeviceState::Lost:
        return D3DERR_DEVICELOST;
    case D3D8DeviceState::NotReset:
        return D3DERR_DEVICENOTRESET;
    case D3D8DeviceState::Operational:
        break;
    }
    return D3D_OK;
}

UINT CDevice8::GetAvailableTextureMem()
{
    // The total comes from the configuration in force now, not from the copy made when the device
    // was created, so it may drop below what is already in use; the result is then 0 rather than a
    // wrapped difference.
    const std::uint64_t total = GetD3D8Config().textureMemory;
    return static_cast<UINT>(total > m_textureBytes ? total - m_textureBytes : 0);
}

HRESULT CDevice8::GetDirect3D(IDirect3D8** d3d)
{
    if (d3d == nullptr)
        return D3DERR_INVALIDCALL;
    // The caller receives a reference of its own and must release it.
    m_d3d->AddRef();
    *d3d = m_d3d;
    return D3D_OK;
}

HRESULT CDevice8::GetDeviceCaps(D3DCAPS8* caps)
{
    if (caps == nullptr)
        return D3DERR_INVALIDCALL;
    *caps = m_caps;
    return D3D_OK;
}

HRESULT CDevice8::GetDisplayMode(D3DDISPLAYMODE* mode)
{
    if (mode == nullptr)
        return D3DERR_INVALIDCALL;
    // A windowed device shares the desktop's mode; a fullscreen one reports the mode it was
    // created or last reset with.
    if (m_parameters.Windowed)
    {
        *mode = CDirect3D8::CurrentDisplayMode(GetD3D8Config());
    }
    else
    {
        mode->Width = m_parameters.BackBufferWidth;
        mode->Height = m_parameters.BackBufferHeight;
        mode->RefreshRate = m_parameters.FullScreen_RefreshRateInHz;
        mode->Format = m_parameters.BackBufferFormat;
    }
    return D3D_OK;
}

HRESULT CDevice8::Reset(D3DPRESENT_PARAMETERS* parameters)
{
    if (parameters == nullptr)
        return D3DERR_INVALIDCALL;
    // A lost device is turned away before anything is touched. Each later failure leaves the
    // device in NotReset, so the program sees D3DERR_DEVICENOTRESET and has to try again.
    if (m_deviceState == D3D8DeviceState::Lost)
        return D3DERR_DEVICELOST;
    // Everything in the default pool must be gone, and nobody may hold the old buffers.
    if (m_defaultPoolResources > 0 || (m_backBuffer && m_backBuffer->OutsideReferences() > 0) ||
        (m_depthStencil && m_depthStencil->OutsideReferences() > 0))
    {
        LogCall([&] { return std::string("Reset refused: " + std::to_string(m_defaultPoolResources) + " default-pool resources alive"); });
        m_deviceState = D3D8DeviceState::NotReset;
        return D3DERR_INVALIDCALL;
    }
    // Taken after the resource check, so a refusal because of living resources does not use up one
    // of the configured failures.
    const HRESULT injected = TakeInjectedResetResult();
    if (FAILED(injected))
    {
        m_deviceState = D3D8DeviceState::NotReset;
        return injected;
    }
    // Works on a copy, so the caller's structure receives the filled-in values only if the check
    // passes and is unchanged after a refusal.
    D3DPRESENT_PARAMETERS wanted = *parameters;
    HRESULT result = CheckPresentParameters(&wanted);
    if (FAILED(result))
    {
        m_deviceState = D3D8DeviceState::NotReset;
        return result;
    }
    *parameters = wanted;
    m_parameters = wanted;
    // From here on the old surfaces are gone. The backend must be told of the new pair before any
    // state refers to them.
    MakeImplicitSurfaces();
    result = m_backend->Reset(m_parameters, m_backBuffer.get(), m_depthStencil.get());
    if (FAILED(result))
    {
        m_deviceState = D3D8DeviceState::NotReset;
        return result;
    }
    // Nothing set earlier survives: textures, transforms, lights, the vertex format and the
    // buffers must be set again after a Reset. An open scene is dropped as well, so drawing needs
    // a new BeginScene.
    SetDefaultStates();
    m_inScene = false;
    m_deviceState = D3D8DeviceState::Operational;
    m_lostByWindow = false;
    LogCall([&] { return std::string("Reset(" + std::to_string(m_parameters.BackBufferWidth) + "x" + std::to_string(m_parameters.BackBufferHeight) +
        ", format " + std::to_string(m_parameters.BackBufferFormat) + ", windowed " +
        std::to_string(m_parameters.Windowed) + ")"); });
    return D3D_OK;
}

HRESULT CDevice8::Present(const RECT* /*sourceRect*/, const RECT* /*destRect*/, HWND /*destWindowOverride*/,
                          const void* /*dirtyRegion*/)
{
    // Lost and NotReset give the same answer here; TestCooperativeLevel tells them apart.
    if (m_deviceState != D3D8DeviceState::Operational)
        return D3DERR_DEVICELOST;
    LogCall([&] { return std::string("Present"); });
    // The recorder is handed the back buffer before the backend presents it.
    if (m_recorder && !m_recorder->IsDone())
        m_recorder->Present(m_backBuffer.get());
    m_backend->Present();
    return D3D_OK;
}

void CDevice8::StartRecording()
{
    // The recording size is fixed to the current back buffer. Starting again replaces a recorder
    // that is still running, together with what it has gathered.
    m_recorder = std::make_unique<CFrameRecorder>(*this, m_parameters.BackBufferWidth, m_parameters.BackBufferHeight);
}

D3D8FrameRecord CDevice8::TakeRecording()
{
    // Ends the recording as well: the recorder is destroyed and later calls are no longer passed
    // to one. Without a preceding StartRecording the result is an empty record.
    D3D8FrameRecord record = m_recorder ? m_recorder->Take() : D3D8FrameRecord{};
    m_recorder.reset();
    return record;
}

HRESULT CDevice8::GetBackBuffer(UINT index, DWORD type, IDirect3DSurface8** backBuffer)
{
    if (backBuffer == nullptr)
        return D3DERR_INVALIDCALL;
    *backBuffer = nullptr;
    // Only buffer 0 can be fetched, even when the parameters asked for up to three back buffers.
    if (index != 0 || type != D3DBACKBUFFER_TYPE_MONO)
        return D3DERR_INVALIDCALL;
    // This reference must be released before Reset, which refuses while the back buffer is held
    // from outside.
    m_backBuffer->AddRef();
    *backBuffer = m_backBuffer.get();
    return D3D_OK;
}

void CDevice8::ShowCursor(BOOL show)
{
    // The layer draws no cursor of its own; the window layer shows the system one.
    LogCall([&] { return std::string("ShowCursor(") + (show ? "TRUE" : "FALSE") + ")"; });
}

// ---------------------------------------------------------------- creation

HRESULT CDevice8::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                IDirect3DTexture8** texture)
{
    if (texture == nullptr)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    // These are the device's own capabilities, possibly lowered by Init to what the backend can
    // hold.
    if (width == 0 || height == 0 || width > m_caps.MaxTextureWidth || height > m_caps.MaxTextureHeight)
        return D3DERR_INVALIDCALL;
    if (pool != D3DPOOL_DEFAULT && pool != D3DPOOL_MANAGED && pool != D3DPOOL_SYSTEMMEM)
        return D3DERR_INVALIDCALL;
    if ((usage & D3DUSAGE_RENDERTARGET) && pool != D3DPOOL_DEFAULT)
        return D3DERR_INVALIDCALL;
    if (!IsTextureFormat(format) || !CDirect3D8::IsFormatAccepted(m_config, format))
        return D3DERR_INVALIDCALL;
    // Block-compressed and alpha-only textures cannot be drawn into, although both may be ordinary
    // textures.
    if ((usage & D3DUSAGE_RENDERTARGET) && (IsBlockFormat(format) || format == D3DFMT_A8))
        return D3DERR_INVALIDCALL;
    // Counts the levels of a complete chain, halving each side but never below 1. For 256x64 the
    // loop runs 8 times, until 1x1, so full is 9. A request for 0 levels gets that number, and a
    // larger request is refused.
    UINT full = 1;
    for (UINT w = width, h = height; w > 1 || h > 1; w = std::max<UINT>(w / 2, 1), h = std::max<UINT>(h / 2, 1))
        ++full;
    if (levels == 0)
        levels = full;
    if (levels > full || ((usage & D3DUSAGE_RENDERTARGET) && levels != 1))
        return D3DERR_INVALIDCALL;
    auto* created = new CTexture8(this, width, height, levels, usage, format, pool);
    // The budget is tested once the texture exists. One that goes over is released again, and the
    // caller's pointer stays null. System-memory textures are exempt.
    if (pool != D3DPOOL_SYSTEMMEM && m_textureBytes > GetD3D8Config().textureMemory)
    {
        created->Release();
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    LogCall([&] { return std::string("CreateTexture(" + std::to_string(width) + "x" + std::to_string(height) + ", levels " +
        std::to_string(levels) + ", usage " + Hex(usage) + ", format " + Hex(format) + ", pool " +
        std::to_string(pool) + ")"); });
    *texture = created;
    return D3D_OK;
}

HRESULT CDevice8::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                     IDirect3DVertexBuffer8** buffer)
{
    if (buffer == nullptr)
        return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    // The upper limit is 256u << 20, that is 268435456 bytes.
    if (length == 0 || length > (256u << 20) || (pool != D3DPOOL_DEFAULT && pool != D3DPOOL_MANAGED &&
                                                 pool != D3DPOOL_SYSTEMMEM))
        return D3DERR_INVALIDCALL;
    // A code of 0 leaves the vertex format open; any other code must be one FvfStride can measure.
    if (fvf != 0 && FvfStride(fvf) == 0)
        return D3DERR_INVALIDCALL;
    *buffer = new CVertexBuffer8(this, length, usage, fvf, pool);
    LogCall([&] { return std::string("CreateVertexBuffer(" + std::to_string(length) + ", usage " + Hex(usage) + ", fvf " + Hex(fvf) + ", pool " +
        std::to_string(pool) + ")"); });
    return D3D_OK;
}

HRESULT CDevice8::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                    IDirect3DIndexBuffer8** buffer)
{
    if (buffer == nullptr)
        return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    // Same size limit and pools as a vertex buffer, with 16-bit and 32-bit indices as the only
    // formats.
    if (length == 0 || length > (256u << 20) || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32) ||
        (pool != D3DPOOL_DEFAULT && pool != D3DPOOL_MANAGED && pool != D3DPOOL_SYSTEMMEM))
        return D3DERR_INVALIDCALL;
    *buffer = new CIndexBuffer8(this, length, usage, format, pool);
    LogCall([&] { return std::string("CreateIndexBuffer(" + std::to_string(length) + ", usage " + Hex(usage) + ", format " +
        std::to_string(format) + ", pool " + std::to_string(pool) + ")"); });
    return D3D_OK;
}

HRESULT CDevice8::CreateImageSurface(UINT width, UINT height, D3DFORMAT format, IDirect3DSurface8** surface)
{
    if (surface == nullptr)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    // The limit is a fixed 16384 and not the capabilities' texture size, as the surface stays in
    // system memory.
    if (width == 0 || height == 0 || width > 16384 || height > 16384 || !IsTextureFormat(format))
        return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC desc;
    desc.Format = format;
    desc.Type = D3DRTYPE_SURFACE;
    desc.Pool = D3DPOOL_SYSTEMMEM;
    desc.Width = width;
    desc.Height = height;
    *surface = new CSurface8(this, CSurface8::EKind::Image, desc, nullptr, 0);
    LogCall([&] { return std::string("CreateImageSurface(" + std::to_string(width) + "x" + std::to_string(height) + ", format " + Hex(format) + ")"); });
    return D3D_OK;
}

// Copies in two passes: the first checks each rectangle, the second moves the pixels. Every
// rectangle goes through a tightly packed temporary buffer, so that sources and destinations in
// either CPU memory or the backend combine freely without a path for each pairing.
HRESULT CDevice8::CopyRects(IDirect3DSurface8* sourceSurface, const RECT* sourceRects, UINT rectCount,
                            IDirect3DSurface8* destinationSurface, const POINT* destPoints)
{
    if (sourceSurface == nullptr || destinationSurface == nullptr || sourceSurface == destinationSurface)
        return D3DERR_INVALIDCALL;
    auto* source = static_cast<CSurface8*>(sourceSurface);
    auto* destination = static_cast<CSurface8*>(destinationSurface);
    if (source->Device() != this || destination->Device() != this)
        return D3DERR_INVALIDCALL;
    const D3DFORMAT format = source->Desc().Format;
    if (format != destination->Desc().Format || IsDepthFormat(format) || source->IsLocked() || destination->IsLocked())
        return D3DERR_INVALIDCALL;
    const bool blocks = IsBlockFormat(format);
    // Surfaces owned by the backend take no part in block-compressed copies.
    if (blocks && (source->IsBackendOwned() || destination->IsBackendOwned()))
        return D3DERR_INVALIDCALL;
    const RECT whole{0, 0, static_cast<std::int32_t>(source->Desc().Width),
                     static_cast<std::int32_t>(source->Desc().Height)};
    // Without source rectangles rectCount is ignored and one whole-surface copy is made; if
    // destPoints is given, its first point still decides where that copy lands.
    const UINT count = sourceRects != nullptr ? rectCount : 1;
    const SFormatInfo* info = FindFormat(format);
    // Check every rectangle before copying any.
    for (UINT i = 0; i < count; ++i)
    {
        const RECT& r = sourceRects != nullptr ? sourceRects[i] : whole;
        const POINT to = destPoints != nullptr ? destPoints[i] : POINT{r.left, r.top};
        // Empty and inverted rectangles are refused, not skipped. The destination sums are made in
        // 64 bits because a large to.x plus a width could overflow 32 bits and appear to fit.
        if (r.left < 0 || r.top < 0 || r.left >= r.right || r.top >= r.bottom || r.right > whole.right ||
            r.bottom > whole.bottom || to.x < 0 || to.y < 0 ||
            static_cast<std::int64_t>(to.x) + (r.right - r.left) > destination->Desc().Width ||
            static_cast<std::int64_t>(to.y) + (r.bottom - r.top) > destination->Desc().Height)
            return D3DERR_INVALIDCALL;
        // Compressed formats store 4x4 blocks, so corners must lie on multiples of 4. Combining
        // the four values tests them at once: 4, 8, 0 and 6 give 14, whose low two bits are not
        // zero, so the copy is refused.
        if (blocks && (((r.left | r.top | to.x | to.y) & 3) != 0))
            return D3DERR_INVALIDCALL;
    }
    for (UINT i = 0; i < count; ++i)
    {
        const RECT& r = sourceRects != nullptr ? sourceRects[i] : whole;
        const POINT to = destPoints != nullptr ? destPoints[i] : POINT{r.left, r.top};
        const UINT width = static_cast<UINT>(r.right - r.left), height = static_cast<UINT>(r.bottom - r.top);
        const UINT rowBytes = blocks ? RowPitch(format, width) : width * info->bytesPerPixel;
        const UINT rows = RowCount(format, height);
        std::vector<std::uint8_t> pixels(static_cast<size_t>(rowBytes) * rows);
        if (source->IsBackendOwned())
        {
            // Unlike the checks above, a backend failure can come midway; rectangles copied before
            // it stay copied.
            if (!m_backend->ReadSurface(source, r, pixels.data(), rowBytes))
                return D3DERR_INVALIDCALL;
        }
        else
        {
            // Offsets count whole blocks for compressed formats. With 8-byte blocks, left 8 and
            // top 12 start 16 bytes into block row 3.
            const size_t x = blocks ? static_cast<size_t>(r.left / 4) * info->blockBytes
                                    : static_cast<size_t>(r.left) * info->bytesPerPixel;
            const UINT firstRow = blocks ? static_cast<UINT>(r.top) / 4 : static_cast<UINT>(r.top);
            for (UINT row = 0; row < rows; ++row)
                std::memcpy(pixels.data() + static_cast<size_t>(row) * rowBytes,
                            source->Data().data() + static_cast<size_t>(firstRow + row) * source->Pitch() + x, rowBytes);
        }
        if (destination->IsBackendOwned())
        {
            if (!m_backend->WriteSurface(destination, to, pixels.data(), rowBytes, width, height))
                return D3DERR_INVALIDCALL;
        }
        else
        {
            const size_t x = blocks ? static_cast<size_t>(to.x / 4) * info->blockBytes
                                    : static_cast<size_t>(to.x) * info->bytesPerPixel;
            const UINT firstRow = blocks ? static_cast<UINT>(to.y) / 4 : static_cast<UINT>(to.y);
            for (UINT row = 0; row < rows; ++row)
                std::memcpy(destination->Data().data() + static_cast<size_t>(firstRow + row) * destination->Pitch() + x,
                            pixels.data() + static_cast<size_t>(row) * rowBytes, rowBytes);
            // A write straight into the surface's memory bypasses locking, so the changed area has
            // to be reported here.
            destination->AddDirty(RECT{to.x, to.y, to.x + static_cast<std::int32_t>(width),
                                       to.y + static_cast<std::int32_t>(height)});
        }
    }
    LogCall([&] { return std::string("CopyRects(surface " + std::to_string(source->GetId()) + " -> surface " + std::to_string(destination->GetId()) +
        ", " + std::to_string(count) + " rectangles)"); });
    return D3D_OK;
}

HRESULT CDevice8::SetRenderTarget(IDirect3DSurface8* renderTarget, IDirect3DSurface8* depthStencil)
{
    // The two null arguments differ: a null target keeps the current one, while a null depth
    // surface removes the depth buffer.
    CSurface8* target = renderTarget != nullptr ? static_cast<CSurface8*>(renderTarget) : m_state.renderTarget;
    auto* depth = static_cast<CSurface8*>(depthStencil);
    if (target->Device() != this || (depth != nullptr && depth->Device() != this))
        return D3DERR_INVALIDCALL;
    // Drawing is possible into the back buffer or into a texture level that the backend owns;
    // image surfaces and ordinary texture levels are refused.
    const bool colourTarget = target->GetKind() == CSurface8::EKind::BackBuffer ||
                              (target->GetKind() == CSurface8::EKind::TextureLevel && target->IsBackendOwned());
    if (!colourTarget)
        return D3DERR_INVALIDCALL;
    // The depth surface may be larger than the target but not smaller in either direction.
    if (depth != nullptr && (depth->GetKind() != CSurface8::EKind::DepthStencil ||
                             depth->Desc().Width < target->Desc().Width || depth->Desc().Height < target->Desc().Height))
        return D3DERR_INVALIDCALL;
    m_state.renderTarget = target;
    m_state.depthStencil = depth;
    // Changing the target resets the viewport to all of it, since the old one might reach past a
    // smaller surface. A viewport of the program's own must be set after this call.
    m_state.viewport = D3DVIEWPORT8{0, 0, target->Desc().Width, target->Desc().Height, 0.0f, 1.0f};
    ++m_state.version;
    LogCall([&] { return std::string("SetRenderTarget(surface " + std::to_string(target->GetId()) + ", depth " +
        (depth != nullptr ? std::to_string(depth->GetId()) : std::string("none")) + ")"); });
    return D3D_OK;
}

HRESULT CDevice8::GetRenderTarget(IDirect3DSurface8** renderTarget)
{
    if (renderTarget == nullptr)
        return D3DERR_INVALIDCALL;
    // The state itself holds no reference, so the one added here belongs to the caller alone.
    m_state.renderTarget->AddRef();
    *renderTarget = m_state.renderTarget;
    return D3D_OK;
}

HRESULT CDevice8::GetDepthStencilSurface(IDirect3DSurface8** depthStencil)
{
    if (depthStencil == nullptr)
        return D3DERR_INVALIDCALL;
    *depthStencil = nullptr;
    // Having no depth buffer is reported as D3DERR_NOTFOUND, with the caller's pointer already set
    // to null.
    if (m_state.depthStencil == nullptr)
        return D3DERR_NOTFOUND;
    m_state.depthStencil->AddRef();
    *depthStencil = m_state.depthStencil;
    return D3D_OK;
}

// ---------------------------------------------------------------- frame

HRESULT CDevice8::BeginScene()
{
    // Scenes do not nest. Draws are accepted only between BeginScene and EndScene, whereas Clear
    // and Present do not look at the flag.
    if (m_inScene)
        return D3DERR_INVALIDCALL;
    m_inScene = true;
    LogCall([&] { return std::string("BeginScene"); });
    return D3D_OK;
}

HRESULT CDevice8::EndScene()
{
    if (!m_inScene)
        return D3DERR_INVALIDCALL;
    m_inScene = false;
    LogCall([&] { return std::string("EndScene"); });
    return D3D_OK;
}

HRESULT CDevice8::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil)
{
    if ((count != 0 && rects == nullptr) || (flags & ~(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) != 0)
        return D3DERR_INVALIDCALL;
    // Asking for depth or stencil without a depth surface fails the whole call, colour included.
    // It also has to come before the next test, which reads the surface's format.
    if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && m_state.depthStencil == nullptr)
        return D3DERR_INVALIDCALL;
    if ((flags & D3DCLEAR_STENCIL) && m_state.depthStencil->Desc().Format != D3DFMT_D24S8)
        return D3DERR_INVALIDCALL;
    LogCall([&] {
        char text[96];
        std::snprintf(text, sizeof(text), "Clear(%u rects, flags %u, colour 0x%08x, z %g, stencil %u)", count, flags,
                      color, static_cast<double>(z), stencil);
        return std::string(text);
    });
    // A device that is lost or waiting for a Reset reports success and draws nothing. The program
    // learns of the state from Present or TestCooperativeLevel.
    if (m_deviceState != D3D8DeviceState::Operational)
        return D3D_OK;
    if (m_recorder && !m_recorder->IsDone())
        m_recorder->Clear(m_state, count, rects, flags, color);
    m_backend->Clear(m_state, count, rects, flags, color, z, stencil);
    return D3D_OK;
}

// ---------------------------------------------------------------- states

HRESULT CDevice8::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix)
{
    if (matrix == nullptr)
        return D3DERR_INVALIDCALL;
    // World, view, projection and the eight texture matrices are the only transforms kept; an
    // unknown state changes nothing and is refused.
    if (state == D3DTS_WORLD)
        Change(m_state.world, *matrix);
    else if (state == D3DTS_VIEW)
        Change(m_state.view, *matrix);
    else if (state == D3DTS_PROJECTION)
        Change(m_state.projection, *matrix);
    else if (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7)
        Change(m_state.textureMatrices[state - D3DTS_TEXTURE0], *matrix);
    else
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

HRESULT CDevice8::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix)
{
    if (matrix == nullptr)
        return D3DERR_INVALIDCALL;
    if (state == D3DTS_WORLD)
        *matrix = m_state.world;
    else if (state == D3DTS_VIEW)
        *matrix = m_state.view;
    else if (state == D3DTS_PROJECTION)
        *matrix = m_state.projection;
    else if (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7)
        *matrix = m_state.textureMatrices[state - D3DTS_TEXTURE0];
    else
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

HRESULT CDevice8::SetViewport(const D3DVIEWPORT8* viewport)
{
    if (viewport == nullptr)
        return D3DERR_INVALIDCALL;
    const D3DSURFACE_DESC& target = m_state.renderTarget->Desc();
    // The sums are 64-bit so that a huge X cannot wrap round and pass. On a target 800 wide, X 700
    // with Width 200 reaches 900 and is refused. The depth range must lie within 0 to 1 and not be
    // reversed.
    if (viewport->Width == 0 || viewport->Height == 0 ||
        static_cast<std::uint64_t>(viewport->X) + viewport->Width > target.Width ||
        static_cast<std::uint64_t>(viewport->Y) + viewport->Height > target.Height || viewport->MinZ < 0.0f ||
        viewport->MaxZ > 1.0f || viewport->MinZ > viewport->MaxZ)
        return D3DERR_INVALIDCALL;
    Change(m_state.viewport, *viewport);
    LogCall([&] { return std::string("SetViewport(" + std::to_string(viewport->X) + ", " + std::to_string(viewport->Y) + ", " +
        std::to_string(viewport->Width) + ", " + std::to_string(viewport->Height) + ")"); });
    return D3D_OK;
}

HRESULT CDevice8::GetViewport(D3DVIEWPORT8* viewport)
{
    if (viewport == nullptr)
        return D3DERR_INVALIDCALL;
    *viewport = m_state.viewport;
    return D3D_OK;
}

HRESULT CDevice8::SetMaterial(const D3DMATERIAL8* material)
{
    if (material == nullptr)
        return D3DERR_INVALIDCALL;
    m_state.material = *material;
    // Written directly into the state, so both counters are raised here, even when the new
    // material equals the old one.
    ++m_state.lightingVersion;
    ++m_state.version;
    return D3D_OK;
}

HRESULT CDevice8::GetMaterial(D3DMATERIAL8* material)
{
    if (material == nullptr)
        return D3DERR_INVALIDCALL;
    *material = m_state.material;
    return D3D_OK;
}

HRESULT CDevice8::SetLight(DWORD index, const D3DLIGHT8* light)
{
    if (light == nullptr || light->Type < D3DLIGHT_POINT || light->Type > D3DLIGHT_DIRECTIONAL)
        return D3DERR_INVALIDCALL;
    // Indexing creates the slot if there is none yet. For an existing light only the description
    // is replaced; whether it is enabled stays as it was.
    m_state.lights[index].light = *light;
    ++m_state.lightingVersion;
    ++m_state.version;
    return D3D_OK;
}

HRESULT CDevice8::GetLight(DWORD index, D3DLIGHT8* light)
{
    // Uses find rather than indexing, so that asking about an unset light does not create it.
    const auto found = m_state.lights.find(index);
    if (light == nullptr || found == m_state.lights.end())
        return D3DERR_INVALIDCALL;
    *light = found->second.light;
    return D3D_OK;
}

HRESULT CDevice8::LightEnable(DWORD index, BOOL enable)
{
    auto found = m_state.lights.find(index);
    if (found == m_state.lights.end())
    {
        // An unset light is made as a white directional light along +z.
        SLightSlot slot;
        slot.light.Type = D3DLIGHT_DIRECTIONAL;
        slot.light.Diffuse = D3DCOLORVALUE{1.0f, 1.0f, 1.0f, 0.0f};
        slot.light.Direction = D3DVECTOR{0.0f, 0.0f, 1.0f};
        found = m_state.lights.emplace(index, slot).first;
    }
    // Disabling an unset light also creates its slot, so GetLight and GetLightEnable succeed for
    // that index afterwards.
    found->second.enabled = enable != 0;
    ++m_state.lightingVersion;
    ++m_state.version;
    return D3D_OK;
}

HRESULT CDevice8::GetLightEnable(DWORD index, BOOL* enable)
{
    const auto found = m_state.lights.find(index);
    if (enable == nullptr || found == m_state.lights.end())
        return D3DERR_INVALIDCALL;
    *enable = found->second.enabled ? 1 : 0;
    return D3D_OK;
}

HRESULT CDevice8::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    // Only the state's number is checked; the value is stored as given.
    if (state >= kD3DRenderStateCount)
        return D3DERR_INVALIDCALL;
    Change(m_state.renderStates[state], value);
    LogCall([&] { return std::string("SetRenderState(" + std::to_string(state) + ", " + std::to_string(value) + ")"); });
    return D3D_OK;
}

HRESULT CDevice8::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value)
{
    if (state >= kD3DRenderStateCount || value == nullptr)
        return D3DERR_INVALIDCALL;
    *value = m_state.renderStates[state];
    return D3D_OK;
}

HRESULT CDevice8::SetTexture(DWORD stage, IDirect3DBaseTexture8* texture)
{
    if (stage >= kD3DMaxTextureStages)
        return D3DERR_INVALIDCALL;
    auto* impl = static_cast<CTexture8*>(static_cast<IDirect3DTexture8*>(texture));
    // System-memory textures serve as copy sources and cannot be bound for drawing; a texture of
    // another device is refused too.
    if (impl != nullptr && (impl->Pool() == D3DPOOL_SYSTEMMEM || impl->Device() != this))
        return D3DERR_INVALIDCALL;
    // No reference is taken, so binding does not keep a texture alive; OnTextureDestroyed clears
    // the stage when it goes.
    Change(m_state.textures[stage], impl);
    LogCall([&] { return std::string("SetTexture(" + std::to_string(stage) + ", " + (impl ? "texture " + std::to_string(impl->GetId()) : "none") + ")"); });
    return D3D_OK;
}

HRESULT CDevice8::GetTexture(DWORD stage, IDirect3DBaseTexture8** texture)
{
    if (stage >= kD3DMaxTextureStages || texture == nullptr)
        return D3DERR_INVALIDCALL;
    *texture = m_state.textures[stage];
    // An empty stage is a success with a null result; otherwise the caller owns a reference to
    // release.
    if (*texture != nullptr)
        (*texture)->AddRef();
    return D3D_OK;
}

HRESULT CDevice8::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    // Stage state numbers start at 1, so 0 is refused along with those past the end.
    if (stage >= kD3DMaxTextureStages || type >= kD3DTextureStageStateCount || type == 0)
        return D3DERR_INVALIDCALL;
    Change(m_state.stageStates[stage][type], value);
    LogCall([&] { return std::string("SetTextureStageState(" + std::to_string(stage) + ", " + std::to_string(type) + ", " + std::to_string(value) +
        ")"); });
    return D3D_OK;
}

HRESULT CDevice8::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value)
{
    if (stage >= kD3DMaxTextureStages || type >= kD3DTextureStageStateCount || value == nullptr)
        return D3DERR_INVALIDCALL;
    *value = m_state.stageStates[stage][type];
    return D3D_OK;
}

HRESULT CDevice8::SetVertexShader(DWORD handle)
{
    // The stride doubles as the validity test. A handle of 0 is refused as well, because it names
    // no position format, so a format once set can be replaced but not cleared before a Reset.
    const UINT stride = FvfStride(handle);
    if (stride == 0)
        return D3DERR_INVALIDCALL; // programmable vertex shaders are not available
    Change(m_state.fvf, handle);
    // Kept beside the code so that ValidateDraw can compare it with the stream's stride without
    // adding it up for every draw.
    m_state.fvfStride = stride;
    LogCall([&] { return std::string("SetVertexShader(" + Hex(handle) + ")"); });
    return D3D_OK;
}

HRESULT CDevice8::GetVertexShader(DWORD* handle)
{
    if (handle == nullptr)
        return D3DERR_INVALIDCALL;
    *handle = m_state.fvf;
    return D3D_OK;
}

HRESULT CDevice8::SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride)
{
    if (stream != 0)
        return D3DERR_INVALIDCALL;
    auto* impl = static_cast<CVertexBuffer8*>(buffer);
    // A buffer needs a stride above 0, while unbinding with null accepts any. Whether the stride
    // suits the vertex format is left to ValidateDraw, so the two may be set in either order.
    if (impl != nullptr && (stride == 0 || impl->Device() != this))
        return D3DERR_INVALIDCALL;
    Change(m_state.stream, impl);
    Change(m_state.stride, stride);
    LogCall([&] { return std::string("SetStreamSource(0, " + (impl ? "buffer " + std::to_string(impl->GetId()) : std::string("none")) + ", " +
        std::to_string(stride) + ")"); });
    return D3D_OK;
}

HRESULT CDevice8::SetIndices(IDirect3DIndexBuffer8* buffer, UINT baseVertexIndex)
{
    if (buffer != nullptr && static_cast<CIndexBuffer8*>(buffer)->Device() != this)
        return D3DERR_INVALIDCALL;
    Change(m_state.indices, static_cast<CIndexBuffer8*>(buffer));
    // Not a change of the version: a sprite queue's runs differ only where they start.
    m_state.baseVertex = baseVertexIndex;
    LogCall([&] { return std::string("SetIndices(" + (buffer ? "buffer " + std::to_string(m_state.indices->GetId()) : std::string("none")) +
        ", base " + std::to_string(baseVertexIndex) + ")"); });
    return D3D_OK;
}

// ---------------------------------------------------------------- draws

HRESULT CDevice8::ValidateDraw(D3DPRIMITIVETYPE type, UINT primitiveCount) const
{
    // Holds the checks shared by both kinds of draw. An unknown primitive type is caught through
    // its vertex count of 0.
    if (!m_inScene || primitiveCount == 0 || VertexCountOf(type, primitiveCount) == 0 ||
        primitiveCount > m_caps.MaxPrimitiveCount)
        return D3DERR_INVALIDCALL;
    // The stride may exceed the format's size, leaving unused bytes between vertices, but may not
    // be smaller. Since a format that has been set is never 0 bytes long, the stride is above 0
    // once this passes, and DrawIndexedPrimitive relies on that when it divides by it.
    if (m_state.stream == nullptr || m_state.stream->IsLocked() || m_state.fvf == 0 ||
        m_state.stride < m_state.fvfStride)
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

HRESULT CDevice8::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount)
{
    HRESULT result = ValidateDraw(type, primitiveCount);
    if (FAILED(result))
        return result;
    // The end is computed in 64 bits to avoid wrapping. Starting at vertex 100, 10 listed
    // triangles end at 130; with a stride of 32 the buffer must hold at least 4160 bytes.
    const std::uint64_t end = static_cast<std::uint64_t>(startVertex) + VertexCountOf(type, primitiveCount);
    if (end * m_state.stride > m_state.stream->Data().size())
        return D3DERR_INVALIDCALL;
    LogCall([&] { return std::string("DrawPrimitive(" + std::to_string(type) + ", " + std::to_string(startVertex) + ", " +
        std::to_string(primitiveCount) + ")"); });
    // Comes after validation and logging, so a wrong call fails the same way whether or not the
    // device is lost.
    if (m_deviceState != D3D8DeviceState::Operational)
        return D3D_OK;
    SDrawCall call;
    call.type = type;
    call.primitiveCount = primitiveCount;
    call.startVertex = startVertex;
    // The recorder sees the same state and call as the backend, and sees them first.
    if (m_recorder && !m_recorder->IsDone())
        m_recorder->Draw(m_state, call);
    m_backend->Draw(m_state, call);
    return D3D_OK;
}

HRESULT CDevice8::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT vertexCount, UINT startIndex,
                                       UINT primitiveCount)
{
    HRESULT result = ValidateDraw(type, primitiveCount);
    if (FAILED(result))
        return result;
    CIndexBuffer8* indices = m_state.indices;
    if (indices == nullptr || indices->IsLocked())
        return D3DERR_INVALIDCALL;
    const UINT indexCount = VertexCountOf(type, primitiveCount);
    const UINT size = indices->IndexSize();
    // Checks the index buffer before MaxIndex reads from it. Two listed triangles from index 6
    // with 2-byte indices need (6 + 6) * 2 = 24 bytes.
    if ((static_cast<std::uint64_t>(startIndex) + indexCount) * size > indices->Data().size())
        return D3DERR_INVALIDCALL;
    // Every index, moved by the base vertex, must name a vertex of the stream.
    const std::uint64_t vertices = m_state.stream->Data().size() / m_state.stride;
    // Uses the largest index really present in the range, not the caller's minIndex and
    // vertexCount, which are only passed on. With 100 vertices, a largest index of 95 and a base
    // of 10 give 105 and the draw is refused.
    if (static_cast<std::uint64_t>(m_state.indices->MaxIndex(startIndex, indexCount)) + m_state.baseVertex >= vertices)
        return D3DERR_INVALIDCALL;
    LogCall([&] { return std::string("DrawIndexedPrimitive(" + std::to_string(type) + ", " + std::to_string(minIndex) + ", " +
        std::to_string(vertexCount) + ", " + std::to_string(startIndex) + ", " + std::to_string(primitiveCount) +
        ", base " + std::to_string(m_state.baseVertex) + ")"); });
    if (m_deviceState != D3D8DeviceState::Operational)
        return D3D_OK;
    SDrawCall call;
    call.type = type;
    call.primitiveCount = primitiveCount;
    call.indexed = true;
    // Set for indexed draws alone; startVertex keeps its default, and the base vertex reaches the
    // backend through the state.
    call.minIndex = minIndex;
    call.vertexCount = vertexCount;
    call.startIndex = startIndex;
    if (m_recorder && !m_recorder->IsDone())
        m_recorder->Draw(m_state, call);
    m_backend->Draw(m_state, call);
    return D3D_OK;
}

// ---------------------------------------------------------------- read-back

bool CDevice8::ReadPixels(CSurface8* surface, const RECT& rect, std::vector<D3DCOLOR>& out)
{
    const D3DSURFACE_DESC& desc = surface->Desc();
    // Refuses empty rectangles and those reaching outside the surface; nothing is clipped.
    if (rect.left < 0 || rect.top < 0 || rect.left >= rect.right || rect.top >= rect.bottom ||
        rect.right > static_cast<std::int32_t>(desc.Width) || rect.bottom > static_cast<std::int32_t>(desc.Height))
        return false;
    const UINT width = static_cast<UINT>(rect.right - rect.left), height = static_cast<UINT>(rect.bottom - rect.top);
    // Sized and zeroed before the format is known to be readable, so after a false result the
    // contents mean nothing and the caller must go by the return value.
    out.assign(static_cast<size_t>(width) * height, 0);
    const SFormatInfo* info = FindFormat(desc.Format);
    if (info == nullptr || info->depth)
        return false;
    if (info->blockBytes != 0)
    {
        if (surface->IsBackendOwned())
            return false;
        for (UINT y = 0; y < height; ++y)
        {
            for (UINT x = 0; x < width; ++x)
            {
                // Finds the 4x4 block holding the pixel and then the texel inside it: pixel (5, 6)
                // lies in block column 1, row 1, at texel 2 * 4 + 1 = 9. The whole block is
                // decoded again for each pixel, which keeps unaligned rectangles simple but is
                // slow for large ones.
                const UINT px = static_cast<UINT>(rect.left) + x, py = static_cast<UINT>(rect.top) + y;
                D3DCOLOR block[16];
                DecodeBlock(desc.Format,
                            surface->Data().data() + static_cast<size_t>(py / 4) * surface->Pitch() +
                                static_cast<size_t>(px / 4) * info->blockBytes,
                            block);
                out[static_cast<size_t>(y) * width + x] = block[(py % 4) * 4 + (px % 4)];
            }
        }
        return true;
    }
    // Rows are packed without padding here, unlike the surface's own pitch, so both sources below
    // fill the buffer in one layout.
    const UINT pitch = width * info->bytesPerPixel;
    std::vector<std::uint8_t> pixels(static_cast<size_t>(pitch) * height);
    if (surface->IsBackendOwned())
    {
        if (!m_backend->ReadSurface(surface, rect, pixels.data(), pitch))
            return false;
    }
    else
    {
        for (UINT y = 0; y < height; ++y)
            std::memcpy(pixels.data() + static_cast<size_t>(y) * pitch,
                        surface->Data().data() + static_cast<size_t>(rect.top + y) * surface->Pitch() +
                            static_cast<size_t>(rect.left) * info->bytesPerPixel,
                        pitch);
    }
    // Conversion to 0xAARRGGBB is done last, from the packed copy, and so is the same for backend
    // and CPU surfaces.
    for (UINT y = 0; y < height; ++y)
        for (UINT x = 0; x < width; ++x)
            ReadPixel(desc.Format, pixels.data() + static_cast<size_t>(y) * pitch + x * info->bytesPerPixel,
                      &out[static_cast<size_t>(y) * width + x]);
    return true;
}

} // namespace Platform::D3D8Impl
