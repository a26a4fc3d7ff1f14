#pragma once
// A sprite file loaded into the engine: the sprite library with engine bitmaps (each with a
// device bitmap and its texture) and engine sprites (each with its one cached instance), the
// texture holder through which every bitmap texture is made and released, the pool of sprite
// instances and the instances the file owns.
//
// Instances come from the file's pool in chunks of 16. A sprite's cached instance lives as
// long as the sprite; an instance made by AddInstance lives as long as the file; any other
// instance lives until its holder releases it, and its block stays taken until the file goes.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/base/Referenced.h"
#include "engine/core/io/AbstractFile.h"
#include "engine/core/io/Archive.h"
#include "engine/core/text/String.h"
#include "engine/graphics/ResourceManager.h"
#include "engine/graphics/TextureManager.h"
#include "engine/image/Bitmap.h"
#include "engine/render2d/DrawCommand.h"
#include "engine/render2d/sprites/FixedSizePool.h"
#include "engine/render2d/sprites/SprSpriteLib.h"

namespace Engine::Graphics {

class CGraphics;

namespace SprFile {

class CSprFile;

// An atlas bitmap of a loaded file: the decoded pixels move into the device bitmap, from
// which the texture is made.
class CSprBitmap : public AnimSDK::CAnimBitmap
{
public:
    CSprBitmap(SprSDK::CSprSpriteLib* library, CSprFile* file);
    ~CSprBitmap() override;

    // Moves the decoded pixels into the device bitmap (which is emptied when there are none).
    void MovePixelsToDevice();
    // Creates the texture when the bitmap is needed and has none (true when one is alive
    // afterwards), or releases it when the bitmap is not needed (true).
    bool UpdateTexture();
    // After a device reset: uploads the device bitmap again, then frees its pixels when every
    // sprite that uses the bitmap lets them go.
    void RefreshTexture();
    // All-release: every sprite using the bitmap has its release-pixels flag (true when none
    // uses it); any-option: some sprite using it has its texture-option flag.
    void GetUserFlags(bool& allRelease, bool& anyOption) const;
    bool HasLiveTexture() const;

    ref_ptr<CTextureHandle> texture;
    ref_ptr<CBitmap> deviceBitmap;
    bool needed = true;

private:
    CSprFile* m_file;
};

// A sprite of a loaded file and what drawing needs of it.
class CAnimSprite : public SprSDK::CSprSprite, public IAnimSprite
{
public:
    CAnimSprite(SprSDK::CSprSpriteLib* library, CSprFile* file);
    // Returns the cached instance to the file's pool first.
    ~CAnimSprite() override;

    // A new instance of the sprite from the owner file's pool, registered nowhere.
    static CAnimSpriteInstance* CreateInstance(CSprFile* owner, CAnimSprite* sprite);
    // The frame index shown at time t (seconds) of an animation of `count` frames, or -1
    // once a looped animation has ended.
    static int32_t GetFrameAtTime(double t, int32_t count, const SprSDK::CSprAnimTiming& timing);
    // Sets the needed flag of every bitmap that a piece of the sprite uses.
    void SetBitmapsNeeded(bool needed);

    CAnimSpriteInstance* cachedInstance = nullptr;
    CSprFile* GetFile() const { return m_file; }

    // ---- What drawing asks ----
    int32_t GetFrameCount() const override { return int32_t(frames.size()); }
    int32_t GetFrameWidth(int32_t frame) const override;
    int32_t GetFrameHeight(int32_t frame) const override;
    int32_t GetPieceCount(int32_t frame) const override;
    SSpritePiece GetPiece(int32_t frame, int32_t piece) const override;
    void DetachInstance(CAnimSpriteInstance* instance) override;
    bool IsPiecePlaced(int32_t frame, int32_t piece) const override;
    int32_t GetPieceBitmapIndex(int32_t frame, int32_t piece) const override;
    ref_ptr<CTextureHandle> GetBitmapTexture(int32_t index) const override;

private:
    const SprSDK::CSprFramePiece* FindPiece(int32_t frame, int32_t piece) const;

    CSprFile* m_file;
};

// The library of a loaded file: its hooks make engine bitmaps and sprites.
class CSprLib : public SprSDK::CSprSpriteLib
{
public:
    explicit CSprLib(CSprFile* file) : m_file(file) {}
    AnimSDK::CAnimBitmap* CreateBitmap() override;
    SprSDK::CSprSprite* CreateSprite() override;
    CSprFile* GetFile() const { return m_file; }

private:
    CSprFile* m_file;
};

class CSprFile : public CReferenced
{
    ORV_CLASS_DESC_BASE(CSprFile, CReferenced)

public:
    using ReloadProgressCallback = CSprFileManagerBase::ReloadProgressCallback;

    // The name is kept normalised (lower case, '/' separators).
    CSprFile(const CString& name, CGraphics* device);
    ~CSprFile() override;
    CSprFile(const CSprFile&) = delete;
    CSprFile& operator=(const CSprFile&) = delete;

    // Reads a whole sprite file from an archive opened for reading into an empty library
    // (SprFileFormat.h).
    static void Load(CArchive& ar, SprSDK::CSprSpriteLib& library);

    // Decodes every needed bitmap from the open file and makes its texture; false when a
    // texture could not be made (loading goes on).
    bool CreateTextures(CArchive& ar);
    // Opens the file by its name again, decodes the bitmaps whose device bitmap has no
    // pixels and uploads every texture again. Throws "Unable to open .spr file '%s'".
    void ReloadFileBitmaps(ReloadProgressCallback callback, void* data, int32_t firstIndex);
    // With convert: every bitmap's decoded pixels move into its device bitmap.
    void ConvertBitmaps(bool convert);

    // Builds a new sprite of one frame from the decoded image (default-format pixels) with
    // the atlas builder, appends it (its name now finds it) with release-pixels off, makes the
    // textures of its new bitmaps and returns its cached instance.
    CAnimSpriteInstance* AddLocalBitmap(const CString& spriteName, const CImageData& image);
    // Opens a picture file and adds it as AddLocalBitmap does. The path is relative to the
    // working folder and may not leave it: an absolute path or one with a ".." element is
    // refused like a file that does not open. Throws "Can't open local bitmap '%s'" and
    // "Can't open local bitmap '%s', corrupted file".
    CAnimSpriteInstance* LoadLocalBitmap(const CString& spriteName, const CString& path);

    // Throws "Can't find anim sprite '%s'" when the file has no sprite of that name.
    CAnimSprite* FindAnimSprite(const CString& name) const;
    // The sprite's cached instance, made on first use.
    CAnimSpriteInstance* GetAnimSpriteInstance(const CString& name);
    // A new instance that the file owns and releases when it goes.
    CAnimSpriteInstance* AddInstance(CAnimSprite* sprite);
    // Destroys an instance made from this file's pool and returns its block.
    void FreeInstance(CAnimSpriteInstance* instance);
    // Takes an instance out of the owned list (the release of an owned instance).
    void ForgetInstance(const CAnimSpriteInstance* instance);

    const CString& GetFileName() const { return m_name; }
    CSprLib& GetLibrary() { return *m_library; }
    const CSprLib& GetLibrary() const { return *m_library; }
    CSprBitmap* GetBitmap(int32_t index) const;
    int32_t GetBitmapCount() const { return int32_t(m_library->GetBitmaps().size()); }
    CGraphics* GetDevice() const { return m_device; }
    CTextureHolder& GetTextureHolder() { return m_textures; }
    CFixedSizePool& GetInstancePool() { return m_instancePool; }
    const std::vector<CAnimSpriteInstance*>& GetInstances() const { return m_instances; }

    bool reloadGroup = false;

private:
    CString m_name;
    std::unique_ptr<CSprLib> m_library;
    CGraphics* m_device;
    std::vector<CAnimSpriteInstance*> m_instances;
    std::vector<ref_ptr<CReferenced>> m_heldReferences;
    CTextureHolder m_textures;
    CFixedSizePool m_instancePool;
};

// Decodes one bitmap from the sprite file's stream into its device bitmap.
void DecodeIntoDevice(CSprBitmap& bitmap, CAbstractFile& stream);

} // namespace SprFile
} // namespace Engine::Graphics
