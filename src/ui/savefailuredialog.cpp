// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/savefailuredialog.h"

#include "ui/errorreporter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace vorundel {

namespace {

std::function<SaveFailureAnswer(const QString&)>& answerer()
{
    static std::function<SaveFailureAnswer(const QString&)> a;
    return a;
}

} // namespace

SaveFailureAnswer askAfterFailedSave(const QString& question)
{
    if (answerer())
        return answerer()(question);
    for (;;) {
        QMessageBox box(QMessageBox::Warning, applicationTitle(), question);
        QPushButton* retry
            = box.addButton(QCoreApplication::translate("SaveFailureDialog", "Retry"), QMessageBox::AcceptRole);
        QPushButton* copy = box.addButton(
            QCoreApplication::translate("SaveFailureDialog", "Save a copy elsewhere…"), QMessageBox::ActionRole);
        box.addButton(QCoreApplication::translate("SaveFailureDialog", "Discard"), QMessageBox::DestructiveRole);
        box.setDefaultButton(retry);
        box.exec();
        if (box.clickedButton() == retry)
            return { SaveFailureAnswer::Choice::Retry, {} };
        if (box.clickedButton() != copy)
            return { SaveFailureAnswer::Choice::Discard, {} };
        const QString path = QFileDialog::getSaveFileName(nullptr,
            QCoreApplication::translate("SaveFailureDialog", "Save a copy of the index"),
            QDir::homePath() + QStringLiteral("/data.txt"),
            QCoreApplication::translate("SaveFailureDialog", "Index (*.txt);;All files (*)"));
        // Cancelled: back to the question, nothing chosen yet.
        if (!path.isEmpty())
            return { SaveFailureAnswer::Choice::SaveCopy, path };
    }
}

void setSaveFailureAnswerer(std::function<SaveFailureAnswer(const QString&)> a)
{
    answerer() = std::move(a);
}

} // namespace vorundel
