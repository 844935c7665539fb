// SPDX-License-Identifier: GPL-3.0-or-later
// Text as a Windows system in another code page saves it, made with the iconv program at test time.
#pragma once
#include <QByteArray>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace vorundel::test {

// utf8 converted to codeset (an iconv name such as CP950) by iconv(1), not by our own code.
inline std::string windowsText(const char* codeset, std::string_view utf8)
{
    QProcess iconv;
    iconv.start(QStringLiteral("iconv"),
        { QStringLiteral("-f"), QStringLiteral("UTF-8"), QStringLiteral("-t"), QString::fromLatin1(codeset) });
    if (!iconv.waitForStarted(10000)) {
        ADD_FAILURE() << "iconv did not start";
        return {};
    }
    iconv.write(utf8.data(), qint64(utf8.size()));
    iconv.closeWriteChannel();
    iconv.waitForFinished(10000);
    EXPECT_EQ(iconv.exitCode(), 0) << iconv.readAllStandardError().constData();
    const QByteArray out = iconv.readAllStandardOutput();
    return std::string(out.constData(), std::size_t(out.size()));
}

} // namespace vorundel::test
