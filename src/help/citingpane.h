// SPDX-License-Identifier: GPL-3.0-or-later
// The pane beside a canon page: the notes that cite it, the chosen one shown in the main window.
#pragma once
#include "help/citingnotessource.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QListWidget;
class QListWidgetItem;

namespace vorundel {

struct CanonReference;

class CitingPane : public QWidget {
    Q_OBJECT
public:
    explicit CitingPane(QWidget* parent = nullptr);

    void setSource(CitingNotesSource* source);
    // The topic shown: the pane is there for a canon topic of the cited file, absent otherwise.
    void showTopic(const QString& chmPath, const QString& topicPath);
    // Whether the reader wants it; shown only where it applies.
    void setWanted(bool wanted);
    bool applies() const { return applies_; }

    QListWidget* list() const { return list_; }
    QSize sizeHint() const override; // wide enough for a title and its headings
    QString heading() const;

signals:
    void noteChosen(int node);

private:
    void refill();
    void addNote(const CitingNote& note);
    void choose(QListWidgetItem* item);
    void updateVisibility();
    void takeRoomFromThePage();

    QPointer<CitingNotesSource> source_;
    QString chmPath_, topicPath_;
    bool applies_ = false;
    bool wanted_ = true;
    QLabel* title_;
    QListWidget* list_;
};

} // namespace vorundel
