// SPDX-License-Identifier: GPL-3.0-or-later
// The reader's own start-up with a few marks made in it, for tests that end it from outside.
//
// readerchild FOLDER [NODE:X:Y ...] [--then wait|close|abort|signal-twice] [--hold-at-message]
//             [--answers A,B,...]
// Messages go to stdout as "message: <text>" instead of a modal box; with --hold-at-message the
// first one then waits for the end of stdin, as a modal box waits for the user (a start-up that
// cannot go on by itself). The question asked when the index cannot be saved at exit goes there as
// "question: <text>"; it is answered from --answers in turn (retry, discard, copy:PATH), Discard
// once they are used up. Once the window is shown and
// every mark made, prints "ready" and then: waits for a signal (wait, the default), closes the
// window (close), aborts (abort), raises SIGTERM and, once the exit has begun, SIGTERM again
// (signal-twice), or opens the help window, closes the main window, prints "main closed" and
// closes the help window once stdin ends (close-main).
#include "help/helpwindow.h"
#include "ui/errorreporter.h"
#include "ui/form1.h"
#include "ui/pagedecoder.h"
#include "ui/savefailuredialog.h"
#include "ui/startup.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

void say(const QString& line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Pages are decoded on a worker: a mark must land on the page its note shows.
void waitForPicture(TForm1& form)
{
    const QDeadlineTimer deadline(10000);
    while (!form.pageDecoder()->pending().isEmpty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

struct Mark {
    int node, x, y;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fputs("usage: readerchild FOLDER [NODE:X:Y ...] [--then wait|close|abort|signal-twice] "
                   "[--hold-at-message] [--answers A,B]\n",
            stderr);
        return 2;
    }
    std::vector<Mark> marks;
    std::string then = "wait";
    bool holdAtMessage = false;
    QStringList answers;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        Mark m {};
        if (a == "--then" && i + 1 < argc)
            then = argv[++i];
        else if (a == "--hold-at-message")
            holdAtMessage = true;
        else if (a == "--answers" && i + 1 < argc)
            answers = QString::fromLocal8Bit(argv[++i]).split(QLatin1Char(','));
        else if (std::sscanf(a.c_str(), "%d:%d:%d", &m.node, &m.x, &m.y) == 3)
            marks.push_back(m);
        else
            return 2;
    }
    vorundel::setErrorSink([holdAtMessage](const QString& m) {
        say(QStringLiteral("message: ") + m);
        static bool held = false;
        if (holdAtMessage && !std::exchange(held, true))
            while (std::fgetc(stdin) != EOF) { }
    });
    vorundel::setSaveFailureAnswerer([&answers](const QString& question) {
        say(QStringLiteral("question: ") + question);
        using Choice = vorundel::SaveFailureAnswer::Choice;
        const QString a = answers.isEmpty() ? QString() : answers.takeFirst();
        if (a == QLatin1String("retry"))
            return vorundel::SaveFailureAnswer { Choice::Retry, {} };
        if (a.startsWith(QLatin1String("copy:")))
            return vorundel::SaveFailureAnswer { Choice::SaveCopy, a.mid(5) };
        return vorundel::SaveFailureAnswer {};
    });

    static int readerArgc = 2;
    static char* readerArgv[] = { argv[0], argv[1], nullptr };
    return vorundel::runReader(readerArgc, readerArgv, [&](TForm1& form) {
        for (const Mark& m : marks) {
            form.selectNode(m.node);
            form.ShowNote();
            waitForPicture(form);
            form.MarkPosition(m.x, m.y);
        }
        say(QStringLiteral("ready"));
        if (then == "abort") {
            std::abort();
        } else if (then == "close") {
            QTimer::singleShot(0, &form, [&form] { form.close(); });
        } else if (then == "close-main") {
            form.Zelph1Click(57 * 4 + 1);
            QTimer::singleShot(0, &form, [&form] {
                form.close();
                say(QStringLiteral("main closed"));
                auto* input = new QSocketNotifier(0, QSocketNotifier::Read, qApp);
                QObject::connect(input, &QSocketNotifier::activated, [input] {
                    char c;
                    if (::read(0, &c, 1) <= 0) {
                        input->setEnabled(false);
                        vorundel::HelpWindow::shared()->close();
                    }
                });
            });
        } else if (then == "signal-twice") {
            // aboutToQuit comes after the first signal has ended the loop, before FormDestroy.
            QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { std::raise(SIGTERM); });
            QTimer::singleShot(0, [] { std::raise(SIGTERM); });
        }
    });
}
