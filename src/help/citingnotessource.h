// SPDX-License-Identifier: GPL-3.0-or-later
// What the help window asks of the reader: the notes that cite a canon place of its help file.
#pragma once
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace vorundel {

struct CitingNote {
    int node = -1; // in the reader's outline
    QString title;
    QString place; // the headings above it, "卷一 › 品二"
};

struct CitingNotes {
    QList<CitingNote> exact; // citing the page and column
    QList<CitingNote> otherColumns; // citing another column of the same page only
};

// Implemented by the reader, which knows the notes; the help window knows only this.
class CitingNotesSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Whether chmPath (absolute) is the collection's help file, the one its notes cite.
    virtual bool isCitedFile(const QString& chmPath) const = 0;
    // The notes citing page and column (1, 2, 3 for a, b, c); nothing while the references are
    // still being gathered, and changed() follows once they are.
    virtual std::optional<CitingNotes> notesCiting(int page, int column) const = 0;

signals:
    void changed(); // the references were gathered (anew, after the index was loaded)
};

} // namespace vorundel
