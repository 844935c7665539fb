// SPDX-License-Identifier: GPL-3.0-or-later
// The settings module: where the settings file lies, the one settings object, window bounds.
#pragma once
#include "settings/inifile.h"

#include <QString>

#include <memory>

namespace vorundel {

// The settings object between OpenSettings and CloseSettings; null otherwise.
extern std::unique_ptr<IniFile> iniFile;

// ".\zemorin100.ini" when ".\zemorin100.txt" exists and is not read-only (relative to the current
// directory, the program's folder); otherwise zemorin100.ini in the user's configuration folder.
QString settingsFilePath();
// The settings file settingsFilePath() names, made read-only for this run (readOnlyReason() says
// why, as the user is told it) when it is a FIFO, a device or a socket, or when it lies in the
// program's folder and is a link leading out of it.
std::unique_ptr<IniFile> openSettingsFile();
void OpenSettings();
void CloseSettings();

// What the bounds routines need of a window; the core knows no widgets.
class FormGeometry {
public:
    virtual ~FormGeometry() = default;
    virtual QString componentName() const = 0;
    virtual int left() const = 0;
    virtual int top() const = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual void setLeft(int v) = 0;
    virtual void setTop(int v) = 0;
    virtual void setWidth(int v) = 0;
    virtual void setHeight(int v) = 0;
};

// Section "window", keys componentName() + ".left", ".top", ".width", ".height"; a missing key
// leaves that edge as it is. Both do nothing while no settings are open.
void RestoreFormBounds(FormGeometry& window);
void SaveFormBounds(FormGeometry& window);
// The same with a settings object of the caller's.
void RestoreFormBounds(const IniFile& settings, FormGeometry& window);
void SaveFormBounds(IniFile& settings, FormGeometry& window);

} // namespace vorundel
