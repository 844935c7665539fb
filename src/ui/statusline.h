// SPDX-License-Identifier: GPL-3.0-or-later
// The window's foot: where the reader is, how long the list is, editor mode and a partial outline.
#pragma once
#include <QStatusBar>
#include <QString>
#include <QStringList>

class QLabel;

namespace vorundel {

// What the status line tells of the node shown.
struct NoteStatus {
    bool heading = false;
    int number = 0; // among the notes, from 1; 0 for a heading
    int count = 0; // notes in the outline
    QString image; // the record's image name
    int x = 0, y = 0; // the spot; shown when both are set
    QStringList above; // display texts of the nodes above, the top-level one first
    QString title; // the node's own display text (told for a heading)
    QString missingPath; // the page image looked for and not found; empty when it is shown
    bool previousShown = false; // with missingPath: another note's page is still on screen
};

class StatusLine : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusLine(QWidget* parent = nullptr);

    void showNote(const NoteStatus& status);
    // A page that was found but could not be read; the page shown is not this note's.
    void showUnreadablePage(const QString& path);
    void showMatches(int count);
    void showPageImages(int count);
    void showBookmarks(int count);
    // No list to count (a collection just opened).
    void clearList();
    // The permanent indicator; marks is the number made in this session.
    void setEditorMode(bool on, int marks);
    // A permanent notice of the outline (partial, read-only); empty hides it.
    void setOutlineNotice(const QString& notice);
    // A passing note, shown for a while over the note text.
    void tell(const QString& message);

    QString noteText() const;
    QString listText() const;
    QString editorText() const;
    QString outlineText() const;

    // The banner text for a page not shown (empty when the note's page is shown).
    static QString missingPageText(const NoteStatus& status);

private:
    QLabel* note_;
    QLabel* list_;
    QLabel* editor_;
    QLabel* outline_;
};

} // namespace vorundel
