// Reading a compiled HTML Help (CHM) file with chmlib: its objects by path, its title and start topic.
#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

struct chmFile;

namespace vorundel {

class ChmArchive {
public:
    explicit ChmArchive(const QString& filePath); // check isOpen()
    ~ChmArchive();
    ChmArchive(const ChmArchive&) = delete;
    ChmArchive& operator=(const ChmArchive&) = delete;

    bool isOpen() const { return file_ != nullptr; }
    const QString& filePath() const { return filePath_; }

    // The archive's own spelling of objectPath ("/T250057a.htm"), matched without regard to case as
    // CHM paths are; "\" and a missing leading "/" are accepted. Empty when there is no such object.
    QString resolve(const QString& objectPath) const;
    std::optional<QByteArray> read(const QString& objectPath) const;

    QString title() const { return title_; } // empty when the archive names none
    QString defaultTopic() const { return defaultTopic_; } // "/T250057a.htm" or empty
    // The code page the archive's language implies ("Big5" for Traditional Chinese), or empty.
    QByteArray languageCharset() const { return languageCharset_; }

private:
    void readSystemObject();

    QString filePath_;
    chmFile* file_ = nullptr;
    QHash<QString, QByteArray> pathsByLowerCase_; // lower-case path -> the archive's bytes for it
    QString title_;
    QString defaultTopic_;
    QByteArray languageCharset_;
};

// Help text (a topic, a style sheet, the title) as characters: a byte-order mark, else the charset a
// <meta> tag declares, else UTF-8 when the bytes are valid UTF-8, else fallbackCharset (the archive's
// language), else Windows-1252. Character sets Qt does not know are tried with iconv.
QString decodeHelpText(const QByteArray& bytes, const QByteArray& fallbackCharset);

// The charset named by <meta charset=...> or <meta http-equiv="Content-Type" content="...; charset=...">
// near the top of a topic, or empty.
QByteArray declaredCharset(const QByteArray& html);

} // namespace vorundel
