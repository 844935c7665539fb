/*
 * Opens a CHM archive through chmlib, serves its objects by path and turns their bytes into text.
 * The constructor first enumerates the archive into an index keyed by lower-case path and only
 * then reads /#SYSTEM, because that read looks its path up in the same index. The system object
 * supplies the start topic, the title and a charset implied by the language; the title is then
 * decoded with that charset as its fallback. resolve() answers from the index alone, while read()
 * also needs the open chmlib handle.
 */
#include "help/chmarchive.h"

#include "platform/codepage.h"
#include "platform/nativepath.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include <chm_lib.h>

namespace vorundel {

namespace {

    // Larger objects are not help text or pictures; refusing them keeps a damaged length harmless.
    constexpr LONGUINT64 kLargestObject = 256ull * 1024 * 1024;

    // Paths ending in "/" are folders and stay out of the index. Two paths differing only in case
    // share one key, so the one enumerated later replaces the earlier. Any return value other than
    // CONTINUE would end the enumeration early.
    int collectPath(chmFile*, chmUnitInfo* unit, void* context)
    {
        const QByteArray path(unit->path);
        if (!path.isEmpty() && !path.endsWith('/'))
            static_cast<QHash<QString, QByteArray>*>(context)->insert(
                QString::fromUtf8(path).toLower(), path);
        return CHM_ENUMERATOR_CONTINUE;
    }

    // Lookups and the stored start topic share this form, so "T250057a.htm" and
    // "/x/../T250057a.htm" both become "/T250057a.htm". Case is kept here; callers lower it for
    // the lookup.
    QString normalisedPath(const QString& objectPath)
    {
        QString p = nativePath(objectPath);
        if (!p.startsWith(QLatin1Char('/')))
            p.prepend(QLatin1Char('/'));
        return QDir::cleanPath(p);
    }

    // Walks from the highest byte down: bytes 34 12 with width 2 give 0x12, then 0x1234. The cast
    // to unsigned char keeps bytes above 0x7F from sign-extending into the upper bits. The caller
    // must make sure that at + width lies within bytes.
    quint32 littleEndian(const QByteArray& bytes, qsizetype at, int width)
    {
        quint32 v = 0;
        for (int i = width - 1; i >= 0; --i)
            v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        return v;
    }

    // The code page Windows help files use for the language they are marked with.
    QByteArray charsetForLanguage(quint32 lcid)
    {
        // Only the low 16 bits choose the code page. A language not listed yields an empty name,
        // which decodeHelpText() turns into windows-1252.
        switch (lcid & 0xFFFF) {
        case 0x0404: // Chinese (Taiwan)
        case 0x0C04: // Chinese (Hong Kong)
        case 0x1404: // Chinese (Macao)
            return "Big5";
        case 0x0804: // Chinese (PRC)
        case 0x1004: // Chinese (Singapore)
            return "GB18030";
        case 0x0411:
            return "Shift_JIS";
        case 0x0412:
            return "EUC-KR";
        default:
            return {};
        }
    }

    QString decodeWith(const QByteArray& bytes, const QByteArray& charset)
    {
        // The decoder is invalid when Qt does not know the charset name, and only then does the
        // text go through decodeNarrow().
        QStringDecoder decoder(charset.constData());
        if (decoder.isValid())
            return decoder(bytes);
        const std::u16string text
            = decodeNarrow(std::string_view(bytes.constData(), bytes.size()), charset.constData());
        return QString::fromStdU16String(text);
    }

} // namespace

ChmArchive::ChmArchive(const QString& filePath)
    : filePath_(filePath)
{
    // On failure file_ stays null and the index empty, so resolve() gives an empty string and
    // read() gives nothing.
    file_ = chm_open(QFile::encodeName(filePath).constData());
    if (!file_)
        return;
    chm_enumerate(file_, CHM_ENUMERATE_ALL, collectPath, &pathsByLowerCase_);
    readSystemObject();
}

ChmArchive::~ChmArchive()
{
    if (file_)
        chm_close(file_);
}

QString ChmArchive::resolve(const QString& objectPath) const
{
    const auto it = pathsByLowerCase_.constFind(normalisedPath(objectPath).toLower());
    return it == pathsByLowerCase_.constEnd() ? QString() : QString::fromUtf8(*it);
}

std::optional<QByteArray> ChmArchive::read(const QString& objectPath) const
{
    if (!file_)
        return std::nullopt;
    const auto it = pathsByLowerCase_.constFind(normalisedPath(objectPath).toLower());
    if (it == pathsByLowerCase_.constEnd())
        return std::nullopt;
    chmUnitInfo unit {};
    // chmlib is asked for the archive's own spelling from the index, not the caller's. The length
    // is checked here, before it is used to size the buffer.
    if (chm_resolve_object(file_, it->constData(), &unit) != CHM_RESOLVE_SUCCESS
        || unit.length > kLargestObject)
        return std::nullopt;
    QByteArray bytes(static_cast<qsizetype>(unit.length), Qt::Uninitialized);
    // chmlib may deliver fewer bytes than asked for, so each pass continues at done. A failed or
    // empty read drops the whole object, since the rest of the buffer is uninitialised. A
    // zero-length object skips the loop and gives an empty array, which differs from nullopt.
    LONGUINT64 done = 0;
    while (done < unit.length) {
        const LONGINT64 got
            = chm_retrieve_object(file_, &unit, reinterpret_cast<unsigned char*>(bytes.data()) + done, done,
                static_cast<LONGINT64>(unit.length - done));
        if (got <= 0)
            return std::nullopt;
        done += static_cast<LONGUINT64>(got);
    }
    return bytes;
}

// #SYSTEM: a version word, then records of (code, length, data); 2 start topic, 3 title, 4 language.
void ChmArchive::readSystemObject()
{
    const std::optional<QByteArray> system = read(QStringLiteral("/#SYSTEM"));
    if (!system)
        return;
    const QByteArray& s = *system;
    QByteArray rawTitle;
    // Starts after the 4-byte version word. A record at 4 with length 6 has its data at 8 and the
    // next record at 14. A record running past the end stops the walk, and values found before it
    // are kept.
    for (qsizetype at = 4; at + 4 <= s.size();) {
        const quint32 code = littleEndian(s, at, 2);
        const qsizetype length = littleEndian(s, at + 2, 2);
        const qsizetype data = at + 4;
        if (data + length > s.size())
            break;
        const QByteArray value = s.mid(data, length);
        const QByteArray text = value.left(value.indexOf('\0') < 0 ? value.size() : value.indexOf('\0'));
        if (code == 2 && !text.isEmpty())
            defaultTopic_ = normalisedPath(QString::fromUtf8(text));
        else if (code == 3)
            rawTitle = text;
        else if (code == 4 && length >= 4)
            languageCharset_ = charsetForLanguage(littleEndian(s, data, 4));
        at = data + length;
    }
    // Decoded only after the loop, because the language record may come after the title record.
    title_ = decodeHelpText(rawTitle, languageCharset_).trimmed();
}

QByteArray declaredCharset(const QByteArray& html)
{
    static const QRegularExpression meta(
        QStringLiteral("<meta\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression charset(QStringLiteral("charset\\s*=\\s*[\"']?\\s*([A-Za-z0-9_.:+-]+)"),
        QRegularExpression::CaseInsensitiveOption);
    // The declaration belongs in the head; Latin-1 keeps every byte in place whatever the encoding.
    const QString head = QString::fromLatin1(html.left(4096));
    // Meta tags without a charset are passed over; the first one that names a charset wins.
    for (auto tags = meta.globalMatch(head); tags.hasNext();) {
        const QRegularExpressionMatch m = charset.match(tags.next().captured());
        if (m.hasMatch())
            return m.captured(1).toLatin1();
    }
    return {};
}

QString decodeHelpText(const QByteArray& bytes, const QByteArray& fallbackCharset)
{
    if (const auto bom = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*bom);
        return decoder(bytes);
    }
    const QByteArray declared = declaredCharset(bytes);
    if (!declared.isEmpty())
        return decodeWith(bytes, declared);
    // Stateless, so a sequence cut off at the end counts as an error instead of waiting for more.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    // Qt's decoder converts when its result becomes a QString, so this assignment must come before
    // hasError() is asked.
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return decodeWith(bytes, fallbackCharset.isEmpty() ? QByteArray("windows-1252") : fallbackCharset);
}

} // namespace vorundel
