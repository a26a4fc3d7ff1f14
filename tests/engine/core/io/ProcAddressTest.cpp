// Looking up library exports by 16-bit names.
#include <string>

#include <gtest/gtest.h>

#include "engine/core/io/ProcAddress.h"

namespace {

// Neither function is called here; the tests only compare their addresses to tell which export a
// lookup found.
void Probe() {}
void Umlaut() {}

} // namespace

TEST(ProcAddress, WideNamesFindExportsAndLongNamesFailCleanly)
{
    // The literal is split after \xBC because a hex escape swallows every hex digit that follows,
    // here the f and e of the name. The bytes C3 BC are the UTF-8 form of U+00FC, which the lookup
    // below passes as one 16-bit unit.
    Platform::RegisterBuiltinLibrary("orv_io_probe.dll",
                                     {{"Probe", &Probe}, {"Pr\xC3\xBC" "fe", &Umlaut}});
    Platform::HMODULE module = Platform::LoadLibrary("orv_io_probe.dll");
    ASSERT_NE(module, nullptr);

    EXPECT_EQ(GetProcAddressW(u"Probe", module), &Probe);
    EXPECT_EQ(GetProcAddressW(u"Pr\u00FCfe", module), &Umlaut);
    EXPECT_EQ(GetProcAddressW(u"Missing", module), nullptr);
    EXPECT_EQ(GetProcAddressW(nullptr, module), nullptr);
    // 0xD800 is a high surrogate and the x after it is not a low one, so the name has no valid
    // UTF-8 form.
    const char16_t unpaired[] = {u'P', 0xD800, u'x', 0};
    EXPECT_EQ(GetProcAddressW(unpaired, module), nullptr);

    // 511 characters fit the 512-byte buffer with the terminator, 512 do not.
    std::u16string fits(511, u'a');
    std::u16string tooLong(512, u'a');
    EXPECT_EQ(GetProcAddressW(fits.c_str(), module), nullptr); // fits, but no such export
    EXPECT_EQ(GetProcAddressW(tooLong.c_str(), module), nullptr);
    // An export of exactly 511 characters turns the longest name into a hit, which the null
    // results above cannot show.
    Platform::RegisterBuiltinLibrary("orv_io_probe2.dll", {{std::string(511, 'a').c_str(), &Probe}});
    Platform::HMODULE second = Platform::LoadLibrary("orv_io_probe2.dll");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetProcAddressW(fits.c_str(), second), &Probe);
    EXPECT_EQ(GetProcAddressW(tooLong.c_str(), second), nullptr);

    Platform::FreeLibrary(second);
    Platform::FreeLibrary(module);
    Platform::UnregisterBuiltinLibrary("orv_io_probe.dll");
    Platform::UnregisterBuiltinLibrary("orv_io_probe2.dll");
}
