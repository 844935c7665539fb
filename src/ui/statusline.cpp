// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/statusline.h"

#include "ui/fonts.h"

#include <QLabel>

namespace vorundel {

namespace {

// Shows the reader's place at the foot of the window through four plain-text labels: note and list
// in the ordinary part, outline notice and editor indicator in the permanent part. Matches, page
// images and bookmarks share the list label, so the last call decides what it says. A message from
// tell() lies over the note for a limited time, and noteText() returns that message while it
// lasts.
constexpr int kPassingNoteMs = 8000;

QLabel* makeLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    // Titles and file names are shown as they are; plain text keeps a "<" or "&" in them from
    // being taken as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

StatusLine::StatusLine(QWidget* parent)
    : QStatusBar(parent)
    , note_(makeLabel(this, "statusNote"))
    , list_(makeLabel(this, "statusList"))
    , editor_(makeLabel(this, "statusEditor"))
    , outline_(makeLabel(this, "statusOutline"))
{
    setObjectName(QStringLiteral("StatusLine"));
    // Its own, so that it keeps it when the window's layout takes it from the parent it was made in.
    setFont(textFont());
    setSizeGripEnabled(false);
    // The note gets the spare width. Widgets added with addWidget are covered while a passing
    // message shows; the permanent ones below stay visible.
    addWidget(note_, 1);
    addWidget(list_);
    addPermanentWidget(outline_);
    addPermanentWidget(editor_);
    outline_->hide();
    editor_->hide();
    showNote({});
}

QString StatusLine::missingPageText(const NoteStatus& status)
{
    if (status.missingPath.isEmpty())
        return {};
    if (status.previousShown)
        return tr("Page image not found: %1 — the page shown is the previous one").arg(status.missingPath);
    return tr("Page image not found: %1").arg(status.missingPath);
}

void StatusLine::showNote(const NoteStatus& status)
{
    // A default NoteStatus, as the constructor passes, meets all three conditions and gives the
    // prompt.
    if (status.count == 0 && status.title.isEmpty() && !status.heading) {
        note_->setText(tr("Choose a note in the outline, or type in the search box."));
        return;
    }
    QStringList parts;
    QStringList path = status.above;
    if (status.heading) {
        path << status.title;
        parts << tr("Heading");
    } else {
        parts << tr("%1 / %2").arg(status.number).arg(status.count);
        // The first case that fits wins: a missing page outranks the spot, and a spot with either
        // coordinate 0 falls back to the image name. Note 3 of 120 with a.png at 40, 0 begins "3 /
        // 120   a.png".
        if (!status.missingPath.isEmpty())
            parts << missingPageText(status);
        else if (status.x != 0 && status.y != 0)
            parts << tr("%1 at %2, %3").arg(status.image).arg(status.x).arg(status.y);
        else if (!status.image.isEmpty())
            parts << status.image;
    }
    if (!path.isEmpty())
        parts << path.join(QStringLiteral(" › "));
    note_->setText(parts.join(QStringLiteral("   ")));
    // A passing message would otherwise cover the new note until its time ran out.
    clearMessage();
}

void StatusLine::showUnreadablePage(const QString& path)
{
    note_->setText(tr("Page image could not be read: %1 — the page shown is the previous one").arg(path));
}

void StatusLine::showMatches(int count)
{
    list_->setText(tr("Matches: %1").arg(count));
}

void StatusLine::showPageImages(int count)
{
    list_->setText(tr("Page images: %1").arg(count));
}

void StatusLine::showBookmarks(int count)
{
    list_->setText(tr("Bookmarks: %1").arg(count));
}

void StatusLine::clearList()
{
    list_->clear();
}

void StatusLine::setEditorMode(bool on, int marks)
{
    editor_->setVisible(on);
    editor_->setText(on ? tr("編輯模式 — marks this session: %1").arg(marks) : QString());
}

void StatusLine::setOutlineNotice(const QString& notice)
{
    outline_->setText(notice);
    outline_->setVisible(!notice.isEmpty());
}

void StatusLine::tell(const QString& message)
{
    showMessage(message, kPassingNoteMs);
}

QString StatusLine::noteText() const
{
    return currentMessage().isEmpty() ? note_->text() : currentMessage();
}

QString StatusLine::listText() const
{
    return list_->text();
}

QString StatusLine::editorText() const
{
    // Asks whether the label itself is hidden, so the answer also holds before the window is on
    // screen.
    return editor_->isVisibleTo(this) ? editor_->text() : QString();
}

QString StatusLine::outlineText() const
{
    return outline_->isVisibleTo(this) ? outline_->text() : QString();
}

} // namespace vorundel
