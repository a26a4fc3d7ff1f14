/*
 * Moves integer and flag lists between memory and the archive, and tests stored record counts.
 * Both list routines branch on the archive's mode, so a change to a storing half needs the same
 * change in the loading half below it.
 */
#include "game/quests/HotelSerializer.h"

#include "engine/core/base/Exception.h"
#include "game/quests/QuestConstants.h"

void CHotelSerializer::SerializeIntVector(CArchive& archive, std::vector<int32_t>& values)
{
    if (archive.IsStoring()) {
        archive.WriteInt(static_cast<int32_t>(values.size()));
        for (const int32_t value : values)
            archive.WriteInt(value);
        return;
    }
    // Loading replaces the old contents; without this the stored values would be appended to them.
    values.clear();
    const int32_t count = archive.ReadInt();
    for (int32_t i = 0; i < count; ++i)
        values.push_back(archive.ReadInt());
}

void CHotelSerializer::SerializeBoolVector(CArchive& archive, std::vector<bool>& flags)
{
    if (archive.IsStoring()) {
        archive.WriteInt(static_cast<int32_t>(flags.size()));
        for (const bool flag : flags)
            archive.WriteByte(flag ? 1 : 0);
        return;
    }
    flags.clear();
    const int32_t count = archive.ReadInt();
    for (int32_t i = 0; i < count; ++i) {
        uint8_t byte = 0;
        archive.ReadByte(byte);
        flags.push_back(byte != 0);
    }
}

void CHotelSerializer::CheckStoredCount(int32_t stored, size_t built)
{
    // The sign test must come first, since the cast would turn -1 into a huge size and refuse it.
    if (stored > 0 && static_cast<size_t>(stored) > built)
        throw Engine::CException(HotelQuests::kArchiveReadError, static_cast<int>(stored), static_cast<int>(built));
}
