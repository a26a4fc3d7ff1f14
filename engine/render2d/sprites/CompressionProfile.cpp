// Compression profiles: defaults, the record in both directions, the raw-codec formats.
#include "engine/render2d/sprites/CompressionProfile.h"

#include "engine/core/base/Exception.h"

namespace AnimSDK {

using Engine::CArchive;
using Engine::Graphics::CPixelFormat;

// Moves a compression profile between memory and an archive chunk, and decides which pixel format
// the raw codec uses and whether a bitmap gets an alpha stream. Serialize takes its direction from
// the archive: writing uses the newest field order alone, while reading lets the chunk id choose
// between two field orders and the version decide which fields are present. Fields that the oldest
// record lacks keep the values the profile object already held. TakesAlphaStream calls
// GetRawPixelFormat to settle the raw codec's case.
CCompressionProfile::CCompressionProfile() : name("Default Profile") {}

namespace {

// Width comes before height here, the reverse of the current layout, so the two readers must not
// be merged.
void ReadOldLayout(CArchive& ar, CCompressionProfile& p)
{
    ar.ReadInt(p.id);
    ar.ReadInt(p.maxTextureWidth);
    ar.ReadInt(p.maxTextureHeight);
    int32_t alphaBits = 0;
    ar.ReadInt(alphaBits);
    p.alphaBits = uint16_t(alphaBits);
    ar.ReadInt(p.colorCodec);
    ar.ReadInt(p.alphaCodec);
}

// This layout stores no id, so p.id stays as the caller left it. The reads must match
// WriteCurrentLayout field by field; a new field needs its own version test, or older records
// would be read out of step.
void ReadCurrentLayout(CArchive& ar, CCompressionProfile& p, int32_t version)
{
    if (version >= 4119)
        ar.ReadString(p.name);
    ar.ReadInt(p.maxTextureHeight);
    ar.ReadInt(p.maxTextureWidth);
    ar.ReadInt(p.colorCodec);
    // Folding the range into one value lets TakesAlphaStream test for COLOR_CODEC_DDS alone. A
    // stored 12 becomes 10 and is written back as 10.
    if (p.colorCodec >= 10 && p.colorCodec <= 14)
        p.colorCodec = COLOR_CODEC_DDS;
    ar.ReadInt(p.alphaCodec);
    ar.ReadInt(p.colorQuality);
    ar.ReadInt(p.alphaQuality);
    ar.ReadInt(p.dxtVariant);
    if (version >= 4121)
        ar.ReadInt(p.pvrtc4Bit);
    ar.ReadUInt16(p.alphaBits);
    uint16_t threshold = 0;
    ar.ReadUInt16(threshold);
    // Storing the threshold plus one leaves 0 free to mean the default: 129 gives 128, 1 gives 0,
    // and 0 gives 128.
    p.alphaThreshold = threshold == 0 ? uint16_t(128) : uint16_t(threshold - 1);
    ar.ReadBool(p.alignTo8);
    if (version >= 4120)
    {
        ar.ReadInt(p.colorDitherMode);
        ar.ReadInt(p.alphaDitherMode);
        ar.ReadInt(p.rawPixelFormatIndex);
    }
    if (version >= 4118)
    {
        int32_t flags = ar.ReadInt();
        p.border = (flags & 1) != 0;
        // The bit is inverted, so flags of 0 give the same state as the branch below sets for
        // records without flags.
        p.trim = (flags & 2) == 0;
        p.fitOutline = (flags & 4) != 0;
    }
    else
    {
        p.border = false;
        p.trim = true;
        p.fitOutline = false;
    }
}

void WriteCurrentLayout(CArchive& ar, const CCompressionProfile& p)
{
    ar.BeginChunk(kProfileChunkId, kProfileVersion);
    ar.WriteString(p.name);
    ar.WriteInt(p.maxTextureHeight);
    ar.WriteInt(p.maxTextureWidth);
    ar.WriteInt(p.colorCodec);
    ar.WriteInt(p.alphaCodec);
    ar.WriteInt(p.colorQuality);
    ar.WriteInt(p.alphaQuality);
    ar.WriteInt(p.dxtVariant);
    ar.WriteInt(p.pvrtc4Bit);
    ar.WriteUInt16(p.alphaBits);
    ar.WriteUInt16(p.alphaThreshold + 1);
    ar.WriteBool(p.alignTo8);
    ar.WriteInt(p.colorDitherMode);
    ar.WriteInt(p.alphaDitherMode);
    ar.WriteInt(p.rawPixelFormatIndex);
    // Border on, trim off and fitOutline on give 1 | 2 | 4 = 7.
    ar.WriteInt(int32_t(p.border) | int32_t(!p.trim) << 1 | int32_t(p.fitOutline) << 2);
    ar.EndChunk();
}

} // namespace

void CCompressionProfile::Serialize(CArchive& ar, CCompressionProfile& profile)
{
    if (ar.IsStoring())
    {
        WriteCurrentLayout(ar, profile);
        return;
    }
    CArchive::CChunkHeader header;
    ar.ReadChunkHeader(header);
    // The version is ignored for the old id. An unknown id throws with the header already consumed
    // and the profile unchanged.
    if (header.id == kOldProfileChunkId)
        ReadOldLayout(ar, profile);
    else if (header.id == kProfileChunkId)
        ReadCurrentLayout(ar, profile, header.version);
    else
        throw Engine::CException("File Format not Supported");
}

CPixelFormat GetRawPixelFormat(int32_t index)
{
    static const CPixelFormat kFormats[8] = {
        CPixelFormat::FromMasks(32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000),
        CPixelFormat::FromMasks(24, 0x0000FF, 0x00FF00, 0xFF0000, 0),
        CPixelFormat::FromMasks(16, 0x000F, 0x00F0, 0x0F00, 0xF000),
        CPixelFormat::FromMasks(16, 0x001F, 0x03E0, 0x7C00, 0x8000),
        CPixelFormat::FromMasks(16, 0x001F, 0x07E0, 0xF800, 0),
        CPixelFormat::FromMasks(16, 0xF800, 0x07C0, 0x003E, 0x0001),
        CPixelFormat::FromMasks(16, 0xF000, 0x0F00, 0x00F0, 0x000F),
        CPixelFormat::FromMasks(32, 0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF),
    };
    if (index < 0 || index >= 8)
    {
        CPixelFormat empty;
        return empty;
    }
    return kFormats[index];
}

bool TakesAlphaStream(const CCompressionProfile& profile)
{
    if (profile.alphaCodec == ALPHA_CODEC_NONE)
        return false;
    switch (profile.colorCodec)
    {
    case COLOR_CODEC_DDS:
    case COLOR_CODEC_PVR:
        return false;
    case COLOR_CODEC_RAW:
        return GetRawPixelFormat(profile.rawPixelFormatIndex) == Engine::Graphics::DefaultPixelFormat;
    default:
        return true;
    }
}

} // namespace AnimSDK
