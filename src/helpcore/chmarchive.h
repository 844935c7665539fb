// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a compiled HTML Help (CHM) file: its objects by path, its title and start topic.
#pragma once
#include "platform/posixfile.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <optional>

namespace vorundel {

class HelperChannel;

// What #SYSTEM says about an archive. Its strings are in the code page of the archive's language.
struct SystemFacts {
    QString contentsFile; // "/toc.hhc" or empty
    QString indexFile; // "/index.hhk" or empty
    QString defaultTopic; // as stored, decoded and with %XX sequences resolved
    QString rawDefaultTopic; // decoded only, for a file whose name really holds "%"
    QString title;
    quint32 lcid = 0;
    QByteArray charset; // from lcid, empty when unknown
};
SystemFacts parseSystemObject(const QByteArray& system);

// "sub\a.htm", "/x/../a.htm" -> "/sub/a.htm", "/a.htm": how an archive spells its object paths.
QString normalisedArchivePath(const QString& objectPath);

// The code page Windows help files use for the language lcid, or empty when we do not know it.
QByteArray charsetForLanguage(quint32 lcid);

// chmlib runs in a helper process of its own (vorundel-chm), one per archive: a damaged file that
// makes it crash or stall fails the reads, and the reader goes on. The reader opens the file once
// and passes it to each helper. One thread at a time per archive; a helper ends with the thread
// that started it (and is started again when needed).
class ChmArchive {
public:
    // Check isOpen(). helper is the program to start, vorundel-chm beside the reader when empty.
    explicit ChmArchive(const QString& filePath, const QString& helper = {});
    ~ChmArchive();
    ChmArchive(const ChmArchive&) = delete;
    ChmArchive& operator=(const ChmArchive&) = delete;

    bool isOpen() const { return opened_; }
    // Not open because vorundel-chm, which reads CHM files, could not be started.
    bool helperMissing() const { return helperMissing_; }
    const QString& filePath() const { return filePath_; }

    // The archive's own spelling of objectPath ("/T250057a.htm"), matched without regard to case as
    // CHM paths are; "\" and a missing leading "/" are accepted. Empty when there is no such object.
    QString resolve(const QString& objectPath) const;
    std::optional<QByteArray> read(const QString& objectPath) const;
    // True when the directory lists objectPath: a failed read() of it means the file is damaged there.
    bool contains(const QString& objectPath) const { return !resolve(objectPath).isEmpty(); }
    // Every object's path in the archive's own spelling, in directory order.
    const QStringList& paths() const { return paths_; }

    QString title() const { return title_; } // empty when the archive names none
    QString defaultTopic() const { return defaultTopic_; } // "/T250057a.htm" or empty
    // The code page the archive's language implies ("Big5" for Traditional Chinese), or empty.
    QByteArray languageCharset() const { return languageCharset_; }
    // The sitemaps #SYSTEM names, else the first .hhc / .hhk the archive holds; empty when none.
    QString contentsFile() const { return contentsFile_; }
    QString indexFile() const { return indexFile_; }
    // How often the helper ended (a crash, a stall) and was started again.
    int helperRestarts() const { return restarts_; }

private:
    // The name to ask the helper for: the listing's spelling when it lists the path, else the path
    // itself; empty for a folder.
    QByteArray nameFor(const QString& objectPath) const;
    std::optional<QByteArray> ask(char request, const QByteArray& name) const;
    // A new helper on the file after the last one ended, so that one damaged object does not take
    // the readable others with it; a request that ended a helper is not asked again. Called with
    // helperMutex_ held.
    bool restartHelper() const;
    void readSystemObject();

    QString filePath_;
    QString helperProgram_;
    FileDescriptor file_;
    mutable std::unique_ptr<HelperChannel> helper_;
    mutable int restarts_ = 0;
    bool opened_ = false;
    bool helperMissing_ = false;
    mutable std::mutex helperMutex_;
    mutable QHash<QByteArray, QString> resolved_; // name -> the archive's spelling, or empty
    mutable QSet<QByteArray> fatal_; // requests (opcode and name) a helper ended on
    QHash<QString, QByteArray> pathsByLowerCase_; // lower-case path -> the archive's bytes for it
    QStringList paths_;
    QString title_;
    QString defaultTopic_;
    QByteArray languageCharset_;
    QString contentsFile_;
    QString indexFile_;
};

// Help text (a topic, a style sheet, the title) as characters: a byte-order mark, else the charset a
// <meta> tag declares, else UTF-8 when the bytes are valid UTF-8, else fallbackCharset (the archive's
// language), else Windows-1252. Character sets Qt does not know are tried with iconv.
QString decodeHelpText(const QByteArray& bytes, const QByteArray& fallbackCharset);

// The charset named by <meta charset=...> or <meta http-equiv="Content-Type" content="...; charset=...">
// near the top of a topic, or empty.
QByteArray declaredCharset(const QByteArray& html);

} // namespace vorundel
