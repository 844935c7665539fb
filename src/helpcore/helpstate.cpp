// SPDX-License-Identifier: GPL-3.0-or-later
// What the help window remembers between runs, in the user's configuration folder.
#include "helpcore/helpstate.h"

#include "platform/configdir.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QUrl>

namespace vorundel {

namespace {

// A path as one key: QSettings would take its "/" for groups.
QString keyFor(const QString& chmPath)
{
    // The path is made absolute first, so a relative and an absolute name of the same file share
    // one key. Percent-encoding leaves only ASCII, so the Latin-1 conversion loses nothing.
    return QStringLiteral("topics/")
        + QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(chmPath).absoluteFilePath()));
}

} // namespace

QString HelpState::filePath()
{
    return userConfigDir() + QStringLiteral("/vorundel/help.conf");
}

HelpState HelpState::load()
{
    const QSettings s(filePath(), QSettings::IniFormat);
    // lastTopics is left empty here; lastTopic() looks up a single file instead. The fallbacks
    // below replace the member defaults of HelpState, so the two must be kept equal.
    HelpState state;
    state.geometry = s.value(QStringLiteral("window/geometry")).toByteArray();
    state.splitter = s.value(QStringLiteral("window/splitter")).toByteArray();
    state.zoom = s.value(QStringLiteral("window/zoom"), 0).toInt();
    state.contentsShown = s.value(QStringLiteral("window/contents"), true).toBool();
    state.citingShown = s.value(QStringLiteral("window/citing"), true).toBool();
    state.darkPage = s.value(QStringLiteral("window/dark"), false).toBool();
    return state;
}

void HelpState::save() const
{
    QDir().mkpath(QFileInfo(filePath()).path());
    // The values reach the disk at the latest when s is destroyed at the end of the method.
    QSettings s(filePath(), QSettings::IniFormat);
    s.setValue(QStringLiteral("window/geometry"), geometry);
    s.setValue(QStringLiteral("window/splitter"), splitter);
    s.setValue(QStringLiteral("window/zoom"), zoom);
    s.setValue(QStringLiteral("window/contents"), contentsShown);
    s.setValue(QStringLiteral("window/citing"), citingShown);
    s.setValue(QStringLiteral("window/dark"), darkPage);
    // Only the files in lastTopics are written. Nothing is removed, so topics stored earlier for
    // other files stay.
    for (auto it = lastTopics.constBegin(); it != lastTopics.constEnd(); ++it)
        s.setValue(keyFor(it.key()), it.value());
}

QString HelpState::lastTopic(const QString& chmPath)
{
    // Reads the stored settings, so a topic put in lastTopics is not seen here before save().
    return QSettings(filePath(), QSettings::IniFormat).value(keyFor(chmPath)).toString();
}

} // namespace vorundel
