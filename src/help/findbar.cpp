// SPDX-License-Identifier: GPL-3.0-or-later
// The find-in-page bar under the help page: the next or previous match, their count, wrapping.
#include "help/findbar.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

namespace vorundel {

// Searches the page's document and moves the page's own cursor onto the match, so the selection
// there is both the result and the start of the next search. Typing, Enter, the buttons and the
// public findNext and findPrevious end in one search, which selects, recounts and then writes the
// label. A change in the document clears the count but keeps the text typed, so the next step
// searches what the page holds then. The page is not owned and is used unchecked, so it must
// outlive the bar's use.
FindBar::FindBar(QTextEdit* page, QWidget* parent)
    : QWidget(parent)
    , page_(page)
    , text_(new QLineEdit(this))
    , count_label_(new QLabel(this))
{
    setObjectName(QStringLiteral("helpFindBar"));
    text_->setObjectName(QStringLiteral("helpFindText"));
    text_->setClearButtonEnabled(true);
    text_->setAccessibleName(QCoreApplication::translate("FindBar", "Find in the page"));
    count_label_->setObjectName(QStringLiteral("helpFindCount"));
    auto* previous = new QToolButton(this);
    previous->setObjectName(QStringLiteral("helpFindPrevious"));
    previous->setArrowType(Qt::UpArrow);
    previous->setToolTip(QCoreApplication::translate("FindBar", "Previous match (Shift+F3)"));
    auto* next = new QToolButton(this);
    next->setObjectName(QStringLiteral("helpFindNext"));
    next->setArrowType(Qt::DownArrow);
    next->setToolTip(QCoreApplication::translate("FindBar", "Next match (F3)"));
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("helpFindClose"));
    close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close->setAutoRaise(true);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QCoreApplication::translate("FindBar", "Find:"), this));
    layout->addWidget(text_, 1);
    layout->addWidget(previous);
    layout->addWidget(next);
    layout->addWidget(count_label_);
    layout->addWidget(close);

    // textEdited comes for the user's typing, not for setText, and searches from the start of the
    // selection so that a match can grow in place.
    connect(text_, &QLineEdit::textEdited, this, [this] { find(false, true); });
    connect(text_, &QLineEdit::returnPressed, this, &FindBar::findNext);
    connect(next, &QToolButton::clicked, this, &FindBar::findNext);
    connect(previous, &QToolButton::clicked, this, &FindBar::findPrevious);
    connect(close, &QToolButton::clicked, this, &QWidget::hide);
    // A new page makes the count stale.
    connect(page_->document(), &QTextDocument::contentsChanged, this, [this] {
        // The signal also comes when only formatting changes, so the count is gone then too, until
        // the next search.
        count_ = current_ = 0;
        wrapped_ = false;
        count_label_->clear();
    });
    hide();
}

void FindBar::open()
{
    show();
    text_->setFocus();
    text_->selectAll();
}

void FindBar::findNext()
{
    // Unlike open, this leaves the focus where it is, so F3 can step through matches while the
    // page keeps the keyboard.
    if (isHidden())
        show();
    find(false, false);
}

void FindBar::findPrevious()
{
    if (isHidden())
        show();
    find(true, false);
}

void FindBar::keyPressEvent(QKeyEvent* event)
{
    // Returning without the base call keeps the event accepted, so Escape does not travel on to
    // the parent widget.
    if (event->key() == Qt::Key_Escape) {
        hide();
        page_->setFocus();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FindBar::find(bool backward, bool fromSelectionStart)
{
    const QString needle = text_->text();
    wrapped_ = false;
    if (needle.isEmpty()) {
        QTextCursor c = page_->textCursor();
        c.clearSelection();
        page_->setTextCursor(c);
        count_ = current_ = 0;
        count_label_->clear();
        return;
    }
    const QTextDocument::FindFlags flags = backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    QTextCursor from = page_->textCursor();
    // With "he" selected at 10 to 12, typing "l" searches from 10 and finds "hel" there; searching
    // from the selection as it is would begin at 12 and miss it.
    if (fromSelectionStart) // typing: the match may grow where it stands
        from.setPosition(from.selectionStart());
    QTextCursor found = page_->document()->find(needle, from, flags);
    // Nothing up to the end of the document: try once more from the opposite end. A sole match
    // that is already selected is found again this way and counts as wrapped.
    if (found.isNull()) {
        QTextCursor edge(page_->document());
        edge.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
        found = page_->document()->find(needle, edge, flags);
        wrapped_ = !found.isNull();
    }
    if (!found.isNull())
        page_->setTextCursor(found);
    recount();
    showCount();
}

void FindBar::recount()
{
    const QString needle = text_->text();
    // Where the selected match starts, or -1, which no match can equal, so current_ then stays 0.
    const int selected = page_->textCursor().hasSelection() ? page_->textCursor().selectionStart() : -1;
    count_ = current_ = 0;
    // Each hit is handed back as the next starting cursor, and the search goes on behind its
    // selection. Matches therefore do not overlap: "aa" in "aaaa" counts as 2.
    QTextCursor c(page_->document());
    while (true) {
        c = page_->document()->find(needle, c);
        if (c.isNull())
            break;
        ++count_;
        if (c.selectionStart() == selected)
            current_ = count_;
    }
}

void FindBar::showCount()
{
    if (count_ == 0) {
        count_label_->setText(QCoreApplication::translate("FindBar", "No matches"));
        return;
    }
    QString text = QStringLiteral("%1 of %2").arg(current_).arg(count_);
    if (wrapped_)
        text += QStringLiteral(", wrapped");
    count_label_->setText(text);
}

} // namespace vorundel
