// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/inifile.h"

#include <QCoreApplication>

#include "platform/atomicfile.h"
#include "platform/codepage.h"
#include "platform/error.h"
#include "platform/folder.h"
#include "platform/regularfile.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorundel {

namespace {

// What a value buffer of 2048 characters can hold.
constexpr qsizetype kMaxValueLength = 2047;

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The file's text as the line editing below works on it: narrow bytes as they are, or, for a file
// with a mark, its characters in UTF-8 (a lone UTF-16 surrogate as its three-byte form, so that
// untouched lines go back unchanged). Written back in the encoding it was read in.
struct Text {
    enum class Encoding { Narrow, Utf8Mark, Utf16LE, Utf16BE } encoding = Encoding::Narrow;
    bool cp950 = false; // Narrow: not UTF-8, but every byte decodes in CP950
    QByteArray bytes;
    QByteArray oddByte; // UTF-16: a final byte that is not part of a character
};

bool validUtf8(const QByteArray& bytes)
{
    bool lossy = false;
    std::u16string scratch(std::size_t(bytes.size()), u'\0');
    decodeUtf8(std::string_view(bytes.constData(), std::size_t(bytes.size())), scratch.data(), &lossy);
    return !lossy;
}

QByteArray utf16ToInternal(const QByteArray& raw, bool bigEndian)
{
    std::string out;
    out.reserve(std::size_t(raw.size()));
    const qsizetype units = raw.size() / 2;
    auto unit = [&](qsizetype i) {
        const auto lo = uchar(raw[2 * i + (bigEndian ? 1 : 0)]), hi = uchar(raw[2 * i + (bigEndian ? 0 : 1)]);
        return char16_t(lo | (hi << 8));
    };
    for (qsizetype i = 0; i < units; ++i) {
        char32_t c = unit(i);
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units && unit(i + 1) >= 0xDC00 && unit(i + 1) <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (unit(++i) - 0xDC00);
        appendUtf8(out, c);
    }
    return QByteArray::fromStdString(out);
}

QByteArray internalToUtf16(const QByteArray& bytes, bool bigEndian)
{
    QByteArray out;
    out.reserve(bytes.size() * 2);
    auto put = [&](char16_t u) {
        const char lo = char(u & 0xFF), hi = char(u >> 8);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    };
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    const auto* const end = p + bytes.size();
    while (p < end) {
        // Our own UTF-8 (read from UTF-16, or QString::toUtf8): lead bytes tell the length.
        const uchar b = *p;
        const int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        char32_t c = more == 0 ? b : b & (0x3F >> more);
        ++p;
        for (int k = 0; k < more && p < end; ++k, ++p)
            c = (c << 6) | (*p & 0x3F);
        if (c >= 0x10000) {
            c -= 0x10000;
            put(char16_t(0xD800 + (c >> 10)));
            put(char16_t(0xDC00 + (c & 0x3FF)));
        } else {
            put(char16_t(c));
        }
    }
    return out;
}

Text decodeFile(const QByteArray& raw)
{
    Text text;
    if (raw.startsWith("\xFF\xFE") || raw.startsWith("\xFE\xFF")) {
        const bool bigEndian = raw[0] == '\xFE';
        text.encoding = bigEndian ? Text::Encoding::Utf16BE : Text::Encoding::Utf16LE;
        const QByteArray content = raw.mid(2);
        text.bytes = utf16ToInternal(content, bigEndian);
        if (content.size() % 2)
            text.oddByte = content.right(1);
    } else if (raw.startsWith("\xEF\xBB\xBF")) {
        text.encoding = Text::Encoding::Utf8Mark;
        text.bytes = raw.mid(3);
    } else {
        text.bytes = raw;
        if (!validUtf8(raw)) {
            bool lossy = false;
            decodeNarrow(std::string_view(raw.constData(), std::size_t(raw.size())), kWindowsCodeset, &lossy);
            text.cp950 = !lossy;
        }
    }
    return text;
}

QByteArray encodeFile(const Text& text)
{
    switch (text.encoding) {
    case Text::Encoding::Utf16LE: return "\xFF\xFE" + internalToUtf16(text.bytes, false) + text.oddByte;
    case Text::Encoding::Utf16BE: return "\xFE\xFF" + internalToUtf16(text.bytes, true) + text.oddByte;
    case Text::Encoding::Utf8Mark: return "\xEF\xBB\xBF" + text.bytes;
    case Text::Encoding::Narrow: break;
    }
    return text.bytes;
}

// Narrow values made on Windows are in its code page: UTF-8 when they are valid UTF-8, else CP950.
QString decodeString(const QByteArray& raw)
{
    if (validUtf8(raw))
        return QString::fromUtf8(raw);
    bool lossy = false;
    const std::u16string wide
        = decodeNarrow(std::string_view(raw.constData(), std::size_t(raw.size())), kWindowsCodeset, &lossy);
    return lossy ? QString::fromUtf8(raw) : QString::fromStdU16String(wide);
}

// Text to write into the file, so that it stays readable where it was made.
QByteArray encodeString(const Text& text, const QString& s)
{
    if (text.cp950)
        return QByteArray::fromStdString(encodeNarrow(s.toStdU16String(), kWindowsCodeset));
    return s.toUtf8();
}

// One line of the file, as byte offsets into it, so that untouched lines are kept byte for byte.
struct Line {
    enum Kind { Other, Section, Key } kind = Other;
    QString name; // section or key name, trimmed
    qsizetype contentEnd = 0; // before the "\r\n" or "\n"
    qsizetype end = 0; // after the line's terminator
    qsizetype valueStart = 0; // Key: after "=" and the blanks that follow it
    bool blank = true;
    bool terminated = false;
};

std::vector<Line> parseLines(const QByteArray& bytes)
{
    std::vector<Line> lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        Line line;
        // CR LF, LF and a lone CR each end a line, as Windows reads them.
        qsizetype nl = start;
        while (nl < bytes.size() && bytes[nl] != '\n' && bytes[nl] != '\r')
            ++nl;
        line.terminated = nl < bytes.size();
        line.contentEnd = nl;
        line.end = !line.terminated                                                 ? nl
            : (bytes[nl] == '\r' && nl + 1 < bytes.size() && bytes[nl + 1] == '\n') ? nl + 2
                                                                                    : nl + 1;

        qsizetype b = start;
        qsizetype e = line.contentEnd;
        while (b < e && isBlank(bytes[b]))
            ++b;
        while (e > b && isBlank(bytes[e - 1]))
            --e;
        line.blank = b == e;
        if (!line.blank && bytes[b] == '[') {
            qsizetype close = bytes.indexOf(']', b + 1);
            if (close < 0 || close > e)
                close = e;
            line.kind = Line::Section;
            line.name = decodeString(bytes.mid(b + 1, close - b - 1).trimmed());
        } else if (!line.blank && bytes[b] != ';') {
            const qsizetype eq = bytes.indexOf('=', b);
            if (eq >= 0 && eq < e) {
                line.kind = Line::Key;
                line.name = decodeString(bytes.mid(b, eq - b).trimmed());
                line.valueStart = eq + 1;
                while (line.valueStart < line.contentEnd && isBlank(bytes[line.valueStart]))
                    ++line.valueStart;
            }
        }
        lines.push_back(std::move(line));
        start = lines.back().end;
    }
    return lines;
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Where a key stands: its first occurrence in any section of that name, and the last non-blank
// line of the first such section, after which a missing key goes.
struct Place {
    const Line* key = nullptr;
    const Line* sectionTail = nullptr;
};

Place locate(const std::vector<Line>& lines, const QString& section, const QString& key)
{
    Place place;
    bool inSection = false;
    bool inFirstSection = false;
    for (const Line& line : lines) {
        if (line.kind == Line::Section) {
            inSection = sameName(line.name, section);
            inFirstSection = inSection && !place.sectionTail;
        }
        if (inFirstSection && !line.blank)
            place.sectionTail = &line;
        if (inSection && line.kind == Line::Key && sameName(line.name, key)) {
            place.key = &line;
            return place;
        }
    }
    return place;
}

QString valueText(const QByteArray& bytes, const Line& line)
{
    QByteArray raw = bytes.mid(line.valueStart, line.contentEnd - line.valueStart);
    while (!raw.isEmpty() && isBlank(raw.back()))
        raw.chop(1);
    if (raw.size() >= 2 && (raw.front() == '"' || raw.front() == '\'') && raw.back() == raw.front())
        raw = raw.mid(1, raw.size() - 2);
    QString value = decodeString(raw);
    if (value.size() > kMaxValueLength) {
        value.truncate(kMaxValueLength);
        if (value.back().isHighSurrogate())
            value.chop(1);
    }
    return value;
}

// A value that would lose its blanks or quotes on reading is written inside one more pair of quotes;
// a line break would end the line, so it becomes a blank.
QByteArray storedValue(const Text& text, const QString& value)
{
    QByteArray bytes = encodeString(text, value);
    bytes.replace('\r', ' ').replace('\n', ' ');
    if (bytes.isEmpty())
        return bytes;
    const bool quoted
        = bytes.size() >= 2 && (bytes.front() == '"' || bytes.front() == '\'') && bytes.back() == bytes.front();
    if (quoted || isBlank(bytes.front()) || isBlank(bytes.back()))
        bytes = '"' + bytes + '"';
    return bytes;
}

// The file's own line end (that of its first line); CR LF for a file that has none yet.
QByteArray lineEndingOf(const QByteArray& bytes)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n')
            return QByteArrayLiteral("\n");
        if (bytes[i] == '\r')
            return i + 1 < bytes.size() && bytes[i + 1] == '\n' ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\r");
    }
    return QByteArrayLiteral("\r\n");
}

QByteArray withValue(const Text& text, const QString& section, const QString& key, const QString& value)
{
    QByteArray bytes = text.bytes;
    const std::vector<Line> lines = parseLines(bytes);
    const Place place = locate(lines, section.trimmed(), key.trimmed());
    const QByteArray stored = storedValue(text, value);
    if (place.key) {
        bytes.replace(place.key->valueStart, place.key->contentEnd - place.key->valueStart, stored);
        return bytes;
    }

    const QByteArray eol = lineEndingOf(bytes);
    const QByteArray keyLine = encodeString(text, key) + '=' + stored + eol;
    if (place.sectionTail) {
        const Line& tail = *place.sectionTail;
        bytes.insert(tail.end, tail.terminated ? keyLine : eol + keyLine);
        return bytes;
    }
    // Right after the last line, no blank line between, as Windows adds a section.
    if (!lines.empty() && !lines.back().terminated)
        bytes += eol;
    bytes += '[' + encodeString(text, section) + ']' + eol + keyLine;
    return bytes;
}

enum class ReadResult { Read, Missing, Failed };

ReadResult readFile(const QString& path, QByteArray& bytes)
{
    const OpenedFile file = openRegularFile(path);
    if (file.missing())
        return ReadResult::Missing;
    if (!file.isOpen() || readAll(file.fd.get(), bytes, qsizetype(file.size)) != 0)
        return ReadResult::Failed;
    return ReadResult::Read;
}

int hexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// "0x"/"0X" and hex digits, else an optionally signed decimal; false when the text is not
// wholly a number or does not fit in 32 bits.
bool parseInteger(const QString& text, int& out)
{
    const qsizetype n = text.size();
    if (n > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
        // Hexadecimal is a 32-bit pattern: 0xFFFFFFFF is -1.
        quint64 v = 0;
        for (qsizetype i = 2; i < n; ++i) {
            const int digit = hexDigit(text[i].unicode());
            if (digit < 0)
                return false;
            v = v * 16 + quint64(digit);
            if (v > 0xFFFFFFFFu)
                return false;
        }
        out = int(quint32(v));
        return true;
    }
    qsizetype i = 0;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    if (i == n)
        return false;
    qint64 v = 0;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + (c - u'0');
        if (v > qint64(INT32_MAX) + 1)
            return false;
    }
    if (negative)
        v = -v;
    if (v < INT32_MIN || v > INT32_MAX)
        return false;
    out = int(v);
    return true;
}

} // namespace

IniFile::IniFile(QString path)
    : path_(std::move(path))
{
}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& def) const
{
    QByteArray raw;
    if (readFile(path_, raw) != ReadResult::Read)
        return def;
    const Text text = decodeFile(raw);
    const std::vector<Line> lines = parseLines(text.bytes);
    const Place place = locate(lines, section.trimmed(), key.trimmed());
    return place.key ? valueText(text.bytes, *place.key) : def;
}

int IniFile::ReadInteger(const QString& section, const QString& key, int def) const
{
    int value = def;
    return parseInteger(ReadString(section, key, QString()), value) ? value : def;
}

bool IniFile::ReadBool(const QString& section, const QString& key, bool def) const
{
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    WriteString(section, key, QString::number(value));
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    if (!readOnlyReason_.isEmpty())
        return;
    const Error failure(QCoreApplication::translate("IniFile", "Unable to write to %1").arg(path_));
    QByteArray old;
    const ReadResult read = readFile(path_, old);
    // Rewriting a file we could not read would lose what it holds.
    if (read == ReadResult::Failed)
        throw failure;
    Text text = decodeFile(old);
    text.bytes = withValue(text, section, key, value);
    const QByteArray updated = encodeFile(text);
    if (read == ReadResult::Read && updated == old)
        return;
    // The configuration folder may not exist yet on a fresh account; private as the XDG rule asks.
    if (!makeFoldersFor(path_, 0700) || !writeFileAtomically(path_, updated).isEmpty())
        throw failure;
}

} // namespace vorundel
