// SPDX-License-Identifier: GPL-3.0-or-later
// What the help window remembers between runs, in the user's configuration folder.
#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>

namespace vorundel {

// $XDG_CONFIG_HOME/vorundel/help.conf: the window's place, its panes and zoom, and the last topic
// of each CHM file. Beside the reader's own vorundel.conf, never in a collection's settings.
struct HelpState {
    QByteArray geometry; // QWidget::saveGeometry
    QByteArray splitter; // QSplitter::saveState
    int zoom = 0;
    bool contentsShown = true;
    bool citingShown = true; // the notes citing a canon page, beside it
    bool darkPage = false; // pages light on dark (Ctrl+I)

    static QString filePath();
    static HelpState load();
    void save() const; // quietly does nothing when the folder cannot be written

    QHash<QString, QString> lastTopics; // CHM path -> "/a.htm#x": read on demand, written by save()

    static QString lastTopic(const QString& chmPath); // "/a.htm#x" or empty
};

} // namespace vorundel
