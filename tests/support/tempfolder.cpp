// SPDX-License-Identifier: GPL-3.0-or-later
// The scratch folder and the raw-byte file helpers.
#include "support/tempfolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>

namespace vorundel::test {

TempFolder::TempFolder()
{
    // mkdtemp overwrites the six X in place, so it needs a writable string; dir_ takes the
    // finished name only afterwards.
    std::string templ = (std::filesystem::temp_directory_path() / "vorundel-test-XXXXXX").string();
    if (!::mkdtemp(templ.data()))
        throw std::runtime_error("mkdtemp failed");
    dir_ = templ;
    ::chmod(dir_.c_str(), 0755);
}

TempFolder::~TempFolder()
{
    std::error_code ec;
    ::chmod(dir_.c_str(), 0755);
    // The iterator hands out a folder before it descends into it, so restoring 0755 here is what
    // lets it enter a folder a test had closed. Links are passed over because chmod would follow
    // them and change the target, which may lie outside.
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir_, ec))
        if (!e.is_symlink())
            ::chmod(e.path().c_str(), e.is_directory() ? 0755 : 0644);
    std::filesystem::remove_all(dir_, ec);
}

QString TempFolder::path() const
{
    return QFile::decodeName(dir_.c_str());
}

QString TempFolder::path(const QString& name) const
{
    return QDir(path()).filePath(name);
}

QString TempFolder::write(const QString& name, const std::string& bytes) const
{
    return write(name, QByteArray(bytes.data(), qsizetype(bytes.size())));
}

QString TempFolder::write(const QString& name, const QByteArray& bytes) const
{
    const QString p = path(name);
    QFile f(p);
    // EXPECT and not ASSERT, since ASSERT returns without a value and this method has one to
    // return. Missing parent folders are not created, so such a name fails here.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << p.toStdString();
    EXPECT_EQ(f.write(bytes), bytes.size());
    return p;
}

std::string TempFolder::read(const QString& p)
{
    QFile f(p);
    if (!f.open(QIODevice::ReadOnly))
        return "<cannot read " + p.toStdString() + ">";
    const QByteArray b = f.readAll();
    return std::string(b.constData(), std::size_t(b.size()));
}

QStringList TempFolder::entries() const
{
    return QDir(path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string readBytes(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeBytes(const std::filesystem::path& p, const std::string& bytes)
{
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Short data may sit in the stream's buffer until now; the destructor would flush it too, but
    // drop the error.
    if (!out.flush())
        throw std::runtime_error("cannot write " + p.string());
}

// A subfolder counts as one name and is not searched.
std::vector<std::string> strayFiles(const std::filesystem::path& folder, const std::vector<std::string>& keep)
{
    std::vector<std::string> stray;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (std::find(keep.begin(), keep.end(), e.path().filename().string()) == keep.end())
            stray.push_back(e.path().filename().string());
    return stray;
}

} // namespace vorundel::test
