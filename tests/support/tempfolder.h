// SPDX-License-Identifier: GPL-3.0-or-later
// A scratch folder for one test, and the raw-byte file helpers the tests share.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <string>
#include <vector>

namespace vorundel::test {

// A fresh folder under the temporary directory, mode 0755 so that a child running as "nobody"
// may enter it; removed with everything in it, whatever modes a test left behind.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    QString path() const;
    QString path(const QString& name) const;
    const std::filesystem::path& dir() const { return dir_; }
    std::filesystem::path operator/(const std::string& name) const { return dir_ / name; }

    // Writes a file in the folder and returns its path.
    QString write(const QString& name, const std::string& bytes) const;
    QString write(const QString& name, const QByteArray& bytes) const;
    QString write(const QString& name, const char* bytes) const { return write(name, std::string(bytes)); }
    static std::string read(const QString& path);

    // Names of everything in the folder (to see that no temporary file was left behind).
    QStringList entries() const;

private:
    std::filesystem::path dir_;
};

std::string readBytes(const std::filesystem::path& p);
void writeBytes(const std::filesystem::path& p, const std::string& bytes);

// Files in a folder other than the ones named: what a failed or killed write left behind.
std::vector<std::string> strayFiles(const std::filesystem::path& folder, const std::vector<std::string>& keep);

} // namespace vorundel::test
