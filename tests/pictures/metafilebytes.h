// SPDX-License-Identifier: GPL-3.0-or-later
// WMF and EMF files built record by record for the tests: small enough to read, exact to the pixel.
#pragma once
#include "picturefixtures.h"

#include <QColor>
#include <QRect>

#include <initializer_list>

namespace vorundel::test {

inline const QColor blue(30, 90, 200);

inline quint32 colorRef(QColor c)
{
    return quint32(c.red()) | quint32(c.green()) << 8 | quint32(c.blue()) << 16;
}

// One WMF record: size in 16-bit words, function, parameters.
inline void wmfRecord(LittleEndianBytes& out, quint16 function, std::initializer_list<quint16> params)
{
    out.u32(quint32(3 + params.size())).u16(function);
    for (quint16 p : params)
        out.u16(p);
}

// A metafile in twips (1440 a inch) filling the rectangle left, top, right, bottom with colour;
// with a placeable header of the given box when placeable.
inline QByteArray wmfWithRectangle(bool placeable, QSize box, QRect rect, QColor colour, const QByteArray& text = {})
{
    LittleEndianBytes out;
    if (placeable) {
        out.u32(0x9AC6CDD7).u16(0).i16(0).i16(0).i16(qint16(box.width())).i16(qint16(box.height())).u16(1440).u32(0);
        quint16 sum = 0;
        for (int i = 0; i < 20; i += 2)
            sum ^= qFromLittleEndian<quint16>(out.data().constData() + i);
        out.u16(sum);
    }
    const qsizetype header = out.size();
    out.u16(1).u16(9).u16(0x0300).u32(0).u16(2).u32(0).u16(0); // sizes patched below
    wmfRecord(out, 0x020B, { 0, 0 }); // SETWINDOWORG y, x
    wmfRecord(out, 0x020C, { quint16(box.height()), quint16(box.width()) }); // SETWINDOWEXT
    const quint32 ref = colorRef(colour);
    wmfRecord(out, 0x02FC, { 0, quint16(ref & 0xffff), quint16(ref >> 16), 0 }); // CREATEBRUSHINDIRECT
    wmfRecord(out, 0x012D, { 0 }); // SELECTOBJECT
    wmfRecord(out, 0x041B, // RECTANGLE bottom, right, top, left
        { quint16(rect.bottom()), quint16(rect.right()), quint16(rect.top()), quint16(rect.left()) });
    if (!text.isEmpty()) {
        // CREATEFONTINDIRECT: 240 twips (16 px) high, normal weight, "Arial"; then select it.
        out.u32(3 + 9 + 16).u16(0x02FB).i16(-240).i16(0).i16(0).i16(0).i16(400);
        out.bytes(QByteArray("\0\0\0\0\0\0\0\0", 8)).bytes(QByteArray("Arial").leftJustified(32, '\0'));
        wmfRecord(out, 0x012D, { 1 }); // SELECTOBJECT
        QByteArray padded = text;
        if (padded.size() % 2)
            padded += '\0';
        out.u32(quint32(3 + 1 + padded.size() / 2 + 2)).u16(0x0521).u16(quint16(text.size())); // TEXTOUT
        out.bytes(padded).u16(quint16(box.height() / 2)).u16(quint16(box.width() / 8));
    }
    wmfRecord(out, 0x0000, {}); // EOF
    out.setU32(header + 6, quint32((out.size() - header) / 2));
    out.setU32(header + 12, 32);
    return out.data();
}

// An EMF: header with the given device bounds and frame (0.01 mm), one filled rectangle, EOF.
inline QByteArray emfWithRectangle(QRect bounds, QRect frame, QRect rect, QColor colour)
{
    LittleEndianBytes out;
    out.u32(1).u32(88); // EMR_HEADER
    out.i32(bounds.left()).i32(bounds.top()).i32(bounds.right()).i32(bounds.bottom());
    out.i32(frame.left()).i32(frame.top()).i32(frame.right()).i32(frame.bottom());
    out.u32(0x464D4520).u32(0x10000).u32(0).u32(5).u16(2).u16(0); // signature, version, bytes, records, handles
    out.u32(0).u32(0).u32(0); // no description, no palette
    out.i32(1920).i32(1080).i32(508).i32(286); // a 96 dpi screen
    out.u32(39).u32(24).u32(1).u32(0).u32(colorRef(colour)).u32(0); // EMR_CREATEBRUSHINDIRECT
    out.u32(37).u32(12).u32(1); // EMR_SELECTOBJECT
    out.u32(43).u32(24).i32(rect.left()).i32(rect.top()).i32(rect.right()).i32(rect.bottom()); // EMR_RECTANGLE
    out.u32(14).u32(20).u32(0).u32(16).u32(20); // EMR_EOF
    out.setU32(48, quint32(out.size()));
    return out.data();
}

inline bool isWhite(QRgb px)
{
    return (px & 0xffffff) == 0xffffff;
}

// A placeable WMF: box in units of inch a inch, the standard header, records, EOF.
inline QByteArray wmfPlaceable(QSize box, quint16 inch, quint16 objects, const QByteArray& records)
{
    LittleEndianBytes out;
    out.u32(0x9AC6CDD7).u16(0).i16(0).i16(0).i16(qint16(box.width())).i16(qint16(box.height())).u16(inch).u32(0);
    quint16 sum = 0;
    for (int i = 0; i < 20; i += 2)
        sum ^= qFromLittleEndian<quint16>(out.data().constData() + i);
    out.u16(sum);
    const qsizetype header = out.size();
    out.u16(1).u16(9).u16(0x0300).u32(0).u16(objects).u32(0).u16(0);
    out.bytes(records);
    wmfRecord(out, 0x0000, {});
    out.setU32(header + 6, quint32((out.size() - header) / 2));
    out.setU32(header + 12, quint32(out.size() / 2)); // no record is larger than the file
    return out.data();
}

// A record with raw parameter bytes (padded to whole words).
inline void wmfRecordBytes(LittleEndianBytes& out, quint16 function, QByteArray params)
{
    if (params.size() % 2)
        params += '\0';
    out.u32(quint32(3 + params.size() / 2)).u16(function).bytes(params);
}

// A bottom-up 24-bit DIB (BITMAPINFOHEADER and pixels) of one colour.
inline QByteArray dib24(QSize size, QColor colour)
{
    LittleEndianBytes out;
    const int stride = (size.width() * 3 + 3) / 4 * 4;
    out.u32(40).i32(size.width()).i32(size.height()).u16(1).u16(24).u32(0).u32(quint32(stride * size.height()));
    out.i32(2835).i32(2835).u32(0).u32(0);
    for (int y = 0; y < size.height(); ++y) {
        QByteArray row(stride, '\0');
        for (int x = 0; x < size.width(); ++x) {
            row[3 * x] = char(colour.blue());
            row[3 * x + 1] = char(colour.green());
            row[3 * x + 2] = char(colour.red());
        }
        out.bytes(row);
    }
    return out.data();
}

// An EMF: header with the given device bounds and frame (0.01 mm), the records, EOF.
inline QByteArray emfFile(QRect bounds, QRect frame, const QByteArray& records, quint16 handles)
{
    LittleEndianBytes out;
    out.u32(1).u32(88);
    out.i32(bounds.left()).i32(bounds.top()).i32(bounds.right()).i32(bounds.bottom());
    out.i32(frame.left()).i32(frame.top()).i32(frame.right()).i32(frame.bottom());
    out.u32(0x464D4520).u32(0x10000).u32(0).u32(0).u16(handles).u16(0);
    out.u32(0).u32(0).u32(0);
    out.i32(1920).i32(1080).i32(508).i32(286);
    out.bytes(records);
    out.u32(14).u32(20).u32(0).u32(16).u32(20); // EMR_EOF
    out.setU32(48, quint32(out.size()));
    quint32 count = 0;
    for (qsizetype at = 0; at < out.size(); at += qFromLittleEndian<quint32>(out.data().constData() + at + 4))
        ++count;
    out.setU32(52, count);
    return out.data();
}

// The records of one line of text in a font of its own: EMR_EXTCREATEFONTINDIRECTW (a LOGFONTW of
// the height in logical units, the weight, italic or not, the face), EMR_SELECTOBJECT, and
// EMR_EXTTEXTOUTW at (x, y).
inline QByteArray emfText(
    quint32 handle, const QString& face, int height, int weight, bool italic, QPoint at, const QString& text)
{
    LittleEndianBytes out;
    out.u32(82).u32(8 + 4 + 92).u32(handle); // EMR_EXTCREATEFONTINDIRECTW
    out.i32(-height).i32(0).i32(0).i32(0).i32(weight);
    out.u8(italic ? 1 : 0).u8(0).u8(0).u8(1).u8(0).u8(0).u8(0).u8(0); // italic, ..., DEFAULT_CHARSET
    for (int i = 0; i < 32; ++i)
        out.u16(i < face.size() ? face[i].unicode() : 0);
    out.u32(37).u32(12).u32(handle); // EMR_SELECTOBJECT
    const quint32 chars = quint32(text.size());
    const quint32 stringBytes = (chars * 2 + 3) / 4 * 4;
    const quint32 size = 76 + stringBytes + 4 * chars;
    out.u32(84).u32(size); // EMR_EXTTEXTOUTW
    out.i32(0).i32(0).i32(-1).i32(-1); // bounds not computed
    out.u32(1).u32(0).u32(0); // GM_COMPATIBLE; scales (floats) 0
    out.i32(at.x()).i32(at.y()).u32(chars).u32(76).u32(0); // reference point, count, string offset, options
    out.i32(0).i32(0).i32(-1).i32(-1).u32(76 + stringBytes); // no clip; advances after the string
    for (const QChar c : text)
        out.u16(c.unicode());
    for (quint32 i = chars * 2; i < stringBytes; i += 2)
        out.u16(0);
    for (quint32 i = 0; i < chars; ++i)
        out.u32(quint32(height * 6 / 10));
    return out.data();
}

} // namespace vorundel::test
