// Writes and reads the game's configuration file for the program tests, through the game's own
// record and the engine's file container:
//   configrecord write <file> <profile name> <saved game text>
//       a file with that one profile (the current one) holding the text's bytes as its saved game
//   configrecord read <file>
//       prints "<profile name>: <saved game text>" for each profile; exit code 1 when the file
//       does not load
//   configrecord shorten <file> <bytes>
//       the first profile's stored saved-game size made that many bytes smaller, the checksum
//       made right again: a damage only the record's own reading can see
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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
    if (argc == 4 && std::strcmp(argv[1], "shorten") == 0) {
        std::FILE* file = std::fopen(argv[2], "rb");
        if (!file)
            return 1;
        std::vector<uint8_t> image;
        for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file))
            image.push_back(uint8_t(c));
        std::fclose(file);
        if (image.size() < 64)
            return 1;
        std::vector<uint8_t> body(image.begin(), image.end() - 4);
        Engine::CConfigFile::Scramble(body.data(), int32_t(body.size()));
        // The first profile's size: after the record's head (43 bytes), the name and the looks.
        const size_t at = 43 + 1 + body[43] + 8;
        int32_t size = 0;
        std::memcpy(&size, body.data() + at, 4);
        size -= std::atoi(argv[3]);
        std::memcpy(body.data() + at, &size, 4);
        const uint32_t checksum = Engine::CConfigFile::Checksum(body.data(), int32_t(body.size()));
        Engine::CConfigFile::Scramble(body.data(), int32_t(body.size()));
        for (int i = 0; i < 4; ++i)
            body.push_back(uint8_t(checksum >> (8 * i)));
        file = std::fopen(argv[2], "wb");
        const bool written = file && std::fwrite(body.data(), 1, body.size(), file) == body.size();
        return file && std::fclose(file) == 0 && written ? 0 : 1;
    }
    std::fprintf(stderr, "usage: configrecord write <file> <profile> <saved game> | read <file> | shorten <file> "
                         "<bytes>\n");
    return 2;
}
