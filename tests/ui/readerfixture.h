// SPDX-License-Identifier: GPL-3.0-or-later
// A reader window opened on a test collection, with errors collected instead of message boxes.
#pragma once
#include "collection.h"
#include "support/control.h"
#include "ui/form1.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace vorundel::test {

// Waits until the page the latest selection asked for is shown (or its error reported): pages are
// decoded on a worker thread, so a click returns before its picture is there. False on timeout.
bool waitForPicture(TForm1& form, int timeoutMs = 10000);
// Waits until the read-ahead is done as well.
bool waitForReadAhead(TForm1& form, int timeoutMs = 10000);

class ReaderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the window on the collection and shows it (the page view needs real sizes).
    TForm1& open();
    // Runs the window's destroy steps, as closing the program does.
    void close();
    enum class Wait { forPicture, no };
    // A mouse click on node i of the tree (its parents are expanded first); by default returns
    // once the note's page is shown.
    void clickNode(int node, Wait wait = Wait::forPicture);
    // A mouse click on the page at (x, y) of the picture; returns once the next note's page is shown.
    void clickPage(int x, int y);
    int hScroll() const;
    int vScroll() const;
    int hMax() const;
    int vMax() const;

    Collection collection;
    QStringList errors;
    QStringList questions; // asked when the index cannot be saved at exit; answered Discard
    std::unique_ptr<TForm1> form;
};

} // namespace vorundel::test
