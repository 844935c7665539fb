// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settings.h"

#include "platform/casefoldpath.h"
#include "platform/configdir.h"
#include "platform/fileattributes.h"
#include "platform/outsidelink.h"
#include "platform/regularfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace vorundel {

std::unique_ptr<IniFile> iniFile;

namespace {

const QString kWindowSection = QStringLiteral("window");

} // namespace

QString settingsFilePath()
{
    const QString here = QDir::currentPath();
    // A read-only or missing marker means the program's folder cannot take the settings (a CD, a
    // shared install); the user's own configuration folder stands in for the system drive.
    // Both names are found in any case, as on the Windows disk the collection was copied from.
    if (queryFileAccess(resolveCasePath(here, QStringLiteral("zemorin100.txt"))) == FileAccess::Writable)
        return resolveCasePath(here, QStringLiteral("zemorin100.ini"));
    return userConfigDir() + QStringLiteral("/zemorin100.ini");
}

std::unique_ptr<IniFile> openSettingsFile()
{
    auto settings = std::make_unique<IniFile>(settingsFilePath());
    const QString& path = settings->path();
    const QString here = QDir::currentPath();
    const bool inCollection = path.startsWith(here.endsWith(QLatin1Char('/')) ? here : here + QLatin1Char('/'));
    // A collection from elsewhere must not have the reader write one of the user's files.
    if (const QString outside = inCollection ? linkTargetOutsideFolder(path) : QString(); !outside.isEmpty()) {
        settings->setReadOnly(QCoreApplication::translate("Settings",
            "The settings file \"%1\" is a link to \"%2\", outside the collection "
            "folder; its settings are read but not saved. To allow saving them, "
            "replace the link by the file.")
                                  .arg(path, outside));
    } else if (const OpenedFile file = openRegularFile(path);
               file.failure == OpenedFile::Failure::NotRegularFile && !QFileInfo(path).isDir()) {
        // A FIFO or a device: never read, never waited on. A folder in the file's place only
        // fails each write, which says so.
        settings->setReadOnly(QCoreApplication::translate("Settings",
            "The settings file \"%1\" is %2, not a regular file; it is not read, "
            "and the settings are not saved.")
                                  .arg(path, file.kind));
    }
    return settings;
}

void OpenSettings()
{
    iniFile = openSettingsFile();
}

void CloseSettings()
{
    iniFile.reset();
}

// Without open settings there is nowhere to read from or save to; the window keeps its bounds.
void RestoreFormBounds(FormGeometry& window)
{
    if (iniFile)
        RestoreFormBounds(*iniFile, window);
}

void SaveFormBounds(FormGeometry& window)
{
    if (iniFile)
        SaveFormBounds(*iniFile, window);
}

void RestoreFormBounds(const IniFile& settings, FormGeometry& window)
{
    const QString name = window.componentName();
    window.setLeft(settings.ReadInteger(kWindowSection, name + QStringLiteral(".left"), window.left()));
    window.setTop(settings.ReadInteger(kWindowSection, name + QStringLiteral(".top"), window.top()));
    window.setWidth(settings.ReadInteger(kWindowSection, name + QStringLiteral(".width"), window.width()));
    window.setHeight(settings.ReadInteger(kWindowSection, name + QStringLiteral(".height"), window.height()));
}

void SaveFormBounds(IniFile& settings, FormGeometry& window)
{
    const QString name = window.componentName();
    settings.WriteInteger(kWindowSection, name + QStringLiteral(".left"), window.left());
    settings.WriteInteger(kWindowSection, name + QStringLiteral(".top"), window.top());
    settings.WriteInteger(kWindowSection, name + QStringLiteral(".width"), window.width());
    settings.WriteInteger(kWindowSection, name + QStringLiteral(".height"), window.height());
}

} // namespace vorundel
