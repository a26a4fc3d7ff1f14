/*
 * Checks how DirectX result codes are turned into names: known codes through both the free
 * function and the loader's method, unlisted ones through the free function alone, where they must
 * give one fixed text.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/graphics/DirectXLoader.h"
#include "engine/graphics/ErrorNames.h"

namespace {

TEST(ErrorNames, KnownCodesOfEachFamily)
{
    const struct
    {
        // Kept unsigned because the failure codes, such as 0x80004005, have the top bit set and do
        // not fit a signed 32-bit value; each call casts to the signed type it takes.
        std::uint32_t code;
        const char* name;
    } cases[] = {
        {0x00000000u, "S_OK"},
        {0x00000001u, "S_FALSE"},
        {0x00000013u, "DI_WRITEPROTECT"},
        {0x8000000Au, "E_PENDING"},
        {0x80004001u, "DXERR_UNSUPPORTED"},
        {0x80004005u, "DXERR_GENERIC"},
        {0x80070057u, "DXERR_INVALIDPARAM"},
        {0x8007001Eu, "DIERR_INPUTLOST"},
        {0x800704DFu, "DIERR_ALREADYINITIALIZED"},
        {0x88780082u, "DSERR_ALREADYINITIALIZED"},
        {0x88780096u, "DSERR_BUFFERLOST"},
        {0x88781161u, "DSERR_OBJECTNOTFOUND"},
    };
    for (const auto& c : cases)
    {
        EXPECT_STREQ(Engine::GetDirectXErrorName(static_cast<std::int32_t>(c.code)), c.name) << std::hex << c.code;
        EXPECT_STREQ(Engine::CDirectXDrivers::GetErrorName(static_cast<Platform::HRESULT>(c.code)), c.name);
    }
}

TEST(ErrorNames, OtherCodesAreUnknown)
{
    // Direct3D's own codes, device loss included, are not in the table.
    for (std::uint32_t code : {0x88760868u, 0x88760869u, 0x8876086Cu, 0x00000005u, 0xFFFFFFFFu, 0x80070000u})
        EXPECT_STREQ(Engine::GetDirectXErrorName(static_cast<std::int32_t>(code)), "Unknown HRESULT") << std::hex << code;
}

} // namespace
