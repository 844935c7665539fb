// SPDX-License-Identifier: GPL-3.0-or-later
#include "helpcore/chmarchive.h"

#include "platform/codepage.h"
#include "platform/nativepath.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <QStringDecoder>
#include <cctype>

#include <chm_lib.h>

namespace vorundel {

namespace {

// Larger objects are not help text or pictures; refusing them keeps a damaged length harmless.
constexpr LONGUINT64 kLargestObject = 256ull * 1024 * 1024;

struct Listing {
    QHash<QString, QByteArray>* byLowerCase;
    QStringList* paths;
};

int collectPath(chmFile*, chmUnitInfo* unit, void* context)
{
    const QByteArray path(unit->path);
    if (!path.isEmpty() && !path.endsWith('/')) {
        auto* listing = static_cast<Listing*>(context);
        const QString name = QString::fromUtf8(path);
        listing->byLowerCase->insert(name.toLower(), path);
        listing->paths->append(name);
    }
    return CHM_ENUMERATOR_CONTINUE;
}

quint32 littleEndian(const QByteArray& bytes, qsizetype at, int width)
{
    quint32 v = 0;
    for (int i = width - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

QString decodeWith(const QByteArray& bytes, const QByteArray& charset)
{
    QStringDecoder decoder(charset.constData());
    if (decoder.isValid())
        return decoder(bytes);
    const std::u16string text = decodeNarrow(std::string_view(bytes.constData(), bytes.size()), charset.constData());
    return QString::fromStdU16String(text);
}

// #SYSTEM strings carry no declaration of their own: the language's code page is all there is.
QString decodeSystemText(const QByteArray& bytes, const QByteArray& charset)
{
    return charset.isEmpty() ? decodeHelpText(bytes, {}) : decodeWith(bytes, charset);
}

QString firstWithSuffix(const QStringList& paths, const QString& suffix)
{
    for (const QString& p : paths)
        if (p.endsWith(suffix, Qt::CaseInsensitive) && !p.startsWith(QLatin1String("/#")))
            return p;
    return {};
}

} // namespace

QString normalisedArchivePath(const QString& objectPath)
{
    QString p = nativePath(objectPath);
    if (!p.startsWith(QLatin1Char('/')))
        p.prepend(QLatin1Char('/'));
    return QDir::cleanPath(p);
}

QByteArray charsetForLanguage(quint32 lcid)
{
    switch (lcid & 0xFFFF) {
    case 0x0404: // Chinese (Taiwan)
    case 0x0C04: // Chinese (Hong Kong)
    case 0x1404: // Chinese (Macao)
        return "Big5";
    case 0x0804: // Chinese (PRC)
    case 0x1004: // Chinese (Singapore)
        return "GB18030";
    default: break;
    }
    switch (lcid & 0x3FF) { // the primary language
    case 0x11: return "Shift_JIS";
    case 0x12: return "EUC-KR";
    case 0x02:
    case 0x19:
    case 0x22:
    case 0x23:
    case 0x2F:
    case 0x3F: // bg ru uk be mk kk
        return "windows-1251";
    case 0x05:
    case 0x0E:
    case 0x15:
    case 0x18:
    case 0x1B:
    case 0x1C:
    case 0x24: // cs hu pl ro sk sq sl
        return "windows-1250";
    case 0x08: return "windows-1253";
    case 0x1F: return "windows-1254";
    case 0x0D: return "windows-1255";
    case 0x01:
    case 0x29: // ar fa
        return "windows-1256";
    case 0x25:
    case 0x26:
    case 0x27: // et lv lt
        return "windows-1257";
    case 0x1E: return "CP874";
    case 0x2A: return "windows-1258";
    case 0x03:
    case 0x06:
    case 0x07:
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C: // ca da de en es fi fr
    case 0x0F:
    case 0x10:
    case 0x13:
    case 0x14:
    case 0x16:
    case 0x1D: // is it nl no pt sv
        return "windows-1252";
    default: return {};
    }
}

// #SYSTEM: a version word, then records of (code, length, data); 0 contents file, 1 index file,
// 2 start topic, 3 title, 4 language. The language may come after the strings it decodes.
SystemFacts parseSystemObject(const QByteArray& s)
{
    SystemFacts facts;
    QByteArray contents, index, topic, title;
    for (qsizetype at = 4; at + 4 <= s.size();) {
        const quint32 code = littleEndian(s, at, 2);
        const qsizetype length = littleEndian(s, at + 2, 2);
        const qsizetype data = at + 4;
        if (data + length > s.size())
            break;
        const QByteArray value = s.mid(data, length);
        const QByteArray text = value.left(value.indexOf('\0') < 0 ? value.size() : value.indexOf('\0'));
        if (code == 0)
            contents = text;
        else if (code == 1)
            index = text;
        else if (code == 2)
            topic = text;
        else if (code == 3)
            title = text;
        else if (code == 4 && length >= 4)
            facts.lcid = littleEndian(s, data, 4);
        at = data + length;
    }
    facts.charset = charsetForLanguage(facts.lcid);
    const auto path = [&](const QByteArray& bytes) {
        return bytes.isEmpty() ? QString() : normalisedArchivePath(decodeSystemText(bytes, facts.charset));
    };
    facts.contentsFile = path(contents);
    facts.indexFile = path(index);
    facts.rawDefaultTopic = path(topic);
    // The compiler stores the start topic as the project wrote it, often as a URL ("page%201.html").
    facts.defaultTopic = path(QByteArray::fromPercentEncoding(topic));
    facts.title = decodeSystemText(title, facts.charset).trimmed();
    return facts;
}

ChmArchive::ChmArchive(const QString& filePath)
    : filePath_(filePath)
{
    file_ = chm_open(QFile::encodeName(filePath).constData());
    if (!file_)
        return;
    Listing listing { &pathsByLowerCase_, &paths_ };
    chm_enumerate(file_, CHM_ENUMERATE_ALL, collectPath, &listing);
    readSystemObject();
}

ChmArchive::~ChmArchive()
{
    if (file_)
        chm_close(file_);
}

// The listing is chmlib's walk over the directory, which can start late: in a large directory
// written by chmcmd it skips the first chunks. The directory's own index still finds every object.
bool ChmArchive::findUnit(const QString& objectPath, chmUnitInfo& unit) const
{
    if (!file_)
        return false;
    const QString path = normalisedArchivePath(objectPath);
    const auto it = pathsByLowerCase_.constFind(path.toLower());
    const QByteArray name = it == pathsByLowerCase_.constEnd() ? path.toUtf8() : *it;
    return !path.endsWith(QLatin1Char('/')) && chm_resolve_object(file_, name.constData(), &unit) == CHM_RESOLVE_SUCCESS
        && !QByteArray(unit.path).endsWith('/');
}

QString ChmArchive::resolve(const QString& objectPath) const
{
    chmUnitInfo unit {};
    return findUnit(objectPath, unit) ? QString::fromUtf8(unit.path) : QString();
}

std::optional<QByteArray> ChmArchive::read(const QString& objectPath) const
{
    chmUnitInfo unit {};
    if (!findUnit(objectPath, unit) || unit.length > kLargestObject)
        return std::nullopt;
    QByteArray bytes(static_cast<qsizetype>(unit.length), Qt::Uninitialized);
    LONGUINT64 done = 0;
    while (done < unit.length) {
        const LONGINT64 got = chm_retrieve_object(file_, &unit, reinterpret_cast<unsigned char*>(bytes.data()) + done,
            done, static_cast<LONGINT64>(unit.length - done));
        if (got <= 0)
            return std::nullopt;
        done += static_cast<LONGUINT64>(got);
    }
    return bytes;
}

void ChmArchive::readSystemObject()
{
    const std::optional<QByteArray> system = read(QStringLiteral("/#SYSTEM"));
    const SystemFacts facts = system ? parseSystemObject(*system) : SystemFacts {};
    title_ = facts.title;
    languageCharset_ = facts.charset;
    defaultTopic_ = facts.defaultTopic;
    if (!facts.rawDefaultTopic.isEmpty() && !contains(facts.defaultTopic) && contains(facts.rawDefaultTopic))
        defaultTopic_ = facts.rawDefaultTopic;
    const auto named = [this](const QString& p) { return p.isEmpty() ? QString() : resolve(p); };
    contentsFile_ = named(facts.contentsFile);
    if (contentsFile_.isEmpty())
        contentsFile_ = firstWithSuffix(paths_, QStringLiteral(".hhc"));
    indexFile_ = named(facts.indexFile);
    if (indexFile_.isEmpty())
        indexFile_ = firstWithSuffix(paths_, QStringLiteral(".hhk"));
}

QByteArray declaredCharset(const QByteArray& html)
{
    static const QRegularExpression charset(
        QStringLiteral("charset\\s*=\\s*[\"']?\\s*([A-Za-z0-9_.:+-]+)"), QRegularExpression::CaseInsensitiveOption);
    // The declaration belongs in the head. Only the <meta> tags are looked at, found in the bytes:
    // every page of a book is read when its search index is built.
    const QByteArrayView head = QByteArrayView(html).first(qMin<qsizetype>(html.size(), 4096));
    for (qsizetype lt = head.indexOf('<'); lt >= 0; lt = head.indexOf('<', lt + 1)) {
        if (lt + 5 > head.size() || qstrnicmp(head.data() + lt + 1, 4, "meta", 4) != 0)
            continue;
        const qsizetype after = lt + 5;
        if (after < head.size() && (std::isalnum(static_cast<unsigned char>(head[after])) || head[after] == '_'))
            continue;
        const qsizetype gt = head.indexOf('>', after);
        if (gt < 0)
            break;
        // Latin-1 keeps every byte in place whatever the encoding.
        const QRegularExpressionMatch m = charset.match(QString::fromLatin1(head.sliced(lt, gt + 1 - lt)));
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
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return decodeWith(bytes, fallbackCharset.isEmpty() ? QByteArray("windows-1252") : fallbackCharset);
}

} // namespace vorundel
