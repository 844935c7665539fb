// SPDX-License-Identifier: GPL-3.0-or-later
// A settings file with Windows private-profile behaviour: in-place edits, immediate writes.
#pragma once
#include <QString>

namespace vorundel {

// Section and key names match case-insensitively; the first occurrence wins; a value is the text
// after the first "=", trimmed, one pair of surrounding quotes removed, at most 2047 characters.
// A write replaces the value in place keeping every other line, appends a missing key at the end
// of its section and a missing section at the end of the file, and reaches the file at once
// (atomically), creating the file and its folders, with CR LF line ends; an existing file keeps
// its own. CR LF, LF and a lone CR end a line. A new section follows the last line directly.
// A write that changes nothing leaves the file alone. Reads never fail. A file with a mark
// (UTF-16LE, UTF-16BE, UTF-8) is read and written in that encoding, mark kept; narrow values are
// UTF-8 when valid, else CP950, and a narrow file that is CP950 gets its new text in CP950.
// Bytes of lines not edited are kept as they are.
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

    // From now on writes change nothing and report nothing: the file is not this run's to write
    // (the user is told reason once, by whoever decided it).
    void setReadOnly(const QString& reason) { readOnlyReason_ = reason; }
    const QString& readOnlyReason() const noexcept { return readOnlyReason_; }

private:
    QString path_;
    QString readOnlyReason_;
};

} // namespace vorundel
