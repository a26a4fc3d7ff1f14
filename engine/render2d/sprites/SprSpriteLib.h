#pragma once
// The sprite library of a sprite file as it exists in memory while reading and writing:
// named animated sprites whose frames are made of rectangular pieces of atlas bitmaps, the
// bitmaps, and the compression profiles that packed them. One Serialize routine per record
// reads or writes by the archive's direction.
//
// Library body (inside the "spr" chunk of a file, see SprFileFormat.h):
//   chunk 0x1413 version W (written 0x1002):
//     W >= 0x1002: chunk (written 0xE140 v0x1001, any id read) int32 P, P profiles (closed);
//     int32 B; per bitmap: W >= 0x1002 int32 profile id; the bitmap record.
//   chunk (written 0x1100 v0x1001, any id read) int32 S, S sprites with version V.
// Sprite record: V > 4117 chunk 0x1202 (v0x101); name; float fps; int32 loops; bool32 reverse;
//   bool32 ping-pong; int32 flags (bit 0 release-pixels, bit 1 texture-option); int32 F frames.
// Frame record: V > 4117 chunk (written 0xCCCC v4, any id) whose version is FV, else FV 1;
//   width, height; FV <= 1 a tile grid (columns, rows, ignored int32, rows x columns tiles of
//   bitmap, top, left, bottom, right); FV >= 2 int32 N pieces of bitmap, top, left, bottom,
//   right, x, y [FV >= 3: placed, reserved] [FV >= 4: mesh].
// Piece mesh: int32 reserved, int32 vertex count, {x, y, u, v} floats, int32 index count,
//   int32 indices.
//
// Frame, piece and mesh vectors take their one-element blocks from process-wide pools
// (SingleElementPoolAllocator.h).
//
// Every count read is checked against what is left of the stream before anything is
// reserved for it, and every bitmap index against the bitmap list.
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/io/Archive.h"
#include "engine/core/text/String.h"
#include "engine/render2d/sprites/AnimBitmap.h"
#include "engine/render2d/sprites/CompressionProfile.h"
#include "engine/render2d/sprites/SingleElementPoolAllocator.h"

namespace SprSDK {

using AnimSDK::CAnimBitmap;
using AnimSDK::CCompressionProfile;

inline constexpr int32_t kLibraryChunkId = 0x1413;
inline constexpr int32_t kLibraryVersion = 0x1002;
inline constexpr int32_t kProfilesChunkId = 0xE140;
inline constexpr int32_t kSpritesChunkId = 0x1100;
inline constexpr int32_t kSpriteChunkId = 0x1202;
inline constexpr int32_t kSpriteChunkVersion = 0x101;
inline constexpr int32_t kFrameChunkId = 0xCCCC;
inline constexpr int32_t kFrameVersion = 4;
// The sprite-record version written, and the last one without record chunks.
inline constexpr int32_t kSpriteRecordVersion = 4120;
inline constexpr int32_t kLastUnchunkedVersion = 4117;

class CSprSprite;
class CSprSpriteLib;

struct CSprAnimTiming
{
    float framesPerSecond = 15.0f;
    uint32_t loopCount = 0; // 0 = endless
    bool reverse = false;
    bool pingPong = false;

    static void Serialize(Engine::CArchive& ar, CSprAnimTiming& timing);
};

struct CSprMeshVertex
{
    float x = 0.0f;
    float y = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
};

struct CSprPieceMesh
{
    Engine::CPooledVector<CSprMeshVertex> vertices;
    Engine::CPooledVector<int32_t> indices;

    static void Serialize(Engine::CArchive& ar, CSprPieceMesh& mesh);
};

struct CSprFramePiece
{
    CAnimBitmap* bitmap = nullptr;
    bool placed = true;
    int32_t x = 0;
    int32_t y = 0;
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0; // exclusive
    int32_t bottom = 0;
    CSprPieceMesh mesh;

    // left u, top v, right u, bottom v of the piece in its bitmap (0 on an axis of size 0).
    void GetTexCoords(float& leftU, float& topV, float& rightU, float& bottomV) const;
};

struct CSprFrame
{
    Engine::CPooledVector<CSprFramePiece> pieces;
    CSprSprite* owner = nullptr;
    int32_t width = 0;
    int32_t height = 0;

    // Position of the piece's bitmap in the owning library's bitmap list; -1 when absent.
    static int32_t GetPieceBitmapIndex(const CSprFrame& frame, int32_t pieceIndex);
    int32_t GetPieceBitmapIndex(int32_t pieceIndex) const { return GetPieceBitmapIndex(*this, pieceIndex); }

    static void Serialize(Engine::CArchive& ar, CSprFrame& frame, int32_t version);
};

enum ESpriteFlags : int32_t
{
    SPRITE_RELEASE_PIXELS = 1,
    SPRITE_TEXTURE_OPTION = 2,
};

class CSprSprite
{
public:
    explicit CSprSprite(CSprSpriteLib* owner = nullptr) : owner(owner) {}
    virtual ~CSprSprite() = default;
    CSprSprite(const CSprSprite&) = delete;
    CSprSprite& operator=(const CSprSprite&) = delete;

    static void Serialize(Engine::CArchive& ar, CSprSprite& sprite, int32_t version);

    Engine::CPooledVector<CSprFrame> frames;
    CSprSpriteLib* owner = nullptr;
    CSprAnimTiming timing;
    Engine::CString name;
    bool releasePixels = true;
    bool textureOption = false;
};

struct SStringHash
{
    size_t operator()(const Engine::CString& text) const
    {
        return std::hash<std::string_view>{}(std::string_view(text.c_str(), size_t(text.GetLength())));
    }
};

class CSprSpriteLib
{
public:
    CSprSpriteLib();
    virtual ~CSprSpriteLib();
    CSprSpriteLib(const CSprSpriteLib&) = delete;
    CSprSpriteLib& operator=(const CSprSpriteLib&) = delete;

    // The hooks through which the reader makes every object, so that a derived library gets
    // its own subclasses. The new object is not owned until it is added.
    virtual CAnimBitmap* CreateBitmap();
    virtual CSprSprite* CreateSprite();
    // Appends the sprite and makes it the one its name finds (a later sprite of the same name
    // takes the name over; both stay in the list).
    virtual void AddSprite(CSprSprite* sprite);
    virtual void AddBitmap(CAnimBitmap* bitmap);

    // Appends a profile with the default values and an id made unique (1001 raised until no
    // profile has it), then gives every bitmap without a profile the first profile.
    CCompressionProfile* AddProfile();
    // The first profile with the id, null when none.
    CCompressionProfile* FindProfile(int32_t id) const;

    // Deletes every sprite, bitmap and profile and empties the lists and the name map.
    void Clear();

    // The sprite the name finds (exact, case-sensitive), null when none.
    CSprSprite* FindSprite(const Engine::CString& name) const;
    // The position of the bitmap in the bitmap list, -1 when absent (first match).
    int32_t GetBitmapIndex(const CAnimBitmap* bitmap) const;

    // Reads or writes the library body; `version` is the sprite-record version of the file.
    static void Serialize(Engine::CArchive& ar, CSprSpriteLib& library, int32_t version);

    const std::vector<CSprSprite*>& GetSprites() const { return m_sprites; }
    const std::vector<CAnimBitmap*>& GetBitmaps() const { return m_bitmaps; }
    const std::vector<CCompressionProfile*>& GetProfiles() const { return m_profiles; }

private:
    void ReadBody(Engine::CArchive& ar, int32_t version);
    void WriteBody(Engine::CArchive& ar);

    std::vector<CSprSprite*> m_sprites;
    std::vector<CAnimBitmap*> m_bitmaps;
    std::vector<CCompressionProfile*> m_profiles;
    std::unordered_map<Engine::CString, CSprSprite*, SStringHash> m_names;
};

} // namespace SprSDK
