// SPDX-License-Identifier: GPL-3.0-or-later
// The demo collection's material: outline headings, notes with their canon references, and the pages they are on.
#pragma once

#include <QPoint>
#include <QString>
#include <vector>

namespace demo {

// A citation of text 1509 in a note title, as in （大正25，57a）.
struct Reference {
    int page = 0;
    char column = 'a';

    // Help topic of the CHM edition: page zero-filled to four digits, then the column letter.
    QString topic() const;
    QString label() const; // "57a"
    bool operator<(const Reference& o) const { return page != o.page ? page < o.page : column < o.column; }
    bool operator==(const Reference& o) const { return page == o.page && column == o.column; }
};

struct PageInfo {
    QString image; // file name, e.g. A0001.jpg; the folder is its first letter
    int number = 0; // written in the page's corner
    bool colour = false; // kept in colour (red corrections) instead of a greyscale scan
    bool older = false; // the yellowed draft sheet
};

struct Entry {
    bool heading = false;
    int level = 0; // outline depth
    QString title;
    QString body; // the note's text as written on the page
    QString image; // page image holding the note
    bool hasSpot = true; // false: the record names the image only
    bool margin = false; // written in the page's top right margin
    QPoint spot; // filled in by the layout
};

struct Collection {
    std::vector<Entry> entries; // in outline order
    std::vector<PageInfo> pages;

    const PageInfo* page(const QString& image) const;
    int noteCount() const;
};

Collection demoCollection();

// References cited in a title, in the order they stand.
std::vector<Reference> referencesIn(const QString& title);

// Every distinct reference of the collection's notes, sorted by page and column.
std::vector<Reference> allReferences(const Collection& c);

} // namespace demo
