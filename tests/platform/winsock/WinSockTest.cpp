/*
 * Checks that the socket layer counts its start-ups, negotiates versions up to 0x0202 and reports
 * misuse through returned error codes.
 */
#include <gtest/gtest.h>

#include "platform/winsock/WinSock.h"

namespace {

using namespace Platform;

TEST(WinSock, StartUpAndCleanUpPair)
{
    EXPECT_EQ(WSACleanup(), WSANOTINITIALISED);
    WSADATA data;
    ASSERT_EQ(WSAStartup(0x0101, &data), 0);
    EXPECT_EQ(data.wVersion, 0x0101);
    EXPECT_EQ(data.wHighVersion, 0x0202);
    ASSERT_EQ(WSAStartup(0x0303, &data), 0); // more than offered: capped
    EXPECT_EQ(data.wVersion, 0x0202);
    // Two start-ups succeeded above, so two clean-ups succeed and the third fails.
    EXPECT_EQ(WSACleanup(), 0);
    EXPECT_EQ(WSACleanup(), 0);
    EXPECT_EQ(WSACleanup(), WSANOTINITIALISED);
    EXPECT_EQ(WSAStartup(0x0000, &data), WSAVERNOTSUPPORTED);
    EXPECT_EQ(WSAStartup(0x0101, nullptr), WSAEFAULT);
}

} // namespace
