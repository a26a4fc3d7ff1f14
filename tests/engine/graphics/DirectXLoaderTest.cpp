// The DirectX library loader: user counts, absent libraries and missing entry points,
// the video-memory query through the DirectDraw layer, DirectSound and socket start-up.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "engine/core/input/DirectInputDevices.h"
#include "engine/core/io/Log.h"
#include "engine/graphics/DirectXLoader.h"
#include "platform/ddraw/DDraw.h"

namespace {

using Engine::CDirectXDrivers;

// Only its address matters here: the tests compare the pointer the loader resolved with this
// function.
Platform::IDirect3D8* FakeDirect3DCreate8(Platform::UINT) { return nullptr; }

// A DirectSound object that only counts its references.
class CFakeDirectSound final : public Platform::CComObject<Platform::IUnknown>
{
public:
    // Constructions less destructions, so a test can see that the loader's last release really
    // destroyed the object and did not just drop the pointer.
    CFakeDirectSound() { ++s_alive; }
    ~CFakeDirectSound() override { --s_alive; }
    static int s_alive;
};
int CFakeDirectSound::s_alive = 0;
// Result the fake returns next; SetUp puts it back to S_OK, so a test that makes creation fail
// does not spoil the one after it.
Platform::HRESULT g_directSoundResult = Platform::S_OK;

// On success the caller receives the object's first reference and must release it; a test below
// expects that single Release to bring the count to 0.
Platform::HRESULT FakeDirectSoundCreate(const Platform::GUID*, Platform::IUnknown** directSound, Platform::IUnknown*)
{
    *directSound = nullptr;
    // The output was already set to null above, so a failing call never leaves an old pointer with
    // the caller.
    if (Platform::FAILED(g_directSoundResult))
        return g_directSoundResult;
    *directSound = new CFakeDirectSound();
    return Platform::S_OK;
}

// The loader keeps its handles, entry points and user counts in static members, which outlive a
// single test. SetUp therefore registers fresh fake libraries and opens a new log, and TearDown
// has to bring the static state back to zero.
class DirectXLoader : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the unique name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/orv-dxloader-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
        m_logPath = m_folder + "/log.txt";
        CLog& log = CLog::Get();
        log.SetFileName(m_logPath.c_str());
        // LogText reads the file through a second stream while the log is still open, so each line
        // has to reach the file at once.
        log.SetWriteThrough(true);
        log.Open(false);
        Platform::RegisterBuiltinLibrary(
            "d3d8.dll", {{"Direct3DCreate8", reinterpret_cast<Platform::FARPROC>(&FakeDirect3DCreate8)}});
        Platform::RegisterDDrawLibrary();
        Platform::ResetDDrawConfig();
        Platform::RegisterBuiltinLibrary(
            "dsound.dll", {{"DirectSoundCreate", reinterpret_cast<Platform::FARPROC>(&FakeDirectSoundCreate)}});
        g_directSoundResult = Platform::S_OK;
    }

    void TearDown() override
    {
        // A test that stopped at a failed ASSERT may leave users behind. Each done takes away one
        // user, so the loops run until the counts are zero, and they come before the fake
        // libraries are unregistered.
        while (CDirectXDrivers::GetD3D8Users() > 0)
            CDirectXDrivers::D3D8Done();
        while (CDirectXDrivers::GetDDrawUsers() > 0)
            CDirectXDrivers::DDDone();
        while (CDirectXDrivers::GetDSoundUsers() > 0)
            CDirectXDrivers::DSoundDone();
        // Absence marks live in the platform layer, not in the fixture, so a test may leave them
        // set and rely on this line.
        Platform::ClearAbsentLibraries();
        Platform::UnregisterBuiltinLibrary("d3d8.dll");
        Platform::UnregisterBuiltinLibrary("ddraw.dll");
        Platform::UnregisterBuiltinLibrary("dsound.dll");
        Platform::ResetDDrawConfig();
        CLog& log = CLog::Get();
        // The log is closed and its name emptied before the folder goes, so nothing later writes
        // to a deleted path.
        log.Close();
        log.SetFileName("");
        std::filesystem::remove_all(m_folder);
    }

    std::string LogText() const
    {
        // The file is read anew on each call, so counts cover everything logged since SetUp, not
        // just the last step.
        std::ifstream file(m_logPath);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    int LogCount(const std::string& line) const
    {
        const std::string text = LogText();
        int count = 0;
        // Matches are substrings, not whole lines, and the search moves on by one character, so
        // overlapping hits count too: "aa" is found twice in "aaa".
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
            ++count;
        return count;
    }

    std::string m_folder;
    std::string m_logPath;
};

TEST_F(DirectXLoader, Direct3DIsLoadedOnceAndFreedByTheLastUser)
{
    ASSERT_TRUE(CDirectXDrivers::LoadD3D8());
    Platform::HMODULE first = CDirectXDrivers::m_hD3D8Lib;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(CDirectXDrivers::m_pDirect3DCreate8, &FakeDirect3DCreate8);
    ASSERT_TRUE(CDirectXDrivers::LoadD3D8());
    // The second load hands out the same handle and only raises the count to 2.
    EXPECT_EQ(CDirectXDrivers::m_hD3D8Lib, first);
    EXPECT_EQ(CDirectXDrivers::GetD3D8Users(), 2);
    CDirectXDrivers::D3D8Done();
    EXPECT_NE(CDirectXDrivers::m_hD3D8Lib, nullptr);
    CDirectXDrivers::D3D8Done();
    EXPECT_EQ(CDirectXDrivers::m_hD3D8Lib, nullptr);
    // The entry point is cleared together with the handle, otherwise it would point into a library
    // that has been freed.
    EXPECT_EQ(CDirectXDrivers::m_pDirect3DCreate8, nullptr);
    // A done without a user is ignored, so the next load counts from zero again.
    CDirectXDrivers::D3D8Done();
    // If the count fell to -1 here, the next load would bring it to 0 instead of 1.
    EXPECT_EQ(CDirectXDrivers::GetD3D8Users(), 0);
    ASSERT_TRUE(CDirectXDrivers::LoadD3D8());
    CDirectXDrivers::D3D8Done();
    EXPECT_EQ(CDirectXDrivers::m_hD3D8Lib, nullptr);
}

TEST_F(DirectXLoader, AbsentLibrariesAndMissingEntryPointsFail)
{
    Platform::SetLibraryAbsent("d3d8.dll", true);
    EXPECT_FALSE(CDirectXDrivers::LoadD3D8());
    EXPECT_EQ(CDirectXDrivers::GetD3D8Users(), 0);
    EXPECT_EQ(LogCount("LoadLibrary(\"d3d8.dll\") : FAILED"), 1);
    Platform::SetLibraryAbsent("d3d8.dll", false);

    // Registering the same name again replaces the table from SetUp. The library now loads but the
    // lookup fails, so the loader has to give the handle back and count no user.
    Platform::RegisterBuiltinLibrary("d3d8.dll", {{"SomethingElse", reinterpret_cast<Platform::FARPROC>(&FakeDirect3DCreate8)}});
    EXPECT_FALSE(CDirectXDrivers::LoadD3D8());
    EXPECT_EQ(CDirectXDrivers::m_hD3D8Lib, nullptr);
    EXPECT_EQ(CDirectXDrivers::GetD3D8Users(), 0);
    EXPECT_EQ(LogCount("GetProcAddress(m_hD3D8Lib, \"Direct3DCreate8\") : FAILED"), 1);

    // DirectDrawCreateEx is missing from this table, and the log has to name exactly that entry
    // point.
    Platform::RegisterBuiltinLibrary("ddraw.dll", {{"DirectDrawEnumerateExA", nullptr}});
    EXPECT_FALSE(CDirectXDrivers::LoadDDraw());
    EXPECT_EQ(LogCount("GetProcAddress(m_hDDrawLib, \"DirectDrawCreateEx\") : FAILED"), 1);
    Platform::SetLibraryAbsent("ddraw.dll", true);
    EXPECT_FALSE(CDirectXDrivers::LoadDDraw());
    EXPECT_EQ(LogCount("LoadLibrary(\"ddraw.dll\") : FAILED"), 1);
    EXPECT_EQ(CDirectXDrivers::GetDDrawUsers(), 0);

    Platform::SetLibraryAbsent("dsound.dll", true);
    EXPECT_FALSE(CDirectXDrivers::LoadDSound());
    EXPECT_EQ(LogCount("LoadLibrary(\"dsound.dll\") : FAILED"), 1);
    // The mark has to be lifted first, or the load would stop at LoadLibrary and never reach the
    // entry point lookup.
    Platform::SetLibraryAbsent("dsound.dll", false);
    Platform::RegisterBuiltinLibrary("dsound.dll", {{"Other", nullptr}});
    EXPECT_FALSE(CDirectXDrivers::LoadDSound());
    EXPECT_EQ(LogCount("GetProcAddress(m_hDSoundLib, \"DirectSoundCreate\") : FAILED"), 1);
    EXPECT_EQ(CDirectXDrivers::m_hDSoundLib, nullptr);
}

TEST_F(DirectXLoader, DirectDrawCountsUsersAndLogsTheLastFree)
{
    ASSERT_TRUE(CDirectXDrivers::LoadDDraw());
    ASSERT_TRUE(CDirectXDrivers::LoadDDraw());
    EXPECT_NE(CDirectXDrivers::m_pDirectDrawEnumerateExA, nullptr);
    CDirectXDrivers::DDDone();
    EXPECT_NE(CDirectXDrivers::m_hDDrawLib, nullptr);
    // The line is logged only when the library is really freed: none after the first of two dones,
    // one after the second.
    EXPECT_EQ(LogCount("Engine::CDirectXDrivers::DDDone() : FreeLibrary(...)"), 0);
    CDirectXDrivers::DDDone();
    EXPECT_EQ(CDirectXDrivers::m_hDDrawLib, nullptr);
    EXPECT_EQ(LogCount("Engine::CDirectXDrivers::DDDone() : FreeLibrary(...)"), 1);
    CDirectXDrivers::DDDone(); // no user left: nothing happens
    EXPECT_EQ(CDirectXDrivers::GetDDrawUsers(), 0);
    EXPECT_EQ(LogCount("Engine::CDirectXDrivers::DDDone() : FreeLibrary(...)"), 1);
}

TEST_F(DirectXLoader, LocalVideoMemoryThroughDirectDraw)
{
    Platform::DDrawConfig config;
    // Sizes are in bytes: 64 << 20 is 67108864 and 48 << 20 is 50331648, the decimal numbers
    // expected in the log.
    config.totalLocalVideoMemory = 64u << 20;
    config.freeLocalVideoMemory = 48u << 20;
    Platform::SetDDrawConfig(config);
    std::uint32_t total = 0, free = 0;
    ASSERT_TRUE(CDirectXDrivers::GetLocalVideoMemory(&total, &free));
    EXPECT_EQ(total, 64u << 20);
    EXPECT_EQ(free, 48u << 20);
    EXPECT_EQ(LogCount("Total Video Memory (local) : 67108864"), 1);
    EXPECT_EQ(LogCount("Free Video Memory (local) : 50331648"), 1);
    // The library and the DirectDraw object are given back.
    EXPECT_EQ(CDirectXDrivers::GetDDrawUsers(), 0);
    EXPECT_EQ(CDirectXDrivers::m_hDDrawLib, nullptr);
    EXPECT_EQ(Platform::GetLiveDirectDrawObjects(), 0);

    // A failing query and a failing creation leave "not measured".
    config.availableVidMemResult = Platform::DDERR_GENERIC;
    Platform::SetDDrawConfig(config);
    EXPECT_FALSE(CDirectXDrivers::GetLocalVideoMemory(&total, &free));
    // Both outputs still held the sizes from the successful call, so this also shows that a
    // failure overwrites them.
    EXPECT_EQ(total, 0xFFFFFFFFu);
    EXPECT_EQ(free, 0xFFFFFFFFu);
    EXPECT_EQ(Platform::GetLiveDirectDrawObjects(), 0);
    // The query works again, so the next failure can only come from creating the object.
    config.availableVidMemResult = Platform::S_OK;
    config.createResult = Platform::DDERR_NODIRECTDRAWHW;
    Platform::SetDDrawConfig(config);
    EXPECT_FALSE(CDirectXDrivers::GetLocalVideoMemory(&total, &free));
    EXPECT_EQ(CDirectXDrivers::GetDDrawUsers(), 0);

    // Without "ddraw.dll".
    Platform::ResetDDrawConfig();
    Platform::SetLibraryAbsent("ddraw.dll", true);
    // 7 is neither a measured size nor the failure value, so the checks below prove that both
    // outputs are written even when the library cannot be loaded.
    total = free = 7;
    EXPECT_FALSE(CDirectXDrivers::GetLocalVideoMemory(&total, &free));
    EXPECT_EQ(total, 0xFFFFFFFFu);
    EXPECT_EQ(free, 0xFFFFFFFFu);
}

TEST_F(DirectXLoader, DirectSoundObjectIsMadeByTheFirstUserAndReleasedByTheLast)
{
    ASSERT_TRUE(CDirectXDrivers::LoadDSound());
    EXPECT_EQ(LogCount("DirectSoundCreate(...) : S_OK"), 1);
    ASSERT_TRUE(CDirectXDrivers::LoadDSound());
    EXPECT_EQ(LogCount("DirectSoundCreate(...) : S_OK"), 1); // made once
    EXPECT_EQ(CFakeDirectSound::s_alive, 1);
    CDirectXDrivers::DSoundDone();
    EXPECT_EQ(CFakeDirectSound::s_alive, 1);
    CDirectXDrivers::DSoundDone();
    EXPECT_EQ(CFakeDirectSound::s_alive, 0);
    // The logged number is what Release returned, so 0 means the loader held the only reference.
    EXPECT_EQ(LogCount("m_pDS->Release() : 0"), 1);
    EXPECT_EQ(CDirectXDrivers::m_hDSoundLib, nullptr);
    EXPECT_EQ(CDirectXDrivers::m_pDS, nullptr);

    // The top bit makes this a failing HRESULT. The library is already loaded when creation fails,
    // so the loader has to free it again and count no user.
    g_directSoundResult = static_cast<Platform::HRESULT>(0x88780078u);
    EXPECT_FALSE(CDirectXDrivers::LoadDSound());
    EXPECT_EQ(LogCount("DirectSoundCreate(...) : DSERR_NODRIVER"), 1);
    EXPECT_EQ(CDirectXDrivers::m_hDSoundLib, nullptr);
    EXPECT_EQ(CDirectXDrivers::GetDSoundUsers(), 0);
}

TEST_F(DirectXLoader, WinSockStartsUp)
{
    ASSERT_TRUE(CDirectXDrivers::StartWinSock());
    EXPECT_EQ(LogCount("WSAStartup(...) : OK"), 1);
    // The low byte is the major and the high byte the minor version, so 0x0101 is Winsock 1.1.
    EXPECT_EQ(CDirectXDrivers::m_WSAData.wVersion, 0x0101);
    // Each successful WSAStartup needs its own WSACleanup.
    EXPECT_EQ(Platform::WSACleanup(), 0);
}

} // namespace

namespace {

TEST_F(DirectXLoader, DirectInputIsSharedWithTheInputDevices)
{
    Platform::DInput::RegisterDInputLibrary();
    // The count is shared with the input devices and may not start at zero, so the checks compare
    // with this value.
    const int before = Engine::GetDInputUserCount();
    ASSERT_TRUE(CDirectXDrivers::LoadDInput());
    EXPECT_EQ(Engine::GetDInputUserCount(), before + 1);
    // The user added by LoadDInput is given back through the input module, which keeps the count.
    Engine::ReleaseDInput();
    EXPECT_EQ(Engine::GetDInputUserCount(), before);
    Platform::SetLibraryAbsent("dinput.dll", true);
    // The failure is expected only from zero users, when the library really has to be loaded.
    if (before == 0)
    {
        EXPECT_FALSE(CDirectXDrivers::LoadDInput());
        EXPECT_EQ(LogCount("LoadLibrary(\"dinput.dll\") : FAILED"), 1);
    }
}

} // namespace
