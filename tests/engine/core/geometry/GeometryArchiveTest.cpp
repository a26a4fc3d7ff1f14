/*
 * Pins the byte layout and the failure behaviour of the geometry read and write helpers that sit
 * on top of CArchive. Values go through a storing archive into a CMemoryFile, the raw bytes are
 * compared word by word, and the same file is then read back through a loading archive. Two
 * further tests give the archive too little storage and check both the exception text and what had
 * already been transferred.
 */
#include "engine/core/geometry/GeometryArchive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/base/Exception.h"
#include "engine/core/io/AbstractFile.h"

using namespace Engine::Geometry;

namespace {

uint32_t WordAt(Engine::CMemoryFile& file, int offset)
{
    const uint8_t* p = file.GetData() + offset;
    // The top byte is widened to unsigned first, because a byte of 0x80 or more shifted left by 24
    // would not fit in an int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

uint32_t Bits(float f)
{
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

} // namespace

TEST(GeometryArchiveTest, WritesFieldsInOrderLittleEndian)
{
    Engine::CMemoryFile file;
    {
        Engine::CArchive ar(file, true);
        WritePoint(ar, {-2, 0x01020304});
        WriteVector2(ar, {1.5f, -0.25f});
        WriteVector3(ar, {1, 2, 3});
        WriteVector4(ar, CVector4{4, 5, 6, 7});
        WriteVector4(ar, CRect{-1, 2, 30, 40});
    }
    // Fifteen four-byte fields make 60 bytes: the point starts at 0, then the vectors at 8, 16 and
    // 28, and the rectangle at 44.
    ASSERT_EQ(file.GetSize(), 4 * (2 + 2 + 3 + 4 + 4));
    EXPECT_EQ(WordAt(file, 0), 0xFFFFFFFEu);
    EXPECT_EQ(file.GetData()[4], 0x04);
    EXPECT_EQ(WordAt(file, 4), 0x01020304u);
    EXPECT_EQ(WordAt(file, 8), Bits(1.5f));
    EXPECT_EQ(WordAt(file, 12), Bits(-0.25f));
    EXPECT_EQ(WordAt(file, 24), Bits(3.0f));
    EXPECT_EQ(WordAt(file, 40), Bits(7.0f));
    EXPECT_EQ(WordAt(file, 44), 0xFFFFFFFFu);
    EXPECT_EQ(WordAt(file, 56), 40u);

    file.Seek(0, Engine::CAbstractFile::kSeekBegin);
    Engine::CArchive in(file, false);
    CPoint p;
    CVector2 v2;
    CVector3 v3;
    CVector4 v4;
    CRect r;
    Read2(in, p);
    Read2(in, v2);
    ReadVector3(in, v3);
    ReadVector4(in, v4);
    ReadVector4(in, r);
    EXPECT_EQ(p, (CPoint{-2, 0x01020304}));
    EXPECT_EQ(v2, (CVector2{1.5f, -0.25f}));
    EXPECT_EQ(v3, (CVector3{1, 2, 3}));
    EXPECT_EQ(v4, (CVector4{4, 5, 6, 7}));
    EXPECT_EQ(r, (CRect{-1, 2, 30, 40}));
}

TEST(GeometryArchiveTest, ShortReadThrowsAfterStoringTheFirstComponents)
{
    Engine::CMemoryFile file;
    {
        Engine::CArchive ar(file, true);
        ar.WriteFloat(8.0f);
        ar.WriteFloat(9.0f);
        ar.WriteInt(0x00AABBCC); // only three bytes of it are kept below
    }
    // Eleven bytes hold two whole floats and three bytes of the third field, so reading z comes up
    // one byte short.
    uint8_t bytes[11];
    std::memcpy(bytes, file.GetData(), sizeof bytes);
    Engine::CMemoryFile shortFile(bytes, sizeof bytes);
    Engine::CArchive in(shortFile, false);
    CVector3 v{-1, -1, -1};
    try
    {
        ReadVector3(in, v);
        FAIL() << "expected an exception";
    }
    catch (const Engine::CException& e)
    {
        EXPECT_EQ(std::string(e.what()), "Archive serialization error: Cannot read 4 bytes, 3 readed");
    }
    EXPECT_EQ(v.x, 8.0f);
    EXPECT_EQ(v.y, 9.0f);
    EXPECT_EQ(v.z, -1.0f);
}

TEST(GeometryArchiveTest, ShortWriteThrows)
{
    // Six bytes take all of x but only half of y, hence "2 writed"; x still reaches the caller's
    // block.
    uint8_t block[6] = {};
    Engine::CMemoryFile file(block, sizeof block);
    Engine::CArchive ar(file, true);
    try
    {
        WritePoint(ar, {1, 2});
        FAIL() << "expected an exception";
    }
    catch (const Engine::CException& e)
    {
        EXPECT_EQ(std::string(e.what()), "Archive serialization error: Cannot write 4 bytes, 2 writed");
    }
    EXPECT_EQ(block[0], 1);
}
