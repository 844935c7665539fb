// SPDX-License-Identifier: GPL-3.0-or-later
// The marks journal: one synced line per mark, replayed over the index after a run that never saved.
#include "index/marksjournal.h"

#include "platform/atomicfile.h"
#include "platform/codepage.h"
#include "platform/error.h"
#include "platform/folder.h"
#include "platform/regularfile.h"

#include <QChar>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <charconv>

namespace vorundel {

namespace {

// TAB and LF inside s become two-character escapes, so a raw one in the journal is a separator,
// which parseLine and replayMarks rely on when they split.
void appendEscaped(std::string& out, std::u16string_view s)
{
    static const char hex[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char16_t c = s[i];
        switch (c) {
        case u'\\': out += "\\\\"; continue;
        case u'\t': out += "\\t"; continue;
        case u'\r': out += "\\r"; continue;
        case u'\n': out += "\\n"; continue;
        default: break;
        }
        // A proper pair is written as one code point; without ++i its low half would come round
        // again and be escaped as a lone surrogate.
        if (QChar::isHighSurrogate(c) && i + 1 < s.size() && QChar::isLowSurrogate(s[i + 1])) {
            appendUtf8(out, QChar::surrogateToUcs4(c, s[i + 1]));
            ++i;
        } else if (QChar::isSurrogate(c) || c == 0xFFFD) {
            out += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += hex[(c >> shift) & 0xF];
        } else {
            appendUtf8(out, c);
        }
    }
}

// The inverse of appendEscaped; false for anything appendEscaped cannot have written.
bool unescape(std::u16string_view s, std::u16string& out)
{
    out.clear();
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char16_t c = s[i];
        // parseLine splits at the second TAB, so a third one ends up here and makes the line
        // unparsable.
        if (c == 0xFFFD || c == u'\t' || c == u'\r' || c == u'\n')
            return false;
        if (c != u'\\') {
            out += c;
            continue;
        }
        if (++i == s.size())
            return false;
        switch (s[i]) {
        case u'\\': out += u'\\'; break;
        case u't': out += u'\t'; break;
        case u'r': out += u'\r'; break;
        case u'n': out += u'\n'; break;
        case u'u': {
            if (s.size() - i - 1 < 4)
                return false;
            char16_t v = 0;
            for (int k = 1; k <= 4; ++k) {
                const char16_t h = s[i + k];
                const int d = h >= u'0' && h <= u'9' ? h - u'0' : h >= u'A' && h <= u'F' ? h - u'A' + 10 : -1;
                if (d < 0)
                    return false;
                v = char16_t(v * 16 + d);
            }
            out += v;
            i += 4;
            break;
        }
        default: return false;
        }
    }
    return true;
}

// replayMarks reuses one object for all lines, so the fields count only after parseLine has
// returned true.
struct ParsedMark {
    long long line = 0;
    std::u16string text, record;
};

bool parseLine(std::string_view bytes, ParsedMark& mark)
{
    const std::size_t tab = bytes.find('\t');
    if (tab == 0 || tab == std::string_view::npos)
        return false;
    // std::from_chars would accept a leading minus. With digits alone, overflow is the one way
    // left for it to fail, and it then leaves mark.line untouched, hence the -1 below.
    for (std::size_t i = 0; i < tab; ++i)
        if (bytes[i] < '0' || bytes[i] > '9')
            return false;
    const auto [end, ec] = std::from_chars(bytes.data(), bytes.data() + tab, mark.line);
    if (ec != std::errc() || end != bytes.data() + tab)
        mark.line = -1; // more digits than any index has lines: past the end
    // UTF-8 never gives more UTF-16 units than it has bytes (four bytes make two units), so this
    // is room enough and resize trims the rest.
    std::u16string wide(bytes.size() - tab - 1, u'\0');
    wide.resize(decodeUtf8(bytes.substr(tab + 1), wide.data()));
    const std::size_t second = wide.find(u'\t');
    if (second == std::u16string::npos)
        return false;
    return unescape(std::u16string_view(wide).substr(0, second), mark.text)
        && unescape(std::u16string_view(wide).substr(second + 1), mark.record);
}

// The reader's own files beside the index are never opened through a link: a collection from
// elsewhere could point them at any file of the user's.
OpenedFile openOwnFile(const QString& path, OpenOptions::Access access, bool create)
{
    return openRegularFile(path, { .access = access, .create = create, .followLink = false });
}

[[noreturn]] void throwFileError(const char* what, const QString& path, const QString& cause)
{
    throw Error(QStringLiteral("%1 \"%2\". %3").arg(QLatin1String(what), path, cause));
}

} // namespace

// Node 4 with text "a" and record "r" gives "5\ta\tr\n".
std::string formatMarkLine(int node, std::u16string_view displayText, std::u16string_view record)
{
    std::string line = std::to_string(node + 1);
    line += '\t';
    appendEscaped(line, displayText);
    line += '\t';
    appendEscaped(line, record);
    line += '\n';
    return line;
}

// The tree stays unchanged here, so two marks on the same line both pass the text check and are
// set in journal order, the later one last.
JournalReplay replayMarks(const QByteArray& journal, const Outline& tree, Records& records)
{
    JournalReplay result;
    const std::string_view all(journal.constData(), std::size_t(journal.size()));
    ParsedMark mark;
    for (std::size_t pos = 0; pos < all.size();) {
        const std::size_t lf = all.find('\n', pos);
        const bool complete = lf != std::string_view::npos;
        // For "1\ta\tb\n2\tc" the first line is bytes 0 to 4 and pos becomes 6; the second finds
        // no LF, runs to the end and counts as torn.
        const std::string_view line = all.substr(pos, (complete ? lf : all.size()) - pos);
        pos = complete ? lf + 1 : all.size();
        auto skip = [&](int& count) {
            ++count;
            result.skippedLines.append(line.data(), qsizetype(line.size()));
            result.skippedLines.append('\n');
        };
        // Tested before parsing because a cut line can still parse: a record "long" cut to "lo"
        // would be applied as if whole.
        if (!complete) {
            skip(result.torn);
        } else if (!parseLine(line, mark)) {
            skip(result.unparsable);
        } else if (mark.line < 1 || mark.line > tree.count()) {
            skip(result.pastEnd);
        } else {
            const int node = int(mark.line - 1);
            if (tree.data(node) != node || tree.text(node) != mark.text) {
                skip(result.stale);
            } else {
                records.set(node, mark.record);
                ++result.applied;
                // The extra byte is the LF after the view, present because incomplete lines were
                // sorted out above.
                result.appliedLines.append(line.data(), qsizetype(line.size() + 1));
            }
        }
    }
    return result;
}

MarksJournal::MarksJournal(const QString& indexPath)
    : path_(pathFor(indexPath))
    , unappliedPath_(unappliedPathFor(indexPath))
{
}

bool MarksJournal::exists() const
{
    return QFile::exists(path_);
}

JournalReplay MarksJournal::replay(const Outline& tree, Records& records)
{
    OpenedFile in = openOwnFile(path_, OpenOptions::Access::Read, false);
    if (in.missing())
        return {};
    if (!in.isOpen())
        throwFileError("Cannot open file", path_, in.failureText());
    QByteArray bytes;
    if (const int e = readAll(in.fd.get(), bytes, qsizetype(in.size)))
        throwFileError("Cannot open file", path_, systemErrorText(e));
    in.fd.close();
    // Applied to a scratch copy first: if the files below cannot be written, the records stay
    // as loaded and the journal stays whole for a later run.
    Records replayed = records;
    JournalReplay result = replayMarks(bytes, tree, replayed);
    if (result.skipped() > 0) {
        OpenedFile out = openOwnFile(unappliedPath_, OpenOptions::Access::Append, true);
        if (!out.isOpen())
            throwFileError("Cannot create file", unappliedPath_, out.failureText());
        int e = writeAll(out.fd.get(), result.skippedLines.constData(), std::size_t(result.skippedLines.size()));
        if (e == 0)
            e = syncFile(out.fd.get());
        if (e != 0)
            throwFileError("Cannot create file", unappliedPath_, systemErrorText(e));
        syncFolderOf(unappliedPath_);
    }
    if (result.applied == 0) {
        if (!QFile::remove(path_))
            throw Error(QCoreApplication::translate("MarksJournal", "Cannot delete file \"%1\".").arg(path_));
    } else if (result.skipped() > 0) {
        if (const QString why = writeFileAtomically(path_, result.appliedLines); !why.isEmpty())
            throwFileError("Cannot create file", path_, why);
    }
    records = std::move(replayed);
    return result;
}

void MarksJournal::append(int node, std::u16string_view displayText, std::u16string_view record)
{
    const std::string line = formatMarkLine(node, displayText, record);
    // Cut back to the last whole line and closed: the next mark opens the journal afresh.
    auto fail = [this](const QString& cause) {
        if (fd_.isOpen()) {
            (void)truncateFile(fd_.get(), complete_);
            fd_.close();
        }
        throwFileError("Cannot write file", path_, cause);
    };
    const bool created = !fd_.isOpen() && !QFile::exists(path_);
    if (!fd_.isOpen()) {
        OpenedFile opened = openOwnFile(path_, OpenOptions::Access::Append, true);
        if (!opened.isOpen())
            fail(opened.failureText());
        fd_ = std::move(opened.fd);
        // A line cut short by an earlier failed write in this session would read as a mark
        // with a shorter record: cut it off.
        if (complete_ >= 0 && opened.size > complete_) {
            if (const int e = truncateFile(fd_.get(), complete_))
                fail(systemErrorText(e));
        }
        if (complete_ < 0)
            complete_ = opened.size;
    }
    int e = writeAll(fd_.get(), line.data(), line.size());
    // Data only: the size and the bytes are what matter; timestamps may lag.
    if (e == 0)
        e = syncFileData(fd_.get());
    if (e != 0)
        fail(systemErrorText(e));
    if (created)
        syncFolderOf(path_);
    complete_ += std::int64_t(line.size());
}

void MarksJournal::remove()
{
    fd_.close();
    // A link or a FIFO in the journal's place was never read as one: it stays for the user to see.
    const QFileInfo file(path_);
    if (file.isSymLink() || (file.exists() && !file.isFile()))
        return;
    if (file.exists() && !QFile::remove(path_))
        throw Error(QCoreApplication::translate("MarksJournal", "Cannot delete file \"%1\".").arg(path_));
}

} // namespace vorundel
