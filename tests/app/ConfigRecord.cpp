// Writes and reads the game's configuration file for the program tests, through the game's own
// record and the engine's file container:
//   configrecord write <file> <profile name> <saved game text>
//       a file with that one profile (the current one) holding the text's bytes as its saved game
//   configrecord read <file>
//       prints "<profile name>: <saved game text>" for each profile; exit code 1 when the file
//       does not load
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/io/Profile.h"
#include "game/shell/HotelConfig.h"

namespace {

struct CRecord
{
    CRecord() : profiles(&factory) { config.SetProfiles(&profiles); }
    ~CRecord() { config.SetProfiles(nullptr); }

    struct CFactory : Engine::IPlayerProfileFactory
    {
        Engine::CStdGamePlayerProfile* CreatePlayerProfile() override { return new CHotelProfile; }
    } factory;
    CHotelConfig config;
    Engine::CStdGamePlayerProfiles profiles;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], "write") == 0) {
        CRecord record;
        Engine::CStdGamePlayerProfile* profile = record.profiles.CreateProfile(Engine::CString(argv[3]));
        const std::string saved = argv[4];
        static_cast<CHotelProfile*>(profile)->SetSavedGame(reinterpret_cast<const uint8_t*>(saved.data()),
                                                           int32_t(saved.size()));
        record.profiles.SetCurrentProfile(profile);
        return record.config.Save(argv[2]) ? 0 : 1;
    }
    if (argc == 3 && std::strcmp(argv[1], "read") == 0) {
        CRecord record;
        if (!record.config.Load(argv[2])) {
            std::printf("not loaded: %s\n", record.config.GetLoadProblem().c_str());
            return 1;
        }
        for (int i = 0; i < record.profiles.GetCount(); ++i) {
            auto* profile = static_cast<CHotelProfile*>(record.profiles.GetProfile(i));
            Engine::CMemoryFile& saved = profile->GetSavedGame();
            std::printf("%s: %.*s\n", profile->GetName().c_str(), int(saved.GetSize()),
                        reinterpret_cast<const char*>(saved.GetData()));
        }
        return 0;
    }
    std::fprintf(stderr, "usage: configrecord write <file> <profile> <saved game> | read <file>\n");
    return 2;
}
