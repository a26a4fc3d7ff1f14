// gameconfigcorpus: writes the seed corpus of the fuzz target of the game's configuration
// record with the game's own record and the engine's serializer, or checks the committed one.
//   gameconfigcorpus <corpus folder>          writes fuzz/corpus/game_config
//   gameconfigcorpus --check <corpus folder>  fails when a seed is missing or differs
// The first byte of a seed chooses its form: 0 a whole file, 1 a body the target seals itself.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/io/Archive.h"
#include "game/shell/HotelConfig.h"
#include "tools/demogame/cmd/SeedCorpus.h"

namespace {

using SeedCorpus::Bytes;

struct CFactory : Engine::IPlayerProfileFactory
{
    Engine::CStdGamePlayerProfile* CreatePlayerProfile() override { return new CHotelProfile; }
};

Bytes Prefixed(uint8_t first, const Bytes& rest)
{
    Bytes bytes(rest.size() + 1);
    bytes[0] = first;
    std::copy(rest.begin(), rest.end(), bytes.begin() + 1);
    return bytes;
}

std::vector<std::pair<std::string, Bytes>> Seeds()
{
    std::vector<std::pair<std::string, Bytes>> seeds;
    CFactory factory;
    Engine::CStdGamePlayerProfiles profiles(&factory);
    CHotelConfig config;
    const int32_t state[3] = {1, 2, 3};
    config.SetGeneratorState(state);
    config.SetProfiles(&profiles);
    profiles.CreateProfile("Anna");
    auto& bo = static_cast<CHotelProfile&>(*profiles.CreateProfile("Bo"));
    bo.SetFirstLook(4);
    bo.SetSecondLook(1);
    const uint8_t game[] = {0x09, 0x00, 0x01, 0x00, 'l', 'e', 'v', 'e', 'l'};
    bo.SetSavedGame(game, int32_t(sizeof game));
    Engine::CMemoryFile image;
    config.SaveToMemory(image);
    config.SetProfiles(nullptr);
    const Bytes file(image.GetData(), image.GetData() + image.GetSize());
    seeds.emplace_back("file", Prefixed(0, file));
    Bytes body(file.begin(), file.end() - 4);
    Engine::CConfigFile::Scramble(body.data(), int32_t(body.size()));
    seeds.emplace_back("body", Prefixed(1, body));

    // A body of version 0x11000: profiles with saved games and without looks.
    Engine::CMemoryFile old;
    {
        ::CArchive archive(old, true);
        for (int i = 0; i < 2; ++i) {
            archive.WriteInt(0x4C544F48);
            archive.WriteInt(0x11000);
        }
        archive.WriteBool(true);
        archive.WriteBool(true);
        archive.WriteBool(false);
        archive.WriteFloat(0.5f);
        archive.WriteFloat(0.5f);
        for (int32_t word : {4, 5, 6})
            archive.WriteInt(word);
        archive.WriteInt(1);
        archive.WriteString("Cy");
        archive.WriteInt(3);
        archive.Write("abc", 3);
        archive.WriteInt(0);
    }
    seeds.emplace_back("version_11000", Prefixed(1, Bytes(old.GetData(), old.GetData() + old.GetSize())));
    return seeds;
}

} // namespace

int main(int argc, char** argv) { return SeedCorpus::Run("gameconfigcorpus", "game_config", argc, argv, Seeds); }
