// SPDX-License-Identifier: GPL-3.0-or-later
// A WMF file's bytes as its headers and records lay them out, and the changes made to them (and
// the checks of their bitmaps) before libwmf, which trusts them, reads them.
#pragma once
#include <QByteArray>

#include <cstdint>

namespace vorundel {

namespace wmfrecords {

// Offsets in bytes from the start of each structure; every field little-endian.

// The optional header that places the picture (Aldus placeable metafile).
struct PlaceableHeader {
    static constexpr std::uint32_t kKey = 0x9AC6CDD7;
    static constexpr int kKeyAt = 0; // u32
    static constexpr int kSize = 22;
};

// The metafile header proper, after the placeable one when there is one.
struct MetaHeader {
    static constexpr int kHeaderWordsAt = 2; // u16: its own size in 16-bit words
    static constexpr int kObjectCountAt = 10; // u16: the slots of the object table
    static constexpr int kLargestRecordAt = 12; // u32: in 16-bit words
    static constexpr int kSize = 18;
};

// Every record: its size, its function, its parameters.
struct Record {
    static constexpr int kWordsAt = 0; // u32: the whole record in 16-bit words
    static constexpr int kFunctionAt = 4; // u16
    static constexpr int kFirstParameterAt = 6; // u16 each
    static constexpr int kLeastWords = 3; // size and function alone
};

// The bitmap headers of a DIB: the OS/2 core header and the Windows info header (and its later,
// longer forms, which begin alike).
struct CoreHeader {
    static constexpr std::uint32_t kSize = 12;
    static constexpr int kWidthAt = 4; // u16
    static constexpr int kHeightAt = 6; // u16
    static constexpr int kDepthAt = 10; // u16
};
struct InfoHeader {
    static constexpr std::uint32_t kSize = 40;
    static constexpr int kSizeAt = 0; // u32
    static constexpr int kWidthAt = 4; // i32
    static constexpr int kHeightAt = 8; // i32: negative for top-down rows
    static constexpr int kDepthAt = 14; // u16
    static constexpr int kCompressionAt = 16; // u32
    static constexpr int kColoursUsedAt = 32; // u32
    static constexpr int kLeastRead = 16; // the size, width, height and depth of either header
};

} // namespace wmfrecords

// libwmf allocates a buffer of the header's largest-record size before reading a record, so a
// header claiming gigabytes costs gigabytes. No record is larger than the file: capped there.
void capLargestRecord(QByteArray& bytes);

// Windows refuses to delete an object selected into the device context, and metafile writers
// count on it: they delete the pen, brush or font in use and go on drawing with it. libwmf
// frees it and hands its slot to the next object, so the drawing goes on with a pen read as a
// font (a freed face name, a bitmap pointer of another object). Such a DELETEOBJECT is turned
// into a record libwmf ignores, which is what Windows makes of it. Objects selected in a saved
// state count as selected (RESTOREDC brings them back), and so does one just created: libwmf
// selects it then.
void keepSelectedObjects(QByteArray& bytes);

// Whether libwmf's bitmap reader can be given this DIB (length bytes; the record's own width and
// height, 0 where it gives none): it skips (header size - 40) bytes with an unsigned count, so a
// header claiming 20 bytes costs four billion reads, and it trusts the depth and compression to
// agree. Anything it does not read well is refused here.
bool isReadableDib(const unsigned char* dib, long length, std::int64_t recordWidth, std::int64_t recordHeight);

} // namespace vorundel
