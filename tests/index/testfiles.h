// Helpers for tests on real files: a temporary folder, raw bytes in and out, UTF-16 byte strings.
#pragma once
#include "index/outline.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace vorundel::test {

// Narrow text is the locale's character set; the tests expect UTF-8. Run before main().
inline const bool kUtf8Locale = [] {
    ::setenv("LC_ALL", "C.UTF-8", 1);
    return true;
}();

inline std::string utf16le(std::u16string_view s, bool mark = false)
{
    std::string out = mark ? std::string("\xFF\xFE", 2) : std::string();
    for (const char16_t c : s) {
        out += char(c & 0xFF);
        out += char(c >> 8);
    }
    return out;
}

inline std::string utf16be(std::u16string_view s, bool mark = false)
{
    std::string out = mark ? std::string("\xFE\xFF", 2) : std::string();
    for (const char16_t c : s) {
        out += char(c >> 8);
        out += char(c & 0xFF);
    }
    return out;
}

inline QString toQ(std::u16string_view s) { return QString::fromUtf16(s.data(), qsizetype(s.size())); }

// (depth, text) of every node in order.
using Nodes = std::vector<std::pair<int, std::u16string>>;

inline Nodes nodesOf(const Outline& tree)
{
    Nodes nodes;
    for (int i = 0; i < tree.count(); ++i)
        nodes.emplace_back(tree.depth(i), std::u16string(tree.text(i)));
    return nodes;
}

class TempFolder {
public:
    TempFolder() { EXPECT_TRUE(dir_.isValid()); }
    QString path(const QString& name) const { return dir_.filePath(name); }
    QString path() const { return dir_.path(); }

    QString write(const QString& name, const std::string& bytes) const
    {
        const QString p = path(name);
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << p.toStdString();
        EXPECT_EQ(f.write(bytes.data(), qint64(bytes.size())), qint64(bytes.size()));
        return p;
    }

    static std::string read(const QString& p)
    {
        QFile f(p);
        if (!f.open(QIODevice::ReadOnly))
            return "<cannot read " + p.toStdString() + ">";
        const QByteArray b = f.readAll();
        return std::string(b.constData(), std::size_t(b.size()));
    }

    // Names of everything in the folder (to see that no temporary file was left behind).
    QStringList entries() const { return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); }

private:
    QTemporaryDir dir_;
};

} // namespace vorundel::test
