// A settings file with Windows private-profile behaviour: in-place edits, immediate writes.
#pragma once
#include <QString>

namespace vorundel {

// Section and key names match case-insensitively; the first occurrence wins; a value is the text
// after the first "=", trimmed, one pair of surrounding quotes removed, at most 2047 characters.
// A write replaces the value in place keeping every other line, appends a missing key at the end
// of its section and a missing section at the end of the file, and reaches the file at once
// (atomically), creating the file and its folders. A write that changes nothing leaves the file
// alone. Reads never fail. The file is UTF-8; bytes of lines not edited are kept as they are.
class IniFile {
public:
    explicit IniFile(QString path);
    const QString& path() const noexcept { return path_; }

    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    // "0x"/"0X" + hex when longer than two characters, else signed decimal; default when unreadable.
    int ReadInteger(const QString& section, const QString& key, int def) const;
    bool ReadBool(const QString& section, const QString& key, bool def) const;
    // Throws Error "Unable to write to %s" when the file cannot be written; the old file stays.
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteString(const QString& section, const QString& key, const QString& value);

private:
    QString path_;
};

} // namespace vorundel
