// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/errorreporter.h"

#include "platform/error.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>

namespace vorundel {

namespace {

// Built on first use, so the order in which static objects start up does not matter; empty until
// setErrorSink fills it.
std::function<void(const QString&)>& sink()
{
    static std::function<void(const QString&)> s;
    return s;
}

struct Held {
    bool on = false;
    QStringList messages;
};

Held& held()
{
    static Held h;
    return h;
}

void show(const QString& text)
{
    // The sink is looked up when a message is shown, not when it is reported: held messages go to
    // whichever is set at release.
    if (sink()) {
        sink()(text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, applicationTitle(), text, QMessageBox::Ok);
    box.exec();
}

} // namespace

void holdReports()
{
    held().on = true;
}

// The flag drops first, so a report made while a box is open is shown at once, ahead of those
// still waiting. A new hold made meanwhile stops the loop and keeps the rest queued.
void releaseReports()
{
    held().on = false;
    // A message shown may come back here through a nested event loop; each is taken once.
    while (!held().messages.isEmpty() && !held().on)
        show(held().messages.takeFirst());
}

QString applicationTitle()
{
    QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    if (name.isEmpty())
        name = QCoreApplication::applicationName();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    // "READER.v2.bin" is cut at index 6 and ends as "Reader"; a leading dot leaves nothing, hence
    // the empty check below.
    if (dot >= 0)
        name.truncate(dot);
    if (name.isEmpty())
        return name;
    return name.left(1).toUpper() + name.mid(1).toLower();
}

void reportError(const QString& message)
{
    QString text = message;
    // A sentence of a translation may end in the ideographic full stop.
    if (!text.endsWith(QLatin1Char('.')) && !text.endsWith(QChar(0x3002)))
        text += QLatin1Char('.');
    // Queued with its full stop already added, since releaseReports passes it straight to show.
    if (held().on) {
        held().messages << text;
        return;
    }
    show(text);
}

void setErrorSink(std::function<void(const QString&)> s)
{
    sink() = std::move(s);
}

// Failures go through reportError, so a hold delays them too.
void runHandler(const std::function<void()>& handler)
{
    runTelling(handler, reportError);
}

} // namespace vorundel
