#include "settings/inifile.h"

#include "platform/atomicfile.h"
#include "platform/error.h"

#include <QFile>

#include <cerrno>
#include <cstdint>
#include <sys/stat.h>
#include <vector>

namespace vorundel {

namespace {

// What a value buffer of 2048 characters can hold.
constexpr qsizetype kMaxValueLength = 2047;

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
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
        const qsizetype nl = bytes.indexOf('\n', start);
        line.terminated = nl >= 0;
        line.end = line.terminated ? nl + 1 : bytes.size();
        line.contentEnd = line.terminated ? nl : bytes.size();
        if (line.contentEnd > start && bytes[line.contentEnd - 1] == '\r')
            --line.contentEnd;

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
            line.name = QString::fromUtf8(bytes.mid(b + 1, close - b - 1).trimmed());
        } else if (!line.blank && bytes[b] != ';') {
            const qsizetype eq = bytes.indexOf('=', b);
            if (eq >= 0 && eq < e) {
                line.kind = Line::Key;
                line.name = QString::fromUtf8(bytes.mid(b, eq - b).trimmed());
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
    QString value = QString::fromUtf8(raw);
    if (value.size() > kMaxValueLength) {
        value.truncate(kMaxValueLength);
        if (value.back().isHighSurrogate())
            value.chop(1);
    }
    return value;
}

// A value that would lose its blanks or quotes on reading is written inside one more pair of quotes;
// a line break would end the line, so it becomes a blank.
QByteArray storedValue(const QString& value)
{
    QByteArray bytes = value.toUtf8();
    bytes.replace('\r', ' ').replace('\n', ' ');
    if (bytes.isEmpty())
        return bytes;
    const bool quoted = bytes.size() >= 2 && (bytes.front() == '"' || bytes.front() == '\'') && bytes.back() == bytes.front();
    if (quoted || isBlank(bytes.front()) || isBlank(bytes.back()))
        bytes = '"' + bytes + '"';
    return bytes;
}

QByteArray lineEndingOf(const QByteArray& bytes)
{
    const qsizetype nl = bytes.indexOf('\n');
    return nl > 0 && bytes[nl - 1] == '\r' ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
}

QByteArray withValue(QByteArray bytes, const QString& section, const QString& key, const QString& value)
{
    const std::vector<Line> lines = parseLines(bytes);
    const Place place = locate(lines, section.trimmed(), key.trimmed());
    const QByteArray stored = storedValue(value);
    if (place.key) {
        bytes.replace(place.key->valueStart, place.key->contentEnd - place.key->valueStart, stored);
        return bytes;
    }

    const QByteArray eol = lineEndingOf(bytes);
    const QByteArray keyLine = key.toUtf8() + '=' + stored + eol;
    if (place.sectionTail) {
        const Line& tail = *place.sectionTail;
        bytes.insert(tail.end, tail.terminated ? keyLine : eol + keyLine);
        return bytes;
    }
    if (!lines.empty()) {
        if (!lines.back().terminated)
            bytes += eol;
        if (!lines.back().blank)
            bytes += eol;
    }
    bytes += '[' + section.toUtf8() + ']' + eol + keyLine;
    return bytes;
}

enum class ReadResult { Read, Missing, Failed };

ReadResult readFile(const QString& path, QByteArray& bytes)
{
    QFile file(path);
    if (!file.exists())
        return ReadResult::Missing;
    if (!file.open(QIODevice::ReadOnly))
        return ReadResult::Failed;
    bytes = file.readAll();
    return file.error() == QFileDevice::NoError ? ReadResult::Read : ReadResult::Failed;
}

// The configuration folder may not exist yet on a fresh account; private like the XDG rule asks.
bool makeFolders(const QString& filePath)
{
    const qsizetype slash = filePath.lastIndexOf(QLatin1Char('/'));
    if (slash <= 0)
        return true;
    const QByteArray folder = QFile::encodeName(filePath.left(slash));
    struct stat st {};
    if (::stat(folder.constData(), &st) == 0)
        return S_ISDIR(st.st_mode);
    for (qsizetype i = 1; i <= folder.size(); ++i) {
        if (i < folder.size() && folder[i] != '/')
            continue;
        const QByteArray part = folder.left(i);
        if (::mkdir(part.constData(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return ::stat(folder.constData(), &st) == 0 && S_ISDIR(st.st_mode);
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
    QByteArray bytes;
    if (readFile(path_, bytes) != ReadResult::Read)
        return def;
    const std::vector<Line> lines = parseLines(bytes);
    const Place place = locate(lines, section.trimmed(), key.trimmed());
    return place.key ? valueText(bytes, *place.key) : def;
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
    const Error failure(QStringLiteral("Unable to write to %1").arg(path_));
    QByteArray old;
    const ReadResult read = readFile(path_, old);
    // Rewriting a file we could not read would lose what it holds.
    if (read == ReadResult::Failed)
        throw failure;
    const QByteArray updated = withValue(old, section, key, value);
    if (read == ReadResult::Read && updated == old)
        return;
    if (!makeFolders(path_) || !writeFileAtomically(path_, updated).isEmpty())
        throw failure;
}

} // namespace vorundel
