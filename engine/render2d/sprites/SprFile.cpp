// Loaded sprite files: engine bitmaps and their textures, engine sprites and their instances.
#include "engine/render2d/sprites/SprFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <new>

#include "engine/core/base/Exception.h"
#include "engine/core/io/File.h"
#include "engine/core/io/Log.h"
#include "engine/core/io/ObjectManager.h"
#include "engine/graphics/Graphics.h"
#include "engine/image/ImageDecoder.h"
#include "engine/render2d/sprites/SprFileFormat.h"
#include "engine/render2d/sprites/TexturePacker.h"

namespace Engine::Graphics::SprFile {

namespace {

// Runs the life of a loaded sprite file: decoded pixels move into device bitmaps, textures are
// made from those, and sprites hand out drawing instances built in a pool. CreateTextures and
// ReloadFileBitmaps walk the bitmaps in index order, decoding where needed and then updating or
// refreshing each texture. Each bitmap's needed flag and the flags of the sprites that use it
// decide whether it has a texture and keeps its pixels. Bitmaps and sprites reach the shared
// texture holder and instance pool through a plain pointer to their file, so the file must outlive
// them.
constexpr size_t kInstancesPerChunk = 16;

bool BitmapHasPixels(const ref_ptr<CBitmap>& bitmap) { return bitmap && bitmap->GetPixels(); }

} // namespace

// ---- Bitmap ----

CSprBitmap::CSprBitmap(SprSDK::CSprSpriteLib* library, CSprFile* file)
    : AnimSDK::CAnimBitmap(library), deviceBitmap(new CBitmap), m_file(file)
{
}

// Only the bitmap's own references are dropped here; the file's destructor calls ReleaseAll on the
// texture holder once the library is gone.
CSprBitmap::~CSprBitmap()
{
    deviceBitmap.Reset();
    texture.Reset();
}

// A call without freshly decoded pixels empties the device bitmap, so call this once per decode.
void CSprBitmap::MovePixelsToDevice() { deviceBitmap->TakePixels(width, height, pixels, pixelFormat); }

bool CSprBitmap::HasLiveTexture() const { return GetLiveTexture(texture) != nullptr; }

// Walks every sprite, frame and piece of the library on each call, stopping within a sprite at the
// first piece that uses this bitmap. The release flags are combined with AND and the option flags
// with OR: two users with releasePixels true and false give allRelease false, so one sprite is
// enough to keep the pixels.
void CSprBitmap::GetUserFlags(bool& allRelease, bool& anyOption) const
{
    allRelease = true;
    anyOption = false;
    for (const SprSDK::CSprSprite* sprite : m_file->GetLibrary().GetSprites())
    {
        bool uses = false;
        for (const SprSDK::CSprFrame& frame : sprite->frames)
        {
            for (const SprSDK::CSprFramePiece& piece : frame.pieces)
                if (piece.bitmap == this)
                {
                    uses = true;
                    break;
                }
            if (uses)
                break;
        }
        if (!uses)
            continue;
        allRelease = allRelease && sprite->releasePixels;
        anyOption = anyOption || sprite->textureOption;
    }
}

bool CSprBitmap::UpdateTexture()
{
    // An unneeded bitmap counts as success, so CreateTextures does not report a failure for it.
    // The reset also clears a handle whose texture is no longer alive.
    if (!needed)
    {
        if (HasLiveTexture())
            m_file->GetTextureHolder().ReleaseTexture(texture);
        texture.Reset();
        return true;
    }
    // A live texture is left as it is; pixels decoded since it was made do not reach it from here.
    if (HasLiveTexture())
        return true;
    bool allRelease = true;
    bool anyOption = false;
    GetUserFlags(allRelease, anyOption);
    const AnimSDK::CCompressionProfile* p = profile;
    // Without a profile the values 8, 1 and 0 apply, the same as the defaults of
    // CCompressionProfile.
    m_file->GetTextureHolder().CreateTexture(texture, deviceBitmap, anyOption, nullptr, allRelease,
                                             p ? p->alphaBits : 8, p ? p->colorDitherMode : 1,
                                             p ? p->alphaDitherMode : 0);
    return HasLiveTexture();
}

// Must run after the device bitmap has its pixels again, which is why ReloadFileBitmaps decodes
// first. With no live texture the upload is skipped, but the pixels are still freed when all users
// allow it.
void CSprBitmap::RefreshTexture()
{
    if (CTextureHandle* handle = GetLiveTexture(texture))
        if (CHardwareTexture* hardware = handle->GetTexture().Get())
        {
            hardware->RestoreDeviceResources();
            // A texture whose upload waits for its first bind still needs the pixels.
            if (hardware->IsUploadDeferred())
                return;
        }
    bool allRelease = true;
    bool anyOption = false;
    GetUserFlags(allRelease, anyOption);
    if (allRelease)
        deviceBitmap->FreePixels();
}

void DecodeIntoDevice(CSprBitmap& bitmap, CAbstractFile& stream)
{
    bitmap.LoadImageFromSprFile(stream);
    bitmap.MovePixelsToDevice();
}

// ---- Sprite ----

CAnimSprite::CAnimSprite(SprSDK::CSprSpriteLib* library, CSprFile* file)
    : SprSDK::CSprSprite(library), m_file(file)
{
}

// The pointer is kept in a local because DetachInstance clears cachedInstance when it is called
// for this instance. The file's pool must still exist here, since FreeInstance puts the block back
// into it.
CAnimSprite::~CAnimSprite()
{
    if (CAnimSpriteInstance* instance = cachedInstance)
    {
        instance->Release();
        cachedInstance = nullptr;
        m_file->FreeInstance(instance);
    }
}

CAnimSpriteInstance* CAnimSprite::CreateInstance(CSprFile* owner, CAnimSprite* sprite)
{
    // The pool's blocks are exactly sizeof(CAnimSpriteInstance) as set in the file's constructor,
    // so a larger derived type would not fit.
    void* block = owner->GetInstancePool().Take();
    // An exception here leaves the block taken; it goes with the file's pool.
    return new (block) CAnimSpriteInstance(ref_ptr<CReferenced>(owner), sprite, owner->GetDevice());
}

// The time becomes a running frame number n, which is split into completed passes q and a position
// r within the pass. With 4 frames at 10 per second, t = 0.65 gives n = 6, q = 1, r = 2: frame 2
// when looping, or frame 1 on the way back when ping-pong is set. With a loopCount of 1 and no
// ping-pong the result is -1, as one pass is over.
int32_t CAnimSprite::GetFrameAtTime(double t, int32_t count, const SprSDK::CSprAnimTiming& timing)
{
    // A single frame is shown for good: loopCount is not consulted, so such an animation never
    // returns -1.
    if (count <= 1)
        return count == 0 ? -1 : 0;
    const long double frames = static_cast<long double>(timing.framesPerSecond) * static_cast<long double>(t);
    // Truncated toward zero into 64 bits; the low 32 bits count, as an unsigned number. Out of
    // the 64-bit range (or not a number) counts as 0 rather than being undefined.
    const int64_t wide = (frames > -9.2e18L && frames < 9.2e18L) ? static_cast<int64_t>(frames) : 0;
    // Negative times wrap: -1.5 frames truncate to -1, which becomes 4294967295, and with 4 frames
    // that gives r = 3, the last frame.
    const uint32_t n = static_cast<uint32_t>(static_cast<uint64_t>(wide));
    const uint32_t frameCount = uint32_t(count);
    uint32_t q = n / frameCount;
    const uint32_t r = n % frameCount;
    bool forward = true;
    // Odd passes run backward. Halving q makes one loop a full trip there and back, so loopCount
    // counts round trips. The end frames show twice in a row: with 4 frames, n = 3 and n = 4 both
    // give frame 3.
    if (timing.pingPong)
    {
        forward = (q % 2) == 0;
        q /= 2;
    }
    if (timing.loopCount != 0 && q >= timing.loopCount)
        return -1;
    int32_t result = int32_t(r);
    if (timing.pingPong && !forward)
        result = count - 1 - result;
    // Applied after the ping-pong flip, so on a backward pass the two flips cancel and the result
    // is r again.
    if (timing.reverse)
        result = count - 1 - result;
    return result;
}

// Only flags change here; textures follow at the next UpdateTexture. Bitmaps can be shared between
// sprites, so the last call wins: clear the unwanted sprites first, then set the wanted ones.
void CAnimSprite::SetBitmapsNeeded(bool isNeeded)
{
    for (const SprSDK::CSprFrame& frame : frames)
        for (const SprSDK::CSprFramePiece& piece : frame.pieces)
            if (piece.bitmap)
                static_cast<CSprBitmap*>(piece.bitmap)->needed = isNeeded;
}

// The result points into the frame's vector and is valid only until that vector changes. Callers
// must handle null for an index out of range.
const SprSDK::CSprFramePiece* CAnimSprite::FindPiece(int32_t frame, int32_t piece) const
{
    if (frame < 0 || size_t(frame) >= frames.size())
        return nullptr;
    const Engine::CPooledVector<SprSDK::CSprFramePiece>& pieces = frames[size_t(frame)].pieces;
    if (piece < 0 || size_t(piece) >= pieces.size())
        return nullptr;
    return &pieces[size_t(piece)];
}

int32_t CAnimSprite::GetFrameWidth(int32_t frame) const
{
    return frame >= 0 && size_t(frame) < frames.size() ? frames[size_t(frame)].width : 0;
}

int32_t CAnimSprite::GetFrameHeight(int32_t frame) const
{
    return frame >= 0 && size_t(frame) < frames.size() ? frames[size_t(frame)].height : 0;
}

int32_t CAnimSprite::GetPieceCount(int32_t frame) const
{
    return frame >= 0 && size_t(frame) < frames.size() ? int32_t(frames[size_t(frame)].pieces.size()) : 0;
}

// A missing piece gives a default-constructed SSpritePiece, and a piece without a bitmap gives a
// bitmap size of 0. Of the texture coordinates only the left and top are passed on.
SSpritePiece CAnimSprite::GetPiece(int32_t frame, int32_t piece) const
{
    SSpritePiece out;
    const SprSDK::CSprFramePiece* p = FindPiece(frame, piece);
    if (!p)
        return out;
    out.left = p->left;
    out.top = p->top;
    out.right = p->right;
    out.bottom = p->bottom;
    out.x = p->x;
    out.y = p->y;
    out.bitmapWidth = p->bitmap ? p->bitmap->width : 0;
    out.bitmapHeight = p->bitmap ? p->bitmap->height : 0;
    float right = 0.0f;
    float bottom = 0.0f;
    p->GetTexCoords(out.u, out.v, right, bottom);
    return out;
}

// An instance is either the cached one, in the file's owned list, or in neither; the last case is
// harmless because ForgetInstance ignores what it does not find.
void CAnimSprite::DetachInstance(CAnimSpriteInstance* instance)
{
    if (cachedInstance == instance)
        cachedInstance = nullptr;
    else
        m_file->ForgetInstance(instance);
}

bool CAnimSprite::IsPiecePlaced(int32_t frame, int32_t piece) const
{
    const SprSDK::CSprFramePiece* p = FindPiece(frame, piece);
    return p && p->placed;
}

int32_t CAnimSprite::GetPieceBitmapIndex(int32_t frame, int32_t piece) const
{
    if (frame < 0 || size_t(frame) >= frames.size())
        return -1;
    return frames[size_t(frame)].GetPieceBitmapIndex(piece);
}

// The handle may be null even for a valid index, as UpdateTexture clears it on unneeded bitmaps.
ref_ptr<CTextureHandle> CAnimSprite::GetBitmapTexture(int32_t index) const
{
    const CSprBitmap* bitmap = m_file->GetBitmap(index);
    return bitmap ? bitmap->texture : ref_ptr<CTextureHandle>();
}

// ---- Library ----

AnimSDK::CAnimBitmap* CSprLib::CreateBitmap() { return new CSprBitmap(this, m_file); }

SprSDK::CSprSprite* CSprLib::CreateSprite() { return new CAnimSprite(this, m_file); }

// ---- File ----

CSprFile::CSprFile(const CString& name, CGraphics* device)
    : m_name(NormalizeFileName(name)), m_library(std::make_unique<CSprLib>(this)), m_device(device),
      m_textures(device), m_instancePool(sizeof(CAnimSpriteInstance), kInstancesPerChunk)
{
}

// The order of the steps matters: instances go before the sprites they draw, and both go before
// the pool that holds the instances' memory.
CSprFile::~CSprFile()
{
    // Owned instances: the list is emptied first, so that releasing them finds nothing to
    // detach from it.
    std::vector<CAnimSpriteInstance*> owned;
    owned.swap(m_instances);
    for (CAnimSpriteInstance* instance : owned)
    {
        instance->Release();
        FreeInstance(instance);
    }
    m_heldReferences.clear();
    // Done by hand because members are destroyed in reverse order of declaration, which would take
    // the pool away before the library.
    m_library.reset(); // sprites return their cached instances to the pool here
    m_instancePool.FreeAll();
    m_textures.ReleaseAll();
}

void CSprFile::Load(CArchive& ar, SprSDK::CSprSpriteLib& library) { LoadSprFile(ar, library); }

// Returns null for an index out of range; the loops over GetBitmapCount dereference the result
// without a check because their indexes are in range.
CSprBitmap* CSprFile::GetBitmap(int32_t index) const
{
    const std::vector<AnimSDK::CAnimBitmap*>& bitmaps = m_library->GetBitmaps();
    if (index < 0 || size_t(index) >= bitmaps.size())
        return nullptr;
    return static_cast<CSprBitmap*>(bitmaps[size_t(index)]);
}

bool CSprFile::CreateTextures(CArchive& ar)
{
    CLog& log = CLog::Get();
    log.BeginSection("CSprFile::CreateTextures(...)");
    log.WriteLine("File : %s", m_name.c_str());
    bool allCreated = true;
    // The catch only closes the log section and passes the exception on; bitmaps handled before it
    // keep their textures.
    try
    {
        for (int32_t i = 0, n = GetBitmapCount(); i < n; ++i)
        {
            CSprBitmap& bitmap = *GetBitmap(i);
            bitmap.deviceBitmap->FreePixels();
            if (bitmap.needed)
                DecodeIntoDevice(bitmap, *ar.GetStream());
            if (!bitmap.UpdateTexture())
                allCreated = false;
        }
    }
    catch (...)
    {
        log.EndSection();
        throw;
    }
    log.EndSection();
    return allCreated;
}

// The callback runs before each bitmap, including those that need no decoding. It gets firstIndex
// plus the bitmap's index, so a caller can number several files in one run: with firstIndex 10 the
// third bitmap reports 12.
void CSprFile::ReloadFileBitmaps(ReloadProgressCallback callback, void* data, int32_t firstIndex)
{
    CFile file;
    if (!file.Open(m_name))
        throw CException("Unable to open .spr file '%s'", m_name.c_str());
    for (int32_t i = 0, n = GetBitmapCount(); i < n; ++i)
    {
        if (callback)
            callback(data, firstIndex + i);
        CSprBitmap& bitmap = *GetBitmap(i);
        // Bitmaps that kept their pixels are uploaded from memory. Bitmaps made by AddLocalBitmap
        // depend on this, since their pictures are not in the sprite file.
        if (!BitmapHasPixels(bitmap.deviceBitmap) && bitmap.needed)
            DecodeIntoDevice(bitmap, file);
        bitmap.RefreshTexture();
    }
    file.Close();
}

void CSprFile::ConvertBitmaps(bool convert)
{
    if (!convert)
        return;
    for (int32_t i = 0, n = GetBitmapCount(); i < n; ++i)
        GetBitmap(i)->MovePixelsToDevice();
}

namespace {

// A local bitmap's path names a file inside the working folder: relative, and without a
// ".." element that would climb out of it. '\\' separators count as '/'.
bool IsLocalBitmapPathAllowed(const CString& path, std::string& normalised)
{
    // Copied by length so that an embedded null character is found here; fopen would stop reading
    // the name at it.
    normalised.assign(path.c_str(), size_t(path.GetLength()));
    if (normalised.empty() || normalised.find('\0') != std::string::npos)
        return false;
    for (char& c : normalised)
        if (c == '\\')
            c = '/';
    // The second test catches drive letters, including forms without a slash such as "C:pic.png".
    if (normalised[0] == '/' || (normalised.size() > 1 && normalised[1] == ':'))
        return false;
    size_t start = 0;
    while (start <= normalised.size())
    {
        size_t end = normalised.find('/', start);
        if (end == std::string::npos)
            end = normalised.size();
        // Whole elements are compared, so "a/../b" is refused while "a..b" passes.
        if (normalised.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    // A trailing separator would name a folder rather than a file.
    return normalised.back() != '/';
}

} // namespace

CAnimSpriteInstance* CSprFile::AddLocalBitmap(const CString& spriteName, const CImageData& image)
{
    if (!image.HoldsDefaultPixels())
        throw CException("CSprFile::AddLocalBitmap : FAILED : '%s' has no pixels to add", spriteName.c_str());
    // Taken before packing, because the packer appends its pages: with 3 bitmaps present, the new
    // ones start at index 3.
    const int32_t firstNew = GetBitmapCount();
    AnimSDK::CTexturePacker::PackLocalBitmap(*m_library, spriteName, reinterpret_cast<const uint32_t*>(image.pixels),
                                             image.width, image.height);
    // Only the new pages move their pixels to the device: the older bitmaps have done so at
    // load, and moving again would empty device bitmaps that keep pixels for a reset.
    for (int32_t i = firstNew, n = GetBitmapCount(); i < n; ++i)
    {
        GetBitmap(i)->MovePixelsToDevice();
        GetBitmap(i)->UpdateTexture();
    }
    return GetAnimSpriteInstance(spriteName);
}

CAnimSpriteInstance* CSprFile::LoadLocalBitmap(const CString& spriteName, const CString& path)
{
    std::string normalised;
    // A refused path and a file that does not open both end as a null pointer, so both give the
    // same error.
    std::FILE* file = IsLocalBitmapPathAllowed(path, normalised) ? std::fopen(normalised.c_str(), "rb") : nullptr;
    if (!file)
        throw CException("Can't open local bitmap '%s'", path.c_str());
    CImageData image;
    image.Init();
    const bool decoded = DecodeImageFromFile(image, file);
    // Closed before the result is tested, so that the failure path does not leave the file open.
    std::fclose(file);
    if (!decoded)
    {
        image.Release();
        throw CException("Can't open local bitmap '%s', corrupted file", path.c_str());
    }
    // AddLocalBitmap leaves the image to its caller, so it is released both on return and when an
    // exception passes through.
    try
    {
        CAnimSpriteInstance* instance = AddLocalBitmap(spriteName, image);
        image.Release();
        return instance;
    }
    catch (...)
    {
        image.Release();
        throw;
    }
}

// Never returns null. The cast holds because CSprLib::CreateSprite makes the library's sprites.
CAnimSprite* CSprFile::FindAnimSprite(const CString& name) const
{
    SprSDK::CSprSprite* sprite = m_library->FindSprite(name);
    if (!sprite)
        throw CException("Can't find anim sprite '%s'", name.c_str());
    return static_cast<CAnimSprite*>(sprite);
}

// Repeated calls give the same pointer. It belongs to the sprite and is not entered in
// m_instances, so callers must not pass it to FreeInstance.
CAnimSpriteInstance* CSprFile::GetAnimSpriteInstance(const CString& name)
{
    CAnimSprite* sprite = FindAnimSprite(name);
    if (!sprite->cachedInstance)
        sprite->cachedInstance = CAnimSprite::CreateInstance(sprite->GetFile(), sprite);
    return sprite->cachedInstance;
}

// The file is passed as owner, so the block comes from the same pool to which the destructor
// returns it.
CAnimSpriteInstance* CSprFile::AddInstance(CAnimSprite* sprite)
{
    CAnimSpriteInstance* instance = CAnimSprite::CreateInstance(this, sprite);
    m_instances.push_back(instance);
    return instance;
}

// The instance was built by placement new in a pool block, so its destructor is called directly
// and the block is returned; delete would hand pool memory to the heap. An instance of another
// file must not be passed, as its block would join the wrong free list.
void CSprFile::FreeInstance(CAnimSpriteInstance* instance)
{
    if (!instance)
        return;
    instance->~CAnimSpriteInstance();
    m_instancePool.Return(instance);
}

void CSprFile::ForgetInstance(const CAnimSpriteInstance* instance)
{
    // Searched from the end: owners give their instances back newest first.
    auto found = std::find(m_instances.rbegin(), m_instances.rend(), instance);
    // A reverse iterator's base() lies one past its element, hence the step first: in A, B, C with
    // B found, base() is C and next(found).base() is B.
    if (found != m_instances.rend())
        m_instances.erase(std::next(found).base());
}

} // namespace Engine::Graphics::SprFile
