// SPDX-License-Identifier: GPL-3.0-or-later
// The user's configuration folder from the environment.
#include "platform/configdir.h"

#include <gtest/gtest.h>

using namespace vorundel;

namespace {

// Puts the two variables back as they were, so other tests see the real environment.
class ConfigDir : public ::testing::Test {
protected:
    void SetUp() override
    {
        hadXdg = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        xdg = qgetenv("XDG_CONFIG_HOME");
        home = qgetenv("HOME");
        qputenv("HOME", "/home/reader");
    }
    void TearDown() override
    {
        if (hadXdg)
            qputenv("XDG_CONFIG_HOME", xdg);
        else
            qunsetenv("XDG_CONFIG_HOME");
        qputenv("HOME", home);
    }

    bool hadXdg = false;
    QByteArray xdg;
    QByteArray home;
};

} // namespace

TEST_F(ConfigDir, XdgConfigHomeWhenAbsoluteElseHomeConfig)
{
    const struct {
        const char* xdg; // nullptr: unset
        const char* expected;
    } cases[] = {
        { "/srv/conf", "/srv/conf" },
        { "/srv/conf/", "/srv/conf" },
        { "relative/conf", "/home/reader/.config" },
        { "", "/home/reader/.config" },
        { nullptr, "/home/reader/.config" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
        if (c.xdg)
            qputenv("XDG_CONFIG_HOME", c.xdg);
        else
            qunsetenv("XDG_CONFIG_HOME");
        EXPECT_EQ(userConfigDir(), QString::fromUtf8(c.expected));
    }
}
