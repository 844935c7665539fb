// SPDX-License-Identifier: GPL-3.0-or-later
#include "helpcore/chmarchive.h"

#include "chmhelper/chmprotocol.h"
#include "platform/childprocess.h"
#include "platform/codepage.h"
#include "platform/helperchannel.h"
#include "platform/helperpath.h"
#include "platform/nativepath.h"
#include "platform/regularfile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <QStringDecoder>
#include <cctype>

namespace vorundel {

namespace {

// How long the helper may take over one answer (opening and listing included) before it counts
// as stuck on a damaged file and is ended: far beyond what reading the largest object takes.
constexpr int kAnswerMs = 20000;
// Each restart costs a new process; a file whose every object ends the helper stops after these.
constexpr int kMostRestarts = 64;

// Regular files only, never waiting on a FIFO: a folder, device or FIFO in the book's place is not opened.
FileDescriptor openArchive(const QString& filePath)
{
    OpenedFile file = openRegularFile(filePath);
    return file.isOpen() ? std::move(file.fd) : FileDescriptor();
}

// The helper gets the archive open, its own reader's id to die with, and of the environment only
// the sanitizers' options: no HOME, DISPLAY, session bus or XDG folders.
std::unique_ptr<HelperChannel> startHelper(const QString& program, const FileDescriptor& file)
{
    if (!file.isOpen())
        return std::make_unique<HelperChannel>();
    const SpawnSetup setup { { { file.get(), chmprotocol::kArchiveFd } }, sanitizerOptions() };
    return std::make_unique<HelperChannel>(program, QStringList { QString::number(currentProcess()) }, setup);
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

ChmArchive::ChmArchive(const QString& filePath, const QString& helper)
    : filePath_(filePath)
    , helperProgram_(helper.isEmpty() ? helperPath(QStringLiteral("vorundel-chm")) : helper)
    , file_(openArchive(filePath))
    , helper_(startHelper(helperProgram_, file_))
{
    helperMissing_ = file_.isOpen() && !helper_->isRunning(); // a file that cannot be opened starts none
    const std::optional<QByteArray> listing = helper_->receive(kAnswerMs);
    if (!listing || !listing->startsWith(chmprotocol::kOpened)) {
        helper_->stop();
        return;
    }
    opened_ = true;
    for (const QByteArray& path : chmprotocol::listedPaths(*listing)) {
        const QString name = QString::fromUtf8(path);
        pathsByLowerCase_.insert(name.toLower(), path);
        paths_.append(name);
    }
    readSystemObject();
}

ChmArchive::~ChmArchive() = default;

// The listing is chmlib's walk over the directory, which can start late: in a large directory
// written by chmcmd it skips the first chunks. The directory's own index still finds every object.
QByteArray ChmArchive::nameFor(const QString& objectPath) const
{
    const QString path = normalisedArchivePath(objectPath);
    if (path.endsWith(QLatin1Char('/')))
        return {};
    const auto it = pathsByLowerCase_.constFind(path.toLower());
    return it == pathsByLowerCase_.constEnd() ? path.toUtf8() : *it;
}

std::optional<QByteArray> ChmArchive::ask(char request, const QByteArray& name) const
{
    if (!opened_ || name.isEmpty())
        return std::nullopt;
    const std::lock_guard<std::mutex> lock(helperMutex_);
    const QByteArray message = request + name;
    if (fatal_.contains(message) || (!helper_->isRunning() && !restartHelper()))
        return std::nullopt;
    const std::optional<QByteArray> answer = helper_->exchange(message, kAnswerMs);
    if (!answer)
        fatal_.insert(message);
    if (!answer || !answer->startsWith(chmprotocol::kFound))
        return std::nullopt;
    return answer->mid(1);
}

QString ChmArchive::resolve(const QString& objectPath) const
{
    const QByteArray name = nameFor(objectPath);
    {
        const std::lock_guard<std::mutex> lock(helperMutex_);
        const auto known = resolved_.constFind(name);
        if (known != resolved_.constEnd())
            return *known;
    }
    const std::optional<QByteArray> spelling = ask(chmprotocol::kResolve, name);
    const QString result = spelling ? QString::fromUtf8(*spelling) : QString();
    // A helper that has died answers nothing; that is not remembered as a missing object.
    const std::lock_guard<std::mutex> lock(helperMutex_);
    if (spelling || helper_->isRunning())
        resolved_.insert(name, result);
    return result;
}

bool ChmArchive::restartHelper() const
{
    if (restarts_ >= kMostRestarts)
        return false;
    ++restarts_;
    helper_ = startHelper(helperProgram_, file_);
    const std::optional<QByteArray> listing = helper_->receive(kAnswerMs);
    if (listing && listing->startsWith(chmprotocol::kOpened))
        return true;
    helper_->stop();
    return false;
}

std::optional<QByteArray> ChmArchive::read(const QString& objectPath) const
{
    return ask(chmprotocol::kRead, nameFor(objectPath));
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
