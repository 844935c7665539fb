// A reader window opened on a test collection, with errors collected instead of message boxes.
#pragma once
#include "collection.h"
#include "ui/form1.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace testing_support {

class ReaderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the window on the collection and shows it (the page view needs real sizes).
    TForm1& open();
    // Runs the window's destroy steps, as closing the program does.
    void close();
    // A mouse click on node i of the tree (its parents are expanded first).
    void clickNode(int node);
    // A mouse click on the page at (x, y) of the picture.
    void clickPage(int x, int y);
    int hScroll() const;
    int vScroll() const;
    int hMax() const;
    int vMax() const;

    Collection collection;
    QStringList errors;
    std::unique_ptr<TForm1> form;
};

} // namespace testing_support
