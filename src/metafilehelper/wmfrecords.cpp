// SPDX-License-Identifier: GPL-3.0-or-later
#include "metafilehelper/wmfrecords.h"

#include <QtEndian>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace vorundel {

using namespace wmfrecords;

namespace {

// Where the metafile header starts: after the placeable header when the file has one.
qsizetype metaHeaderStart(const QByteArray& bytes)
{
    const bool placeable = bytes.size() >= PlaceableHeader::kKeyAt + 4
        && qFromLittleEndian<quint32>(bytes.constData() + PlaceableHeader::kKeyAt) == PlaceableHeader::kKey;
    return placeable ? PlaceableHeader::kSize : 0;
}

// Record functions.
constexpr quint16 kDeleteObject = 0x01F0, kSelectObject = 0x012D, kSaveDc = 0x001E, kRestoreDc = 0x0127;
constexpr quint16 kRealizePalette = 0x0035; // ignored by libwmf

enum Kind : quint8 { none, pen, brush, font, other };

// What a record creates in the object table.
Kind createdBy(quint16 function)
{
    switch (function) {
    case 0x02FA: return pen; // CREATEPENINDIRECT
    case 0x02FC: // CREATEBRUSHINDIRECT
    case 0x0142: // DIBCREATEPATTERNBRUSH
    case 0x01F9: return brush; // CREATEPATTERNBRUSH
    case 0x02FB: return font; // CREATEFONTINDIRECT
    case 0x00F7: // CREATEPALETTE
    case 0x06FF: return other; // CREATEREGION
    default: return none;
    }
}

// DIB compressions.
constexpr quint32 kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3;

} // namespace

void capLargestRecord(QByteArray& bytes)
{
    const qsizetype header = metaHeaderStart(bytes);
    if (bytes.size() < header + MetaHeader::kLargestRecordAt + 4)
        return;
    uchar* field = reinterpret_cast<uchar*>(bytes.data()) + header + MetaHeader::kLargestRecordAt;
    const quint32 fileWords = quint32(std::min<qsizetype>(bytes.size() / 2, 0x7FFFFFFF));
    if (qFromLittleEndian<quint32>(field) > fileWords)
        qToLittleEndian<quint32>(fileWords, field);
}

void keepSelectedObjects(QByteArray& bytes)
{
    const qsizetype start = metaHeaderStart(bytes);
    if (bytes.size() < start + MetaHeader::kSize)
        return;
    uchar* data = reinterpret_cast<uchar*>(bytes.data());
    const uchar* header = data + start;
    std::vector<Kind> table(qFromLittleEndian<quint16>(header + MetaHeader::kObjectCountAt), none);
    struct Selection {
        int pen = -1, brush = -1, font = -1;
        bool holds(int slot) const { return slot == pen || slot == brush || slot == font; }
    };
    Selection current;
    std::vector<Selection> saved;
    qsizetype at = start + qsizetype(qFromLittleEndian<quint16>(header + MetaHeader::kHeaderWordsAt)) * 2;
    while (at + Record::kFirstParameterAt <= bytes.size()) {
        const uchar* record = data + at;
        const quint64 words = qFromLittleEndian<quint32>(record + Record::kWordsAt);
        const quint16 function = qFromLittleEndian<quint16>(record + Record::kFunctionAt);
        if (words < Record::kLeastWords || quint64(bytes.size() - at) < words * 2 || function == 0)
            break;
        const bool hasParam = words > Record::kLeastWords;
        const int param = hasParam ? qFromLittleEndian<quint16>(record + Record::kFirstParameterAt) : -1;
        if (const Kind kind = createdBy(function); kind != none) {
            const auto free = std::find(table.begin(), table.end(), none);
            if (free == table.end())
                break; // libwmf refuses the file here
            *free = kind;
            // libwmf selects every pen, brush and font it creates.
            const int slot = int(free - table.begin());
            if (kind == pen)
                current.pen = slot;
            else if (kind == brush)
                current.brush = slot;
            else if (kind == font)
                current.font = slot;
        } else if (function == kSelectObject && param >= 0 && size_t(param) < table.size()) {
            switch (table[size_t(param)]) {
            case pen: current.pen = param; break;
            case brush: current.brush = param; break;
            case font: current.font = param; break;
            default: break;
            }
        } else if (function == kDeleteObject && param >= 0 && size_t(param) < table.size()) {
            const bool inUse = current.holds(param)
                || std::any_of(saved.begin(), saved.end(), [&](const Selection& s) { return s.holds(param); });
            if (inUse)
                qToLittleEndian<quint16>(kRealizePalette, data + at + Record::kFunctionAt);
            else
                table[size_t(param)] = none;
        } else if (function == kSaveDc) {
            saved.push_back(current);
        } else if (function == kRestoreDc && !saved.empty()) {
            current = saved.back(); // libwmf pops one state whatever the count says
            saved.pop_back();
        }
        at += qsizetype(words * 2);
    }
}

bool isReadableDib(const unsigned char* b, long length, std::int64_t recordWidth, std::int64_t recordHeight)
{
    if (!b || length < InfoHeader::kLeastRead)
        return false;
    const quint32 header = qFromLittleEndian<quint32>(b + InfoHeader::kSizeAt);
    if (header == CoreHeader::kSize) {
        const quint16 depth = qFromLittleEndian<quint16>(b + CoreHeader::kDepthAt);
        return qFromLittleEndian<quint16>(b + CoreHeader::kWidthAt) > 0
            && qFromLittleEndian<quint16>(b + CoreHeader::kHeightAt) > 0
            && (depth == 1 || depth == 4 || depth == 8 || depth == 24);
    }
    if (header < InfoHeader::kSize || header > quint32(length))
        return false;
    const qint32 width = qFromLittleEndian<qint32>(b + InfoHeader::kWidthAt);
    const qint32 height = qFromLittleEndian<qint32>(b + InfoHeader::kHeightAt);
    const quint16 depth = qFromLittleEndian<quint16>(b + InfoHeader::kDepthAt);
    const quint32 compression = qFromLittleEndian<quint32>(b + InfoHeader::kCompressionAt);
    if (width <= 0 || width > 0xFFFF || height == 0 || height < -0xFFFF || height > 0xFFFF)
        return false;
    bool known = false;
    switch (compression) {
    case kRgb: known = depth == 1 || depth == 4 || depth == 8 || depth == 16 || depth == 24 || depth == 32; break;
    case kRle8: known = depth == 8; break;
    case kRle4: known = depth == 4; break; // which libwmf unpacks a byte a pixel
    case kBitFields: known = depth == 16 || depth == 32; break;
    default: break;
    }
    // libwmf caps the colour count by the depth only up to 8 bits; above, it allocates whatever
    // the header says.
    const quint32 colours = qFromLittleEndian<quint32>(b + InfoHeader::kColoursUsedAt);
    if (!known || (depth > 8 && colours > 256) || qint64(header) + 4 * qint64(std::min<quint32>(colours, 256)) > length)
        return false;
    // libwmf allocates the unpacked pixels before it reads one: an uncompressed bitmap must be in
    // the record, a packed one is held to what a page of it could need.
    // It takes the record's width and height over the header's when the record gives them.
    const qint64 columns = recordWidth ? recordWidth : width;
    const qint64 rows = recordHeight ? recordHeight : std::abs(qint64(height));
    const qint64 bitsPerPixel = compression == kRle4 ? 8 : depth;
    const qint64 unpacked = (columns * bitsPerPixel + 31) / 32 * 4 * rows;
    if (compression == kRgb || compression == kBitFields)
        return unpacked <= length - qint64(header);
    return unpacked <= (qint64(1) << 28);
}

} // namespace vorundel
