// SPDX-License-Identifier: GPL-3.0-or-later
// A help window on the test book, with its remembered state in a temporary configuration folder.
#pragma once
#include "help/helpbrowser.h"
#include "help/helpwindow.h"
#include "helpbook.h"
#include "support/text.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Lets gtest print strings in failed comparisons as readable text. It stands in the global
// namespace, as QString does, so that argument lookup finds it.
inline std::ostream& operator<<(std::ostream& os, const QString& s)
{
    return os << s.toStdString();
}

// Types text as a keyboard would, any script (QTest::keyClicks takes Latin-1 only).
inline void typeInto(QWidget* widget, const QString& text)
{
    // One press carries the whole text. sendEvent delivers it before returning, so the event may
    // live on the stack.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &press);
}

class HelpWindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!helpbook::chmcmdAvailable())
            GTEST_SKIP() << "chmcmd is not installed (Debian package fp-utils); no CHM can be built";
        ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
        // Kept apart from the value, because qgetenv gives an empty array both for an unset and
        // for an empty variable.
        hadConfig_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        oldConfig_ = qgetenv("XDG_CONFIG_HOME");
        changedConfig_ = true;
        // Set before the window is built, so that it finds the temporary folder from the start.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_.path()));
        window = std::make_unique<vorundel::HelpWindow>();
        browser = window->findChild<vorundel::HelpBrowser*>(QStringLiteral("helpBrowser"));
        ASSERT_TRUE(browser);
    }
    void TearDown() override
    {
        // The window goes first, while the variable still names the temporary folder.
        window.reset();
        // TearDown also runs after a skip or failure in SetUp; then there may be nothing to
        // restore.
        if (!changedConfig_)
            return;
        if (hadConfig_)
            qputenv("XDG_CONFIG_HOME", oldConfig_);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }

    template <typename T> T* child(const char* name) const
    {
        T* w = window->findChild<T*>(QString::fromLatin1(name));
        // A missing child is reported, but null is still returned.
        EXPECT_TRUE(w) << name;
        return w;
    }
    QString text() const { return browser->toPlainText(); }
    // The message of a page that could not be shown, without the links offered below it.
    QString message() const { return browser->document()->begin().text(); }
    int scroll() const { return browser->verticalScrollBar()->value(); }
    QString topic() const { return browser->currentTopic().toString(); }

    const helpbook::Book& book = helpbook::shared();
    std::unique_ptr<vorundel::HelpWindow> window;
    // Owned by the window: a test that replaces the window must fetch it again.
    vorundel::HelpBrowser* browser = nullptr;

private:
    QTemporaryDir config_;
    bool changedConfig_ = false;
    bool hadConfig_ = false;
    QByteArray oldConfig_;
};
