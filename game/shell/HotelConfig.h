#pragma once
// The game's configuration record and its player profiles, kept by the engine's application
// frame in "Orvanta.cfg".
//
// Record stream (after the container's identity and version, all little-endian):
//   int32  "HOTL" again          int32  the version written or read (0x12000 when written)
//   byte   fullscreen            byte   custom cursor           byte   high colour
//   float  effects volume        float  music volume
//   int32  x 3 the random generator state
//   int32  profile count, the profiles, int32 index of the current profile (-1 for none)
// Profile record by the file's version v:
//   string name                                           always
//   int32  first look, int32 second look                  v >= 0x12000
//   int32  saved-game size s, then s bytes                v >= 0x11000
// A saved-game size that is negative or larger than the bytes left, a look outside -1 ..
// kLookCount - 1, or bytes left over after the record (a size that disagrees with what follows)
// refuse the whole file (the container keeps the refused file aside as "Orvanta.cfg.bad").
// Records older than the looks (0x11000 .. 0x11FFF) leave both looks unset; the game then plays
// the default look (GetFirstLookOrDefault, GetSecondLookOrDefault).
#include <cstdint>
#include <memory>

#include "engine/core/io/AbstractFile.h"
#include "engine/core/io/ConfigFile.h"
#include "engine/core/io/Profile.h"

class CHotelConfig : public Engine::CStdGameConfigFile
{
public:
    // File id "HOTL", version 0x12000, custom cursor and high colour on, the generator state
    // taken from the engine's generator.
    CHotelConfig();

    // The standard record's fields, the generator state, then the profile list.
    bool Serialize(::CArchive& archive, int32_t version) override;

    bool GetCustomCursor() const { return GetSecondOption(); }
    void SetCustomCursor(bool on) { SetSecondOption(on); }
    bool GetHighColour() const { return Get32Bit(); }
    void SetHighColour(bool on) { Set32Bit(on); }
    const int32_t* GetGeneratorState() const { return m_generatorState; }
    void SetGeneratorState(const int32_t state[3]);

private:
    int32_t m_generatorState[3] = {0, 0, 0};
};

class CHotelProfile : public Engine::CStdGamePlayerProfile
{
public:
    CHotelProfile();
    ~CHotelProfile() override;

    void Serialize(::CArchive& archive, int32_t version) override;

    // The saved game: empty (size 0) when the player has none. The game screen writes it and
    // reads it back.
    Engine::CMemoryFile& GetSavedGame() { return *m_savedGame; }
    bool HasSavedGame() const { return m_savedGame->GetSize() != 0; }
    // Replaces the saved game by a copy of the bytes.
    void SetSavedGame(const uint8_t* data, int32_t size);

    int32_t GetFirstLook() const { return m_firstLook; }
    void SetFirstLook(int32_t look) { m_firstLook = look; }
    int32_t GetSecondLook() const { return m_secondLook; }
    void SetSecondLook(int32_t look) { m_secondLook = look; }
    // The look the character is drawn with: the chosen one, or the default one when none was
    // chosen (kLookUnset).
    int32_t GetFirstLookOrDefault() const;
    int32_t GetSecondLookOrDefault() const;

private:
    std::unique_ptr<Engine::CMemoryFile> m_savedGame;
    int32_t m_secondLook;
    int32_t m_firstLook;
};
