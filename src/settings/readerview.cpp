// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/readerview.h"

#include "settings/collectionfolder.h"
#include "settings/inifile.h"

#include <QDir>
#include <QFileInfo>

#include <exception>

namespace vorundel {

namespace {

// Loads and saves the page's look in one section of the ini file at readerConfigPath(). Saving
// first loads what is stored and stops when nothing differs, so a look equal to the defaults adds
// nothing to a file without these keys.
const QString kSection = QStringLiteral("view");

} // namespace

ReaderViewKeys readReaderViewKeys()
{
    const IniFile file(readerConfigPath());
    ReaderViewKeys keys;
    keys.zoom = file.ReadString(kSection, QStringLiteral("zoom"), keys.zoom);
    const int rotation = file.ReadInteger(kSection, QStringLiteral("rotation"), 0);
    // In C++ the remainder keeps the sign of the dividend, hence the added 360: -90 becomes 270,
    // and 450 becomes 90. A value such as 45 is no quarter turn and becomes 0.
    keys.rotation = rotation % 90 == 0 ? ((rotation % 360) + 360) % 360 : 0;
    keys.inverted = file.ReadBool(kSection, QStringLiteral("inverted"), false);
    return keys;
}

void writeReaderViewKeys(const ReaderViewKeys& keys)
{
    if (keys == readReaderViewKeys())
        return;
    const QString path = readerConfigPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    try {
        IniFile file(path);
        file.WriteString(kSection, QStringLiteral("zoom"), keys.zoom);
        file.WriteInteger(kSection, QStringLiteral("rotation"), keys.rotation);
        file.WriteInteger(kSection, QStringLiteral("inverted"), keys.inverted ? 1 : 0);
    } catch (const std::exception&) {
        // A read-only configuration folder only means the look is not remembered.
    }
}

} // namespace vorundel
