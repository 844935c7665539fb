// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settings.h"

#include "platform/casefoldpath.h"
#include "platform/configdir.h"
#include "platform/fileattributes.h"

#include <QDir>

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

void OpenSettings()
{
    iniFile = std::make_unique<IniFile>(settingsFilePath());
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
