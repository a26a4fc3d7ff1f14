/*
 * Drives the DirectDraw layer as a client would: set a configuration, create an object with
 * DirectDrawCreateEx, cast the void pointer to IDirectDraw7, query it and release it. The
 * configuration supplies both the memory figures and the result codes that come back. It lives
 * outside the objects, as do the library registrations, so the fixture resets them after each test
 * to keep one test's settings out of the next.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ddraw/DDraw.h"

namespace {

using namespace Platform;

class DDraw : public ::testing::Test
{
protected:
    void TearDown() override
    {
        ResetDDrawConfig();
        UnregisterBuiltinLibrary("ddraw.dll");
        ClearAbsentLibraries();
    }
};

TEST_F(DDraw, ReportsConfiguredLocalVideoMemory)
{
    DDrawConfig config;
    config.totalLocalVideoMemory = 1000;
    config.freeLocalVideoMemory = 600;
    SetDDrawConfig(config);
    void* object = nullptr;
    ASSERT_EQ(DirectDrawCreateEx(nullptr, &object, IID_IDirectDraw7, nullptr), S_OK);
    auto* directDraw = static_cast<IDirectDraw7*>(object);
    DDSCAPS2 caps;
    caps.dwCaps = DDSCAPS_LOCALVIDMEM;
    std::uint32_t total = 0, free = 0;
    ASSERT_EQ(directDraw->GetAvailableVidMem(&caps, &total, &free), S_OK);
    EXPECT_EQ(total, 1000u);
    EXPECT_EQ(free, 600u);
    caps.dwCaps = DDSCAPS_TEXTURE; // not video memory
    ASSERT_EQ(directDraw->GetAvailableVidMem(&caps, &total, &free), S_OK);
    EXPECT_EQ(total, 0u);
    EXPECT_EQ(directDraw->GetAvailableVidMem(nullptr, &total, &free), DDERR_INVALIDPARAMS);
    // The live count follows objects, not references: the reference count goes 1, 2, 1, 0, and the
    // last Release takes the live count to 0.
    EXPECT_EQ(GetLiveDirectDrawObjects(), 1);
    EXPECT_EQ(directDraw->AddRef(), 2u);
    EXPECT_EQ(directDraw->Release(), 1u);
    EXPECT_EQ(directDraw->Release(), 0u);
    EXPECT_EQ(GetLiveDirectDrawObjects(), 0);
}

TEST_F(DDraw, FailuresCanBeInjectedAndBadRequestsAreRefused)
{
    // Starts non-null so that the null check below proves a refused call clears the output.
    void* object = reinterpret_cast<void*>(1);
    const IID other = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    EXPECT_EQ(DirectDrawCreateEx(nullptr, &object, other, nullptr), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(DirectDrawCreateEx(nullptr, nullptr, IID_IDirectDraw7, nullptr), DDERR_INVALIDPARAMS);
    DDrawConfig config;
    config.createResult = DDERR_NODIRECTDRAWHW;
    SetDDrawConfig(config);
    EXPECT_EQ(DirectDrawCreateEx(nullptr, &object, IID_IDirectDraw7, nullptr), DDERR_NODIRECTDRAWHW);
    EXPECT_EQ(object, nullptr);
    // The same struct is used again, so the creation failure must be undone before the query
    // failure can be reached.
    config.createResult = S_OK;
    config.availableVidMemResult = DDERR_GENERIC;
    SetDDrawConfig(config);
    ASSERT_EQ(DirectDrawCreateEx(nullptr, &object, IID_IDirectDraw7, nullptr), S_OK);
    auto* directDraw = static_cast<IDirectDraw7*>(object);
    DDSCAPS2 caps;
    caps.dwCaps = DDSCAPS_LOCALVIDMEM;
    std::uint32_t total = 0, free = 0;
    EXPECT_EQ(directDraw->GetAvailableVidMem(&caps, &total, &free), DDERR_GENERIC);
    directDraw->Release();
}

TEST_F(DDraw, LibraryExportsItsEntryPoints)
{
    RegisterDDrawLibrary();
    HMODULE module = LoadLibrary("ddraw.dll");
    ASSERT_NE(module, nullptr);
    auto create = reinterpret_cast<PFN_DirectDrawCreateEx>(GetProcAddress(module, "DirectDrawCreateEx"));
    auto enumerate = reinterpret_cast<PFN_DirectDrawEnumerateExA>(GetProcAddress(module, "DirectDrawEnumerateExA"));
    ASSERT_NE(create, nullptr);
    ASSERT_NE(enumerate, nullptr);
    std::string seen;
    // Captures nothing, so it converts to a plain function pointer; the string travels through the
    // context argument instead. The primary display is the entry with a null GUID.
    auto callback = [](GUID* guid, char* description, char*, void* context, void*) -> int {
        *static_cast<std::string*>(context) += std::string(guid == nullptr ? "primary:" : "other:") + description;
        return 1;
    };
    EXPECT_EQ(enumerate(callback, &seen, 0), S_OK);
    EXPECT_EQ(seen, "primary:Primary Display Driver");
    EXPECT_TRUE(FreeLibrary(module));
    // The library is still registered here: being marked absent wins over the registration.
    SetLibraryAbsent("ddraw.dll", true);
    EXPECT_EQ(LoadLibrary("ddraw.dll"), nullptr);
}

} // namespace
