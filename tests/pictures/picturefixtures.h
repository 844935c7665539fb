// Small helpers for the picture tests: a scratch folder and a little-endian byte writer.
#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace vorundel::test {

// Writes a file into a fresh scratch folder and returns its path.
class PictureFolder {
public:
    QString write(const QString& name, const QByteArray& bytes) const
    {
        const QString path = dir_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(bytes);
        return path;
    }
    QString path(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

// Metafiles are little-endian records; the tests build theirs field by field.
class LittleEndianBytes {
public:
    LittleEndianBytes& u16(quint16 v) { return put(v); }
    LittleEndianBytes& i16(qint16 v) { return put(v); }
    LittleEndianBytes& u32(quint32 v) { return put(v); }
    LittleEndianBytes& i32(qint32 v) { return put(v); }
    LittleEndianBytes& bytes(const QByteArray& b)
    {
        data_ += b;
        return *this;
    }
    const QByteArray& data() const { return data_; }
    qsizetype size() const { return data_.size(); }
    void setU32(qsizetype offset, quint32 v) { qToLittleEndian(v, data_.data() + offset); }
    void setU16(qsizetype offset, quint16 v) { qToLittleEndian(v, data_.data() + offset); }

private:
    template <typename T> LittleEndianBytes& put(T v)
    {
        char raw[sizeof(T)];
        qToLittleEndian(v, raw);
        data_.append(raw, sizeof(T));
        return *this;
    }
    QByteArray data_;
};

// The loader's messages quote the path in this form.
inline std::string cannotLoad(const QString& path)
{
    return QStringLiteral("Cannot load picture \"%1\": ").arg(path).toStdString();
}

} // namespace vorundel::test
