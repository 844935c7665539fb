// SPDX-License-Identifier: GPL-3.0-or-later
#include "readerchild.h"

#include <csignal>

namespace vorundel::test {

// Runs the reader in a child process and follows it through its standard output. The constructor
// starts the child, ready() and told() append output to out_ until their marker turns up, and
// end() waits for the exit and adds the rest. messages() parses only what those calls have
// gathered, so it comes after them.
ReaderChild::ReaderChild(const QStringList& arguments, const QProcessEnvironment& environment)
{
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.setProcessEnvironment(environment);
    process_.start(QStringLiteral(VORUNDEL_BUILD_DIR "/readerchild"), arguments);
}

ReaderChild::~ReaderChild()
{
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

bool ReaderChild::ready()
{
    // The whole buffer is searched each time, so a marker split over two reads is found. The 20
    // seconds apply to each wait, not to the loop.
    while (!out_.contains("ready\n")) {
        if (!process_.waitForReadyRead(20000))
            return false;
        out_ += process_.readAllStandardOutput();
    }
    return true;
}

bool ReaderChild::told()
{
    while (!out_.startsWith("message: ") && !out_.contains("\nmessage: ")) {
        if (!process_.waitForReadyRead(20000))
            return false;
        out_ += process_.readAllStandardOutput();
    }
    return true;
}

void ReaderChild::signal(int number)
{
    ::kill(pid_t(process_.processId()), number);
}

std::string ReaderChild::end()
{
    if (!process_.waitForFinished(20000))
        return "still running";
    out_ += process_.readAllStandardOutput();
    if (process_.exitStatus() == QProcess::NormalExit)
        return "exit " + std::to_string(process_.exitCode());
    // QProcess does not say which signal; waitpid has been done by it already.
    return "signal";
}

QStringList ReaderChild::messages() const
{
    QStringList found;
    // The prefix is 9 characters, so mid(9) leaves the text alone.
    for (const QByteArray& line : out_.split('\n'))
        if (line.startsWith("message: "))
            found << QString::fromUtf8(line.mid(9));
    return found;
}

QString ReaderChild::stderrText()
{
    return QString::fromUtf8(process_.readAllStandardError());
}

} // namespace vorundel::test
