// SPDX-License-Identifier: GPL-3.0-or-later
// Small helpers for the picture tests: a little-endian byte writer and the loader's message.
#pragma once
#include "support/tempfolder.h"

#include <QByteArray>
#include <QString>
#include <QtEndian>

#include <gtest/gtest.h>

namespace vorundel::test {

// Metafiles are little-endian records; the tests build theirs field by field.
class LittleEndianBytes {
public:
    LittleEndianBytes& u8(quint8 v) { return put(v); }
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
