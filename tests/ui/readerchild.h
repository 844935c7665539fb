// SPDX-License-Identifier: GPL-3.0-or-later
// The reader in a child process (readerchild: the real start-up, marks made in it), watched from outside.
#pragma once
#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <string>

namespace vorundel::test {

class ReaderChild {
public:
    // Started at once with the given arguments, in environment (the test's own by default).
    explicit ReaderChild(const QStringList& arguments,
        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
    ~ReaderChild(); // kills a child still running
    ReaderChild(const ReaderChild&) = delete;
    ReaderChild& operator=(const ReaderChild&) = delete;

    // Waits for "ready": the window is shown and every mark made (and synced).
    bool ready();
    // Waits for the first message the reader shows.
    bool told();
    void signal(int number);
    // "exit N", or "signal" for a child that a signal ended.
    std::string end();
    // The messages the reader showed, in order.
    QStringList messages() const;
    QString stderrText();

private:
    QProcess process_;
    QByteArray out_;
};

} // namespace vorundel::test
