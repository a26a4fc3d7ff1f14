// The sprite library and its records in both directions.
#include "engine/render2d/sprites/SprSpriteLib.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/base/Exception.h"
#include "engine/render2d/sprites/SprReadLimits.h"

namespace SprSDK {

using Engine::CArchive;
using Engine::CException;

namespace {

// Reads and writes the library body in a fixed order: compression profiles, bitmaps, then sprites
// with their frames, pieces and meshes. Later records refer back to earlier ones, a bitmap by
// profile id and a piece by bitmap index, so that order has to stay. Each Serialize takes its
// direction from the archive, and its two halves have to agree field by field. Reading accepts
// several layouts, chosen by versions in the file, while writing produces one. The library owns
// its profiles, bitmaps and sprites through raw pointers and deletes them in Clear.
constexpr size_t kNameBuckets = 8;
// Smallest encodings, for the count checks.
constexpr int32_t kMinSpriteBytes = 1 + 4 * 5 + 4;       // name, timing, flags, frame count
constexpr int32_t kMinFrameBytes = 4 * 3;               // width, height, piece count
// The five integers of ReadPieceSource: bitmap index and four edges.
constexpr int32_t kTileBytes = 4 * 5;
// The tile fields plus x and y. What frame versions 3 and 4 add is left out, so the bound holds
// for each version ReadPieces handles.
constexpr int32_t kMinPieceBytes = 4 * 7;
constexpr int32_t kMinBitmapBytes = 4 * 3;              // two sizes, alpha bits
constexpr int32_t kMinProfileBytes = 12 + 4 * 6;

// Reaches the library through the frame's sprite, so both owner links must be set before pieces
// are read. A missing library is reported like a bad index; with 3 bitmaps, indices 0 to 2 are
// accepted.
CAnimBitmap* BitmapAt(const CSprFrame& frame, int32_t index)
{
    const CSprSpriteLib* library = frame.owner ? frame.owner->owner : nullptr;
    if (!library || index < 0 || size_t(index) >= library->GetBitmaps().size())
        throw CException("SPR File : Bitmap index %d is out of range", index);
    return library->GetBitmaps()[size_t(index)];
}

// The bitmap and the source rectangle of a tile or piece, in the file's order.
void ReadPieceSource(CArchive& ar, CSprFrame& frame, CSprFramePiece& piece)
{
    piece.bitmap = BitmapAt(frame, ar.ReadInt());
    ar.ReadInt(piece.top);
    ar.ReadInt(piece.left);
    ar.ReadInt(piece.bottom);
    ar.ReadInt(piece.right);
}

// Reads the layout in which tiles carry no position. Each tile starts where its left neighbour
// ended and each row starts below the one before: with tiles 64 wide and 32 high, the second tile
// of the second row lands at x 64, y 32.
void ReadTileGrid(CArchive& ar, CSprFrame& frame)
{
    const int32_t columns = ar.ReadInt();
    const int32_t rows = ar.ReadInt();
    ar.ReadInt(); // unused
    if (columns < 0 || rows < 0)
        throw CException("SPR File : Invalid tile grid %d x %d", columns, rows);
    // The product is taken in 64 bits: 65536 by 65536 would wrap to 0 in 32 bits and pass the
    // check.
    CheckReadCount(ar, int64_t(columns) * int64_t(rows), kTileBytes, "tile");
    frame.pieces.reserve(size_t(columns) * size_t(rows));
    // Tiles lie side by side, so their positions add up their sizes; a damaged file can
    // make the sum leave the coordinate range, which is refused as a bad grid.
    const auto checked = [&](int64_t position) {
        // Tested when a tile is placed, so a sum that leaves the range after the last tile is no
        // error.
        if (position < INT32_MIN || position > INT32_MAX)
            throw CException("SPR File : Invalid tile grid %d x %d", columns, rows);
        return int32_t(position);
    };
    int64_t y = 0;
    for (int32_t row = 0; row < rows; ++row)
    {
        int64_t x = 0;
        int64_t lastHeight = 0;
        for (int32_t column = 0; column < columns; ++column)
        {
            CSprFramePiece piece;
            ReadPieceSource(ar, frame, piece);
            piece.x = checked(x);
            piece.y = checked(y);
            piece.placed = true;
            x += int64_t(piece.right) - piece.left;
            // Each tile overwrites this, so the last one in a row decides where the next row
            // starts: heights 32, 32 and 16 move y down by 16.
            lastHeight = int64_t(piece.bottom) - piece.top;
            frame.pieces.push_back(std::move(piece));
        }
        y += lastHeight;
    }
}

// Reads pieces that carry their own position. A record takes 28 bytes in version 2 and 36 in
// version 3, and from version 4 a mesh of variable length follows.
void ReadPieces(CArchive& ar, CSprFrame& frame, int32_t frameVersion)
{
    const int32_t count = ar.ReadInt();
    CheckReadCount(ar, count, kMinPieceBytes, "piece");
    frame.pieces.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i)
    {
        CSprFramePiece piece;
        ReadPieceSource(ar, frame, piece);
        ar.ReadInt(piece.x);
        ar.ReadInt(piece.y);
        // The two words are read although their values are not used, because the mesh or the next
        // piece starts after them.
        if (frameVersion >= 3)
        {
            ar.ReadInt(); // placed flag: every piece read is placed
            ar.ReadInt(); // reserved
        }
        piece.placed = true;
        if (frameVersion >= 4)
            CSprPieceMesh::Serialize(ar, piece.mesh);
        frame.pieces.push_back(std::move(piece));
    }
}

} // namespace

// ---- Timing, mesh, piece ----

void CSprAnimTiming::Serialize(CArchive& ar, CSprAnimTiming& timing)
{
    if (ar.IsStoring())
    {
        ar.WriteFloat(timing.framesPerSecond);
        ar.WriteInt(int32_t(timing.loopCount));
        ar.WriteBool(timing.reverse);
        ar.WriteBool(timing.pingPong);
        return;
    }
    ar.ReadFloat(timing.framesPerSecond);
    ar.ReadInt(timing.loopCount);
    ar.ReadBool(timing.reverse);
    ar.ReadBool(timing.pingPong);
}

// The record is a reserved word, then the vertices at 16 bytes each and the indices at 4, each
// list behind its count. An empty mesh therefore still takes three words.
void CSprPieceMesh::Serialize(CArchive& ar, CSprPieceMesh& mesh)
{
    if (ar.IsStoring())
    {
        ar.WriteInt(0);
        ar.WriteInt(int32_t(mesh.vertices.size()));
        for (const CSprMeshVertex& vertex : mesh.vertices)
        {
            ar.WriteFloat(vertex.x);
            ar.WriteFloat(vertex.y);
            ar.WriteFloat(vertex.u);
            ar.WriteFloat(vertex.v);
        }
        ar.WriteInt(int32_t(mesh.indices.size()));
        for (int32_t index : mesh.indices)
            ar.WriteInt(index);
        return;
    }
    ar.ReadInt(); // reserved
    const int32_t vertexCount = ar.ReadInt();
    CheckReadCount(ar, vertexCount, 16, "mesh vertex");
    mesh.vertices.resize(size_t(vertexCount));
    for (CSprMeshVertex& vertex : mesh.vertices)
    {
        ar.ReadFloat(vertex.x);
        ar.ReadFloat(vertex.y);
        ar.ReadFloat(vertex.u);
        ar.ReadFloat(vertex.v);
    }
    const int32_t indexCount = ar.ReadInt();
    CheckReadCount(ar, indexCount, 4, "mesh index");
    mesh.indices.resize(size_t(indexCount));
    for (int32_t& index : mesh.indices)
        ar.ReadInt(index);
}

// Turns the source rectangle from pixels into fractions of the bitmap: a left edge of 64 in a
// bitmap 256 wide gives 0.25. Without a bitmap, or with a zero dimension, the result is 0 instead
// of a division by zero.
void CSprFramePiece::GetTexCoords(float& leftU, float& topV, float& rightU, float& bottomV) const
{
    const int32_t width = bitmap ? bitmap->width : 0;
    const int32_t height = bitmap ? bitmap->height : 0;
    leftU = width ? float(left) / float(width) : 0.0f;
    rightU = width ? float(right) / float(width) : 0.0f;
    topV = height ? float(top) / float(height) : 0.0f;
    bottomV = height ? float(bottom) / float(height) : 0.0f;
}

// ---- Frame ----

int32_t CSprFrame::GetPieceBitmapIndex(const CSprFrame& frame, int32_t pieceIndex)
{
    // The result is -1 for a missing owner, a bad piece index and a bitmap the library does not
    // hold alike; the writer below turns it into an exception.
    if (!frame.owner || !frame.owner->owner || pieceIndex < 0 || size_t(pieceIndex) >= frame.pieces.size())
        return -1;
    return frame.owner->owner->GetBitmapIndex(frame.pieces[size_t(pieceIndex)].bitmap);
}

// The version argument is that of the sprite record and decides only whether a chunk header
// precedes the frame. The header's own version then picks the piece layout. Frames without a
// header count as version 1 and are read as tile grids. Writing ignores the argument.
void CSprFrame::Serialize(CArchive& ar, CSprFrame& frame, int32_t version)
{
    if (ar.IsStoring())
    {
        // A frame that was read as a tile grid is written as separate pieces, with the positions
        // worked out during reading.
        ar.BeginChunk(kFrameChunkId, kFrameVersion);
        ar.WriteInt(frame.width);
        ar.WriteInt(frame.height);
        ar.WriteInt(int32_t(frame.pieces.size()));
        for (size_t i = 0; i < frame.pieces.size(); ++i)
        {
            const CSprFramePiece& piece = frame.pieces[i];
            const int32_t bitmapIndex = GetPieceBitmapIndex(frame, int32_t(i));
            // A piece whose bitmap is not in the library would make a file no reader takes.
            if (bitmapIndex < 0)
                throw CException("SPR File : Piece %d of a frame of '%s' has no bitmap of the library", int(i),
                                 frame.owner ? frame.owner->name.c_str() : "");
            ar.WriteInt(bitmapIndex);
            ar.WriteInt(piece.top);
            ar.WriteInt(piece.left);
            ar.WriteInt(piece.bottom);
            ar.WriteInt(piece.right);
            ar.WriteInt(piece.x);
            ar.WriteInt(piece.y);
            ar.WriteBool(piece.placed);
            ar.WriteInt(0);
            // Serialize takes a non-const mesh for the sake of reading; its storing half leaves
            // the mesh unchanged.
            CSprPieceMesh::Serialize(ar, const_cast<CSprPieceMesh&>(piece.mesh));
        }
        ar.EndChunk();
        return;
    }
    int32_t frameVersion = 1;
    if (version > kLastUnchunkedVersion)
    {
        CArchive::CChunkHeader header;
        ar.ReadChunkHeader(header);
        frameVersion = header.version;
    }
    ar.ReadInt(frame.width);
    ar.ReadInt(frame.height);
    if (frameVersion <= 1)
        ReadTileGrid(ar, frame);
    else
        ReadPieces(ar, frame, frameVersion);
}

// ---- Sprite ----

void CSprSprite::Serialize(CArchive& ar, CSprSprite& sprite, int32_t version)
{
    if (ar.IsStoring())
    {
        ar.BeginChunk(kSpriteChunkId, kSpriteChunkVersion);
        ar.WriteString(sprite.name);
        CSprAnimTiming::Serialize(ar, sprite.timing);
        // The word is rebuilt from the two booleans, so other bits found in a file are not carried
        // over when it is saved.
        ar.WriteInt((sprite.releasePixels ? SPRITE_RELEASE_PIXELS : 0) |
                    (sprite.textureOption ? SPRITE_TEXTURE_OPTION : 0));
        ar.WriteInt(int32_t(sprite.frames.size()));
        for (CSprFrame& frame : sprite.frames)
            CSprFrame::Serialize(ar, frame, version);
        ar.EndChunk();
        return;
    }
    if (version > kLastUnchunkedVersion)
    {
        CArchive::CChunkHeader header;
        ar.ReadChunkHeader(header);
        if (header.id != kSpriteChunkId)
            throw CException("Sprite Loading ERROR!");
    }
    ar.ReadString(sprite.name);
    CSprAnimTiming::Serialize(ar, sprite.timing);
    const int32_t flags = ar.ReadInt();
    sprite.releasePixels = (flags & SPRITE_RELEASE_PIXELS) != 0;
    sprite.textureOption = (flags & SPRITE_TEXTURE_OPTION) != 0;
    const int32_t frameCount = ar.ReadInt();
    CheckReadCount(ar, frameCount, kMinFrameBytes, "frame");
    sprite.frames.reserve(size_t(frameCount));
    for (int32_t i = 0; i < frameCount; ++i)
    {
        CSprFrame frame;
        // Must be set before the frame is read, because BitmapAt climbs through it to the library.
        // The library holds sprites by pointer, so the address stays valid once the sprite is
        // added.
        frame.owner = &sprite;
        CSprFrame::Serialize(ar, frame, version);
        sprite.frames.push_back(std::move(frame));
    }
}

// ---- Library ----

CSprSpriteLib::CSprSpriteLib() : m_names(kNameBuckets) {}

CSprSpriteLib::~CSprSpriteLib() { Clear(); }

// The new bitmap is not in the library yet; it belongs to the caller until AddBitmap takes it
// over.
CAnimBitmap* CSprSpriteLib::CreateBitmap() { return new CAnimBitmap(this); }

CSprSprite* CSprSpriteLib::CreateSprite() { return new CSprSprite(this); }

// Takes ownership and files the sprite under the name it has now, so the name must be final. With
// duplicate names both sprites stay in the list, but lookup finds the one added last.
void CSprSpriteLib::AddSprite(CSprSprite* sprite)
{
    m_sprites.push_back(sprite);
    m_names[sprite->name] = sprite;
}

void CSprSpriteLib::AddBitmap(CAnimBitmap* bitmap) { m_bitmaps.push_back(bitmap); }

// Raises the new profile's id until no other profile has it. Bitmaps still without a profile then
// get the first one in the list, which is the new one only if the list was empty.
CCompressionProfile* CSprSpriteLib::AddProfile()
{
    auto profile = std::make_unique<CCompressionProfile>();
    while (FindProfile(profile->id))
        ++profile->id;
    m_profiles.push_back(profile.release());
    for (CAnimBitmap* bitmap : m_bitmaps)
        if (!bitmap->profile)
            bitmap->profile = m_profiles.front();
    return m_profiles.back();
}

CCompressionProfile* CSprSpriteLib::FindProfile(int32_t id) const
{
    for (CCompressionProfile* profile : m_profiles)
        if (profile->id == id)
            return profile;
    return nullptr;
}

// Deletes all that was handed to the library, so pointers obtained from it earlier become invalid.
// The lists are emptied too, which lets the destructor run it again after an explicit call.
void CSprSpriteLib::Clear()
{
    for (CSprSprite* sprite : m_sprites)
        delete sprite;
    for (CAnimBitmap* bitmap : m_bitmaps)
        delete bitmap;
    for (CCompressionProfile* profile : m_profiles)
        delete profile;
    m_sprites.clear();
    m_bitmaps.clear();
    m_profiles.clear();
    // A fresh map returns to the starting bucket count, which clearing the old one need not do.
    m_names = std::unordered_map<Engine::CString, CSprSprite*, SStringHash>(kNameBuckets);
}

CSprSprite* CSprSpriteLib::FindSprite(const Engine::CString& name) const
{
    auto found = m_names.find(name);
    return found == m_names.end() ? nullptr : found->second;
}

int32_t CSprSpriteLib::GetBitmapIndex(const CAnimBitmap* bitmap) const
{
    auto found = std::find(m_bitmaps.begin(), m_bitmaps.end(), bitmap);
    return found == m_bitmaps.end() ? -1 : int32_t(found - m_bitmaps.begin());
}

void CSprSpriteLib::Serialize(CArchive& ar, CSprSpriteLib& library, int32_t version)
{
    if (ar.IsStoring())
        library.WriteBody(ar);
    else
        library.ReadBody(ar, version);
}

// Two versions are at work: the one in the library chunk decides whether profiles and profile ids
// are present, while the argument is passed on to the sprite records. Records join the library one
// by one, so after an exception those already added remain and are still owned by it.
void CSprSpriteLib::ReadBody(CArchive& ar, int32_t version)
{
    CArchive::CChunkHeader header;
    ar.ReadChunkHeader(header);
    if (header.id != kLibraryChunkId)
        throw CException("SPR File ID is Wrong");
    const int32_t bodyVersion = header.version;

    if (bodyVersion >= kLibraryVersion)
    {
        CArchive::CChunkHeader profilesHeader;
        ar.ReadChunkHeader(profilesHeader);
        const int32_t count = ar.ReadInt();
        CheckReadCount(ar, count, kMinProfileBytes, "profile");
        for (int32_t i = 0; i < count; ++i)
        {
            // A profile already at this position is read into again; one is added only when the
            // list is too short.
            if (m_profiles.size() <= size_t(i))
                AddProfile();
            CCompressionProfile::Serialize(ar, *m_profiles[size_t(i)]);
        }
    }
    // Older bodies carry no profiles and newer ones may list none, yet the bitmaps below need a
    // first one to fall back on.
    if (m_profiles.empty())
        AddProfile();

    const int32_t bitmapCount = ar.ReadInt();
    CheckReadCount(ar, bitmapCount, kMinBitmapBytes, "bitmap");
    m_bitmaps.reserve(size_t(bitmapCount));
    for (int32_t i = 0; i < bitmapCount; ++i)
    {
        CCompressionProfile* profile = m_profiles.front();
        if (bodyVersion >= kLibraryVersion)
        {
            CCompressionProfile* found = FindProfile(ar.ReadInt());
            // An unknown id leaves the bitmap with the first profile instead of failing the load.
            if (found)
                profile = found;
        }
        // Held here until its record is complete, so an exception while reading frees the bitmap
        // rather than leaving it half read in the library.
        std::unique_ptr<CAnimBitmap> bitmap(CreateBitmap());
        bitmap->profile = profile;
        CAnimBitmap::Serialize(ar, *bitmap);
        AddBitmap(bitmap.release());
    }

    // All bitmaps must be in place by now, since pieces turn their indices into pointers as they
    // are read.
    CArchive::CChunkHeader spritesHeader;
    ar.ReadChunkHeader(spritesHeader);
    const int32_t spriteCount = ar.ReadInt();
    CheckReadCount(ar, spriteCount, kMinSpriteBytes, "sprite");
    m_sprites.reserve(size_t(spriteCount));
    for (int32_t i = 0; i < spriteCount; ++i)
    {
        std::unique_ptr<CSprSprite> sprite(CreateSprite());
        CSprSprite::Serialize(ar, *sprite, version);
        // Added only after reading, because AddSprite needs the name from the record.
        AddSprite(sprite.release());
    }
}

// Follows the order ReadBody expects, with the profiles chunk nested in the library chunk and the
// sprites in a chunk after it. Saving can change the library: it adds a profile when there is none
// and gives the first one to bitmaps that lack one, as each bitmap is written behind a profile id.
void CSprSpriteLib::WriteBody(CArchive& ar)
{
    if (m_profiles.empty())
        AddProfile();
    ar.BeginChunk(kLibraryChunkId, kLibraryVersion);
    ar.BeginChunk(kProfilesChunkId, 0x1001);
    ar.WriteInt(int32_t(m_profiles.size()));
    for (CCompressionProfile* profile : m_profiles)
        CCompressionProfile::Serialize(ar, *profile);
    ar.EndChunk();
    ar.WriteInt(int32_t(m_bitmaps.size()));
    for (CAnimBitmap* bitmap : m_bitmaps)
    {
        if (!bitmap->profile)
            bitmap->profile = m_profiles.front();
        ar.WriteInt(bitmap->profile->id);
        CAnimBitmap::Serialize(ar, *bitmap);
    }
    ar.EndChunk();
    ar.BeginChunk(kSpritesChunkId, 0x1001);
    ar.WriteInt(int32_t(m_sprites.size()));
    for (CSprSprite* sprite : m_sprites)
        CSprSprite::Serialize(ar, *sprite, kSpriteRecordVersion);
    ar.EndChunk();
}

} // namespace SprSDK
