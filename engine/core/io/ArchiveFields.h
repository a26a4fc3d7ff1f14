#pragma once
// CArchiveFields: moves one field of a record through an archive in the archive's direction,
// written when it stores and read back otherwise, so that a record's layout is written once
// and serves both ways. The records of the saved game (the level's fields, the units') build
// their own checks on top of it. Short transfers throw as the archive's do.
#include <cstdint>

#include "engine/core/io/Archive.h"
#include "engine/core/text/String.h"

class CArchiveFields
{
public:
    explicit CArchiveFields(::CArchive& archive) : m_ar(archive) {}

    bool Storing() const { return m_ar.IsStoring(); }
    ::CArchive& Archive() const { return m_ar; }

    void Byte(uint8_t& value)
    {
        if (Storing())
            m_ar.WriteByte(value);
        else
            m_ar.ReadByte(value);
    }
    // One byte; any byte but 0 reads as true.
    void Flag(bool& value)
    {
        uint8_t byte = value ? 1 : 0;
        Byte(byte);
        value = byte != 0;
    }
    void Int(int32_t& value)
    {
        if (Storing())
            m_ar.WriteInt(value);
        else
            m_ar.ReadInt(value);
    }
    void Float(float& value)
    {
        if (Storing())
            m_ar.WriteFloat(value);
        else
            m_ar.ReadFloat(value);
    }
    void Double(double& value)
    {
        if (Storing())
            m_ar.WriteDouble(value);
        else
            m_ar.ReadDouble(value);
    }
    void String(Engine::CString& value)
    {
        if (Storing())
            m_ar.WriteString(value);
        else
            m_ar.ReadString(value);
    }

private:
    ::CArchive& m_ar;
};
