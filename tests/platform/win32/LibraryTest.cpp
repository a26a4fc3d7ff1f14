/*
 * Checks the loading of libraries by name, from a table of built-in ones and from files on disk. A
 * built-in library is registered with its exports, loaded to a handle, asked for functions by name
 * and freed, while a library marked absent fails to load although it is there. The registrations
 * and absence marks belong to the process, so the tests undo those they make.
 */
#include "platform/win32/Library.h"

#include <gtest/gtest.h>

namespace {

int FortyTwo() { return 42; }
int Seven() { return 7; }

using IntFunction = int (*)();

TEST(Library, BuiltinLoadsResolvesAndHonoursAbsence)
{
    Platform::RegisterBuiltinLibrary("testlib.dll", {
        {"FortyTwo", reinterpret_cast<Platform::FARPROC>(&FortyTwo)},
        {"Seven", reinterpret_cast<Platform::FARPROC>(&Seven)},
    });

    // Registered in lower case and loaded in upper case: the lookup ignores case.
    Platform::HMODULE module = Platform::LoadLibrary("TESTLIB.DLL");
    ASSERT_NE(module, nullptr);
    auto fortyTwo = reinterpret_cast<IntFunction>(Platform::GetProcAddress(module, "FortyTwo"));
    ASSERT_NE(fortyTwo, nullptr);
    EXPECT_EQ(fortyTwo(), 42);
    // An unknown export and a null module both give a null pointer, so a caller can test the
    // result alone.
    EXPECT_EQ(Platform::GetProcAddress(module, "Missing"), nullptr);
    EXPECT_EQ(Platform::GetProcAddress(nullptr, "FortyTwo"), nullptr);

    // Replacing or removing the library leaves an open handle usable.
    Platform::UnregisterBuiltinLibrary("testlib.dll");
    auto seven = reinterpret_cast<IntFunction>(Platform::GetProcAddress(module, "Seven"));
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(seven(), 7);
    EXPECT_TRUE(Platform::FreeLibrary(module));
    EXPECT_EQ(Platform::LoadLibrary("testlib.dll"), nullptr);

    Platform::RegisterBuiltinLibrary("testlib.dll", {{"Seven", reinterpret_cast<Platform::FARPROC>(&Seven)}});
    // The mark ignores case as well and wins over the registration made just above.
    Platform::SetLibraryAbsent("TestLib.dll", true);
    EXPECT_EQ(Platform::LoadLibrary("testlib.dll"), nullptr);
    EXPECT_FALSE(Platform::GetLastLibraryError().empty());
    Platform::SetLibraryAbsent("testlib.dll", false);
    // Lifting the mark is enough; the library need not be registered again.
    module = Platform::LoadLibrary("testlib.dll");
    EXPECT_NE(module, nullptr);
    Platform::FreeLibrary(module);
    Platform::UnregisterBuiltinLibrary("testlib.dll");
    EXPECT_FALSE(Platform::FreeLibrary(nullptr));
}

TEST(Library, PlainNamesAreNeverSearchedOnDisk)
{
    // "libc.so.6" exists on every system's search path; a plain name must not reach it.
    EXPECT_EQ(Platform::LoadLibrary("libc.so.6"), nullptr);
    EXPECT_EQ(Platform::LoadLibrary(""), nullptr);
}

TEST(Library, FilesOnDiskAreOpenedByPathAndCanBeMadeAbsent)
{
    // The test executable links the C library dynamically; open it by its full path.
    const char* candidates[] = {"/lib/x86_64-linux-gnu/libc.so.6", "/usr/lib/x86_64-linux-gnu/libc.so.6",
                                "/lib64/libc.so.6"};
    const char* path = nullptr;
    // Distributions keep the C library in different folders, so the first path that loads is used
    // for the rest of the test.
    for (const char* candidate : candidates) {
        if (Platform::HMODULE probe = Platform::LoadLibrary(candidate)) {
            Platform::FreeLibrary(probe);
            path = candidate;
            break;
        }
    }
    ASSERT_NE(path, nullptr) << "no C library found at the usual paths";
    Platform::HMODULE module = Platform::LoadLibrary(path);
    ASSERT_NE(module, nullptr);
    EXPECT_NE(Platform::GetProcAddress(module, "strlen"), nullptr);
    EXPECT_EQ(Platform::GetProcAddress(module, "NoSuchExportAnywhere"), nullptr);
    Platform::FreeLibrary(module);

    // The mark is given as a bare file name but also blocks loading by the full path.
    Platform::SetLibraryAbsent("libc.so.6", true);
    EXPECT_EQ(Platform::LoadLibrary(path), nullptr);
    Platform::ClearAbsentLibraries();
    // A path that leads nowhere fails without any mark and leaves an error text behind.
    EXPECT_EQ(Platform::LoadLibrary("/nonexistent/libNothing.so"), nullptr);
    EXPECT_FALSE(Platform::GetLastLibraryError().empty());
}

} // namespace
