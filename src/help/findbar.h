// SPDX-License-Identifier: GPL-3.0-or-later
// The find-in-page bar under the help page: the next or previous match, their count, wrapping.
#pragma once
#include <QWidget>

class QLabel;
class QLineEdit;
class QTextEdit;

namespace vorundel {

class FindBar : public QWidget {
    Q_OBJECT
public:
    explicit FindBar(QTextEdit* page, QWidget* parent = nullptr);

    void open(); // shows the bar with its text selected for typing over
    void findNext();
    void findPrevious();
    int matchCount() const { return count_; }
    int currentMatch() const { return current_; } // 1-based; 0 when nothing is selected
    bool wrapped() const { return wrapped_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void find(bool backward, bool fromSelectionStart);
    void recount();
    void showCount();

    QTextEdit* page_;
    QLineEdit* text_;
    QLabel* count_label_;
    int count_ = 0;
    int current_ = 0;
    bool wrapped_ = false;
};

} // namespace vorundel
