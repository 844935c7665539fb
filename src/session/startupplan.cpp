// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/startupplan.h"

#include "settings/collectionfolder.h"

#include <QDir>

#include <array>
#include <string_view>

namespace vorundel {

namespace {

// Options QGuiApplication and QApplication take out of the command line themselves.
constexpr std::array<std::u16string_view, 13> kQtOptionsWithValue { u"platform", u"platformpluginpath",
    u"platformtheme", u"plugin", u"qwindowgeometry", u"qwindowicon", u"qwindowtitle", u"session", u"display",
    u"geometry", u"title", u"style", u"stylesheet" };
constexpr std::array<std::u16string_view, 7> kQtFlags { u"reverse", u"widgetcount", u"nograb", u"dograb", u"sync",
    u"testability", u"qmljsdebugger" };

// Exact, case-sensitive match on the name without its dashes or value.
bool listed(QStringView name, auto& list)
{
    for (std::u16string_view n : list)
        if (name == QStringView(n.data(), qsizetype(n.size())))
            return true;
    return false;
}

} // namespace

// Sorts the arguments into flags and folders first, then settles the folder. Parsing goes on after
// an error, so a later --help is still noted.
StartupPlan planStartup(const QStringList& arguments, const QString& startDirectory, const QString& executableFolder)
{
    StartupPlan plan;
    QStringList folders;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            plan.help = true;
            continue;
        }
        if (a == QLatin1String("--version")) {
            plan.version = true;
            continue;
        }
        // A lone "-" has no option name and counts as a folder.
        if (!a.startsWith(QLatin1Char('-')) || a.size() == 1) {
            folders << a;
            continue;
        }
        // Qt reads "-name" and "--name"; "-name=value" carries its value along.
        QStringView name = QStringView(a).mid(a.startsWith(QLatin1String("--")) ? 2 : 1);
        const qsizetype equals = name.indexOf(QLatin1Char('='));
        if (equals >= 0)
            name = name.left(equals);
        if (listed(name, kQtOptionsWithValue)) {
            // The value is the next argument and must not be taken for a folder: "-platform xcb"
            // skips "xcb", while "-platform=xcb" skips nothing. As the last argument, the option
            // just ends the loop.
            if (equals < 0)
                ++i;
        } else if (!listed(name, kQtFlags)) {
            // A bare "--" gets here with an empty name, so it is an error and does not end the
            // options.
            plan.usageError = true;
        }
    }
    if (folders.size() > 1)
        plan.usageError = true;
    // Returns before any folder is looked up, so these cases never touch the disk or the settings.
    if (plan.help || plan.version || plan.usageError)
        return plan;
    if (folders.size() == 1) {
        // Made absolute now: the reader changes into the collection's folder later.
        plan.folder = QDir::cleanPath(QDir(startDirectory).absoluteFilePath(folders.first()));
        return plan;
    }
    // The callback stands in for the dialog. Its empty answer makes chooseCollectionFolder fall
    // back to executableFolder, which looks like a real choice; only asked tells the two apart.
    // When it is set, folder stays empty and StartupPlan::askUser() is true.
    bool asked = false;
    const QString chosen = chooseCollectionFolder({}, executableFolder, [&asked] {
        asked = true;
        return QString();
    });
    if (!asked)
        plan.folder = QDir::cleanPath(QDir(startDirectory).absoluteFilePath(chosen));
    return plan;
}

QString usageText()
{
    return QStringLiteral("usage: vorundel [FOLDER]\n"
                          "\n"
                          "Opens the study-note collection in FOLDER: its data.txt outline, the page images,\n"
                          "PDF volumes, read-me page and help edition that lie there. Without FOLDER: the\n"
                          "executable's own folder when it holds data.txt, else the collection opened last,\n"
                          "else a folder dialog asks for one.\n"
                          "\n"
                          "  --help      show this text\n"
                          "  --version   show the version\n");
}

} // namespace vorundel
