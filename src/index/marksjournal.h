// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's marks on disk the moment they are made, so a reader that never reaches its exit loses none.
#pragma once
#include "index/outline.h"
#include "index/records.h"
#include "platform/posixfile.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

namespace vorundel {

// One line per mark, UTF-8: "<line number, from 1>\t<display text>\t<record>\n", with "\\", TAB,
// CR, LF, U+FFFD and lone surrogates written as escapes ("\\\\", "\\t", "\\r", "\\n", "\\uXXXX"), so a
// raw U+FFFD after decoding can only mean bytes that were never UTF-8.
std::string formatMarkLine(int node, std::u16string_view displayText, std::u16string_view record);

// What reading a journal found. Every line lands in exactly one count.
struct JournalReplay {
    int applied = 0;
    int stale = 0; // the line number now shows another display text, or a heading
    int torn = 0; // the last line has no line end: a write cut short
    int unparsable = 0;
    int pastEnd = 0; // line number 0 or beyond the index's last line
    QByteArray appliedLines; // the lines applied, as they were
    QByteArray skippedLines; // every other line, as it was, each ending in LF
    int skipped() const { return stale + torn + unparsable + pastEnd; }
};

// Applies each mark, in order, where its line still shows the display text it was made on.
JournalReplay replayMarks(const QByteArray& journal, const Outline& tree, Records& records);

class MarksJournal {
public:
    // Beside the index under the index file's own name: data.txt -> data.txt.marks.
    static QString pathFor(const QString& indexPath) { return indexPath + QStringLiteral(".marks"); }
    static QString unappliedPathFor(const QString& indexPath)
    {
        return pathFor(indexPath) + QStringLiteral(".unapplied");
    }

    explicit MarksJournal(const QString& indexPath);
    MarksJournal(const MarksJournal&) = delete;
    MarksJournal& operator=(const MarksJournal&) = delete;

    const QString& path() const { return path_; }
    const QString& unappliedPath() const { return unappliedPath_; }
    bool exists() const;

    // Replays a journal left by an earlier run over freshly split records. Lines that cannot be
    // applied are appended (synced) to unappliedPath(); the journal is then rewritten with the
    // applied lines alone, so they stay safe until the index holds them. Throws Error when the
    // files cannot be read or written; the journal is left whole then.
    JournalReplay replay(const Outline& tree, Records& records);

    // Appends one mark and syncs it to disk; creates the journal at the first mark. Throws Error.
    void append(int node, std::u16string_view displayText, std::u16string_view record);

    // The index holds every mark now: close and delete the journal (a link or a FIFO in its place,
    // never read as the journal, stays). Throws Error.
    void remove();

private:
    QString path_;
    QString unappliedPath_;
    FileDescriptor fd_;
    std::int64_t complete_ = -1; // the journal's size up to its last whole line, once opened
};

} // namespace vorundel
