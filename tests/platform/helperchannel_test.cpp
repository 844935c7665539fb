// SPDX-License-Identifier: GPL-3.0-or-later
// A helper that dies, stalls, is missing or writes a damaged frame fails the exchange, and the
// caller goes on (no SIGPIPE, no endless wait).
#include "platform/helperchannel.h"

#include <gtest/gtest.h>

using namespace vorundel;

namespace {

struct BadHelper {
    const char* what;
    QString program;
    QStringList arguments;
};

TEST(HelperChannel, ABadHelperFailsTheExchangeAndIsEnded)
{
    const BadHelper cases[] = {
        { "missing", QStringLiteral("/nonexistent/vorundel-helper"), {} },
        { "ends at once", QStringLiteral("/bin/true"), {} },
        { "stalls", QStringLiteral("/bin/sleep"), { QStringLiteral("60") } },
        // A length of 0x7F7F7F7F, beyond any frame either side accepts.
        { "damaged frame", QStringLiteral("/bin/sh"),
            { QStringLiteral("-c"), QStringLiteral("printf '\\177\\177\\177\\177' >&0; exec sleep 60") } },
        // Half a frame, then the end.
        { "cut frame", QStringLiteral("/bin/sh"),
            { QStringLiteral("-c"), QStringLiteral("printf '\\010\\0\\0\\0abc' >&0") } },
    };
    for (const BadHelper& c : cases) {
        SCOPED_TRACE(c.what);
        HelperChannel helper(c.program, c.arguments);
        EXPECT_FALSE(helper.exchange("question", 300));
        EXPECT_FALSE(helper.isRunning());
        EXPECT_FALSE(helper.send("again")); // no SIGPIPE on the closed socket
    }
}

TEST(HelperChannel, FramesComeBackWhole)
{
    // cat echoes the socket to itself: each frame sent is the next frame received.
    HelperChannel helper(QStringLiteral("/bin/sh"), { QStringLiteral("-c"), QStringLiteral("exec cat >&0") });
    ASSERT_TRUE(helper.isRunning());
    const QByteArray big(60000, 'x'); // within what the socket holds, as cat writes back while we still send
    for (const QByteArray& message : { QByteArray("a"), QByteArray(), big })
        EXPECT_EQ(helper.exchange(message, 5000), message);
}

} // namespace
