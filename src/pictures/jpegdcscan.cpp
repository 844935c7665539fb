// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/jpegdcscan.h"

#include <QThread>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

namespace vorundel {
namespace {

// The picture at an eighth comes from one sample a block: libjpeg's 1×1 transform of the DC
// coefficient. Only the DC values need computing; every AC coefficient is still entropy-coded and
// must be walked over, which is what the threads share: each starts in its own part of the stream
// as if an MCU began there, and the paths of neighbouring parts meet, since a Huffman decoder that
// starts at a wrong bit soon falls into step with the true one, and from the same MCU start on
// both decode the same. A scan with restart markers needs no guess: its intervals are shared out.

constexpr int kLookupBits = 11;
constexpr int kMaxBlocksInMcu = 10; // libjpeg's limit
constexpr int kMaxBlockBits = 64 * 31; // 64 symbols of at most 16 code and 15 extra bits
// Zero bytes after the stream, so an MCU read from any bit before its end stays in the buffer,
// with the 16 bytes the bit reader may load ahead of its position.
constexpr std::size_t kPadding = kMaxBlocksInMcu * kMaxBlockBits / 8 + 32;
constexpr unsigned kBatch = 1024; // MCUs between looks at the stop token
constexpr int kMaxThreads = 8;

// Runs work(i) for every i below count on up to `threads` threads, this one among them; false
// when memory or a thread could not be had (the rest of the work is still done).
template <typename Work> bool onThreads(std::size_t count, int threads, Work&& work)
{
    std::atomic<bool> failed { false };
    std::atomic<std::size_t> next { 0 };
    const auto worker = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < count;) {
            try {
                work(i);
            } catch (const std::bad_alloc&) {
                failed = true;
            }
        }
    };
    std::vector<std::thread> started;
    try {
        for (std::size_t t = 1; t < std::min(count, std::size_t(std::max(threads, 1))); ++t)
            started.emplace_back(worker);
    } catch (...) {
        failed = true; // fewer threads: the ones there do all the work
    }
    worker();
    for (std::thread& t : started)
        t.join();
    return !failed;
}

// A Huffman table: the symbol of every code up to kLookupBits long in one look-up, longer ones
// found as libjpeg finds them, by the largest code of each length.
struct HuffTable {
    // Per prefix: bits 0-7 what to consume, bits 8-15 what the symbol says; 0 for a longer code.
    std::array<std::uint16_t, 1 << kLookupBits> fast {};
    std::array<std::int32_t, 18> maxcode {};
    std::array<std::int32_t, 18> valoffset {};
    std::array<std::uint8_t, 256> huffval {};
};

// As libjpeg builds its derived table; false where libjpeg refuses the table.
bool buildCodes(const JHUFF_TBL& table, bool dc, HuffTable* out, std::array<std::uint8_t, 257>* sizes,
    std::array<std::uint32_t, 257>* codes, int* count)
{
    int p = 0;
    for (int l = 1; l <= 16; ++l) {
        const int n = table.bits[l];
        if (p + n > 256)
            return false;
        for (int i = 0; i < n; ++i)
            (*sizes)[std::size_t(p++)] = std::uint8_t(l);
    }
    (*sizes)[std::size_t(p)] = 0;
    *count = p;
    std::uint32_t code = 0;
    int si = (*sizes)[0];
    p = 0;
    while ((*sizes)[std::size_t(p)]) {
        while ((*sizes)[std::size_t(p)] == si)
            (*codes)[std::size_t(p++)] = code++;
        if (code >= (std::uint32_t(1) << si))
            return false;
        code <<= 1;
        ++si;
    }
    p = 0;
    for (int l = 1; l <= 16; ++l) {
        if (table.bits[l]) {
            out->valoffset[std::size_t(l)] = p - std::int32_t((*codes)[std::size_t(p)]);
            p += table.bits[l];
            out->maxcode[std::size_t(l)] = std::int32_t((*codes)[std::size_t(p - 1)]);
        } else {
            out->maxcode[std::size_t(l)] = -1;
        }
    }
    out->maxcode[17] = 0xFFFFF;
    for (int i = 0; i < *count; ++i) {
        out->huffval[std::size_t(i)] = table.huffval[i];
        if (dc && table.huffval[i] > 15)
            return false;
    }
    return true;
}

// DC symbols are the size of the difference that follows; AC symbols a run of zeros and the size
// of the coefficient after it. In the look-up an AC entry says how far the coefficient index moves.
int acAdvance(int symbol)
{
    const int run = symbol >> 4, size = symbol & 15;
    if (size)
        return run + 1;
    return run == 15 ? 16 : 64; // ZRL, else the end of the block (libjpeg ends it at any size 0)
}

bool buildTable(const JHUFF_TBL* table, bool dc, HuffTable* out)
{
    if (!table)
        return false;
    std::array<std::uint8_t, 257> sizes {};
    std::array<std::uint32_t, 257> codes {};
    int count = 0;
    if (!buildCodes(*table, dc, out, &sizes, &codes, &count))
        return false;
    for (int i = 0; i < count; ++i) {
        const int l = sizes[std::size_t(i)];
        if (l > kLookupBits)
            continue;
        const int symbol = out->huffval[std::size_t(i)];
        const int size = symbol & 15;
        const std::uint16_t entry
            = dc ? std::uint16_t((l + size) | size << 8) : std::uint16_t((l + size) | acAdvance(symbol) << 8);
        const std::uint32_t first = codes[std::size_t(i)] << (kLookupBits - l);
        const std::uint32_t last = (codes[std::size_t(i)] + 1) << (kLookupBits - l);
        for (std::uint32_t c = first; c < last; ++c)
            out->fast[c] = entry;
    }
    return true;
}

// The symbol of a code longer than the look-up, its length in *length; -1 for no code.
int slowSymbol(const HuffTable& table, std::uint64_t bits, int* length)
{
    for (int l = kLookupBits + 1; l <= 16; ++l) {
        const auto code = std::int32_t(bits >> (64 - l));
        if (code <= table.maxcode[std::size_t(l)]) {
            *length = l;
            return table.huffval[std::size_t((code + table.valoffset[std::size_t(l)]) & 0xFF)];
        }
    }
    return -1;
}

// The MCUs one thread decoded in a row: where each began (bit << 1, | 1 when the path got there by
// starting afresh after a code that is none) and the DC differences of its blocks.
struct Records {
    std::vector<std::uint64_t> starts;
    std::vector<std::int16_t> dc;
    std::size_t size = 0; // the vectors are grown ahead, a batch at a time
    void makeRoom(std::size_t more, int blocksInMcu)
    {
        if (starts.size() < size + more) {
            const std::size_t grown = std::max(size + more, starts.size() * 2);
            starts.resize(grown);
            dc.resize(grown * std::size_t(blocksInMcu));
        }
    }
};

struct Lane {
    std::uint64_t begin = 0, end = 0; // its part of the stream, in bits
    Records own; // the MCUs that begin in its part
    Records tail; // decoded on into the next parts until it met another lane's path
    std::uint64_t resume = 0; // the MCU start where its own part ended
    bool met = false;
    std::size_t metLane = 0, metIndex = 0; // the lane and the record of its own part where it met
    bool restarted = false; // its path reaches the next start afresh, after a code that is none
    bool metRestarted = false;
};

class DcScanDecoder {
public:
    explicit DcScanDecoder(std::stop_token stop)
        : stop_(std::move(stop))
    {
    }

    // Set up from the header; false where the fast path does not apply.
    bool setUp(const jpeg_decompress_struct& cinfo);
    unsigned restartInterval() const { return restartInterval_; }
    // The unstuffed scan and, with restarts, where each interval after the first begins (bytes).
    void setStream(const std::uint8_t* bits, std::uint64_t bitCount, std::vector<std::uint64_t> restarts)
    {
        buf_ = bits;
        bitCount_ = bitCount;
        restarts_ = std::move(restarts);
    }
    // Decodes on `lanes` threads; false when stopped or when the stream is not exactly valid.
    bool decode(int lanes);
    bool stopped() const { return stop_.stop_requested(); }
    QImage picture(const jpeg_decompress_struct& cinfo, int threads) const;

private:
    struct Block {
        const HuffTable* dc;
        const HuffTable* ac;
    };

    std::uint64_t peek(std::uint64_t pos) const
    {
        std::uint64_t word;
        std::memcpy(&word, buf_ + (pos >> 3), sizeof word);
        return __builtin_bswap64(word) << (pos & 7);
    }
    // One MCU from pos: true with pos past it, or false with pos at the code that is none.
    bool decodeMcu(std::uint64_t& pos, std::int16_t* dc) const;
    // Decodes MCUs from pos into records until until(pos), the end, or mcuLimit of them (the first
    // lane knows where its MCUs are in the frame); false when stopped. pos ends at the next start.
    template <typename Until>
    bool run(Lane& lane, Records& records, std::uint64_t& pos, std::uint64_t mcuLimit, bool truePath, Until until);
    void ownPart(std::size_t lane);
    void meetNext(std::size_t lane);
    bool walk();
    bool decodeIntervals(int threads);
    bool fillPlanes(int threads);

    const std::uint8_t* buf_ = nullptr;
    std::uint64_t bitCount_ = 0;
    std::stop_token stop_;
    unsigned restartInterval_ = 0; // MCUs
    std::vector<std::uint64_t> restarts_;
    std::vector<Records> intervalRuns_; // with restarts, the MCUs of a run of intervals each
    std::atomic<bool> abort_ { false };

    std::array<HuffTable, 4> dcTables_ {}, acTables_ {};
    std::array<Block, kMaxBlocksInMcu> blocks_ {};
    int blocksInMcu_ = 0;
    // Where each block of an MCU goes: the component, and its column and row within the MCU.
    std::array<int, kMaxBlocksInMcu> blockComponent_ {}, blockX_ {}, blockY_ {};
    int components_ = 0;
    bool interleaved_ = false;
    std::uint64_t mcusPerRow_ = 0, mcuCount_ = 0;
    std::array<int, 3> h_ {}, v_ {}, quant_ {};
    std::array<std::uint32_t, 3> widthInBlocks_ {}, heightInBlocks_ {};
    int maxH_ = 1, maxV_ = 1;

    std::vector<Lane> lanes_;
    // The true path: runs of records, each with the index of its first MCU in the frame.
    struct Piece {
        const Records* records;
        std::size_t from, to;
        std::uint64_t firstMcu;
    };
    std::vector<Piece> pieces_;
    // The samples of each component, a block each, once decoded.
    std::array<std::vector<std::uint8_t>, 3> planes_;
};

bool DcScanDecoder::setUp(const jpeg_decompress_struct& cinfo)
{
    if (cinfo.progressive_mode || cinfo.arith_code || cinfo.data_precision != 8)
        return false;
    restartInterval_ = cinfo.restart_interval;
    if (cinfo.Ss != 0 || cinfo.Se != DCTSIZE2 - 1 || cinfo.Ah != 0 || cinfo.Al != 0)
        return false;
    const bool grey = cinfo.num_components == 1 && cinfo.jpeg_color_space == JCS_GRAYSCALE;
    const bool ycc = cinfo.num_components == 3 && cinfo.jpeg_color_space == JCS_YCbCr;
    if (!(grey || ycc) || cinfo.comps_in_scan != cinfo.num_components)
        return false;
    components_ = cinfo.num_components;
    interleaved_ = components_ > 1;
    maxH_ = cinfo.max_h_samp_factor;
    maxV_ = cinfo.max_v_samp_factor;
    for (int c = 0; c < components_; ++c) {
        const jpeg_component_info& comp = cinfo.comp_info[c];
        if (comp.h_samp_factor < 1 || comp.h_samp_factor > 2 || comp.v_samp_factor < 1 || comp.v_samp_factor > 2)
            return false;
        const JQUANT_TBL* q = comp.quant_tbl_no >= 0 && comp.quant_tbl_no < NUM_QUANT_TBLS
            ? cinfo.quant_tbl_ptrs[comp.quant_tbl_no]
            : nullptr;
        // libjpeg multiplies by the quantiser as a 16-bit signed value.
        if (!q || q->quantval[0] > 32767)
            return false;
        h_[std::size_t(c)] = comp.h_samp_factor;
        v_[std::size_t(c)] = comp.v_samp_factor;
        quant_[std::size_t(c)] = q->quantval[0];
        widthInBlocks_[std::size_t(c)] = comp.width_in_blocks;
        heightInBlocks_[std::size_t(c)] = comp.height_in_blocks;
        if (comp.width_in_blocks == 0 || comp.height_in_blocks == 0)
            return false;
    }
    std::array<bool, 4> dcBuilt {}, acBuilt {};
    blocksInMcu_ = 0;
    for (int s = 0; s < cinfo.comps_in_scan; ++s) {
        const jpeg_component_info* comp = cinfo.cur_comp_info[s];
        if (!comp || comp->component_index < 0 || comp->component_index >= components_)
            return false;
        const int dcNo = comp->dc_tbl_no, acNo = comp->ac_tbl_no;
        if (dcNo < 0 || dcNo >= NUM_HUFF_TBLS || acNo < 0 || acNo >= NUM_HUFF_TBLS)
            return false;
        if (!dcBuilt[std::size_t(dcNo)]
            && !buildTable(cinfo.dc_huff_tbl_ptrs[dcNo], true, &dcTables_[std::size_t(dcNo)]))
            return false;
        if (!acBuilt[std::size_t(acNo)]
            && !buildTable(cinfo.ac_huff_tbl_ptrs[acNo], false, &acTables_[std::size_t(acNo)]))
            return false;
        dcBuilt[std::size_t(dcNo)] = acBuilt[std::size_t(acNo)] = true;
        const int bh = interleaved_ ? comp->h_samp_factor : 1, bv = interleaved_ ? comp->v_samp_factor : 1;
        for (int y = 0; y < bv; ++y)
            for (int x = 0; x < bh; ++x) {
                if (blocksInMcu_ == kMaxBlocksInMcu)
                    return false;
                const auto b = std::size_t(blocksInMcu_++);
                blocks_[b] = { &dcTables_[std::size_t(dcNo)], &acTables_[std::size_t(acNo)] };
                blockComponent_[b] = comp->component_index;
                blockX_[b] = x;
                blockY_[b] = y;
            }
    }
    if (interleaved_) {
        mcusPerRow_ = (std::uint64_t(cinfo.image_width) + 8 * maxH_ - 1) / (8 * maxH_);
        mcuCount_ = mcusPerRow_ * ((std::uint64_t(cinfo.image_height) + 8 * maxV_ - 1) / (8 * maxV_));
    } else {
        mcusPerRow_ = widthInBlocks_[0];
        mcuCount_ = mcusPerRow_ * heightInBlocks_[0];
    }
    return mcuCount_ > 0;
}

bool DcScanDecoder::decodeMcu(std::uint64_t& pos, std::int16_t* dc) const
{
    // The bits from pos on, at the top of word, at least 56 of them after every refill: one load
    // a symbol and no branch on how many are left.
    const std::uint8_t* next = buf_ + (pos >> 3);
    std::uint64_t word = 0;
    int count = 0;
    const auto refill = [&] {
        std::uint64_t bytes;
        std::memcpy(&bytes, next, sizeof bytes);
        word |= __builtin_bswap64(bytes) >> count;
        next += (63 - count) >> 3;
        count |= 56;
    };
    refill();
    word <<= pos & 7;
    count -= int(pos & 7);
    const auto consume = [&](int n) {
        word <<= n;
        count -= n;
    };
    const auto at = [&] { return std::uint64_t(next - buf_) * 8 - std::uint64_t(count); };
    for (int b = 0; b < blocksInMcu_; ++b) {
        const Block& block = blocks_[std::size_t(b)];
        refill();
        std::uint16_t entry = block.dc->fast[word >> (64 - kLookupBits)];
        int size, codeLength;
        if (entry) {
            size = entry >> 8;
            codeLength = (entry & 0xFF) - size;
        } else {
            size = slowSymbol(*block.dc, word, &codeLength);
            if (size < 0) {
                pos = at();
                return false;
            }
        }
        int diff = 0;
        if (size) {
            const auto raw = int((word << codeLength) >> (64 - size));
            diff = raw < (1 << (size - 1)) ? raw - (1 << size) + 1 : raw;
        }
        dc[b] = std::int16_t(diff);
        consume(codeLength + size);
        for (int k = 1; k < DCTSIZE2;) {
            refill();
            entry = block.ac->fast[word >> (64 - kLookupBits)];
            if (!entry) {
                int length;
                const int symbol = slowSymbol(*block.ac, word, &length);
                if (symbol < 0) {
                    pos = at();
                    return false;
                }
                entry = std::uint16_t((length + (symbol & 15)) | acAdvance(symbol) << 8);
            }
            consume(entry & 0xFF);
            k += entry >> 8;
        }
    }
    pos = at();
    return true;
}

template <typename Until>
bool DcScanDecoder::run(
    Lane& lane, Records& records, std::uint64_t& pos, std::uint64_t mcuLimit, bool truePath, Until until)
{
    bool& restarted = lane.restarted;
    for (unsigned n = 0;; ++n) {
        if (n % kBatch == 0) {
            if (n > 0 && (stop_.stop_requested() || abort_.load(std::memory_order_relaxed)))
                return false;
            records.makeRoom(kBatch, blocksInMcu_);
        }
        if (pos > bitCount_ || until(pos))
            return true;
        // A lane holds no more true MCUs than the frame has; more is a stream libjpeg should see.
        if (records.size > mcuCount_ + kBatch) {
            abort_ = true;
            return false;
        }
        records.starts[records.size++] = pos << 1 | (restarted ? 1 : 0);
        if (records.size > mcuLimit)
            return true; // the start after the frame's last MCU
        restarted = !decodeMcu(pos, records.dc.data() + (records.size - 1) * std::size_t(blocksInMcu_));
        if (restarted) {
            if (truePath) {
                abort_ = true; // the stream is damaged: libjpeg decodes it
                return false;
            }
            // Not a code here, so not an MCU start: on from the next bit, the same way on every
            // thread, so that paths which meet stay together.
            --records.size;
            ++pos;
        }
    }
}

void DcScanDecoder::ownPart(std::size_t index)
{
    Lane& lane = lanes_[index];
    std::uint64_t pos = lane.begin;
    const std::uint64_t limit = index == 0 ? mcuCount_ : UINT64_MAX;
    run(lane, lane.own, pos, limit, index == 0, [&](std::uint64_t start) { return start >= lane.end; });
    lane.resume = pos;
}

// Decodes on past the lane's own part until one of its MCU starts is one a later lane recorded
// in its own part: from there on that lane's records are the ones this path gives.
void DcScanDecoder::meetNext(std::size_t index)
{
    Lane& lane = lanes_[index];
    if (index == 0 && lane.own.size > mcuCount_)
        return;
    std::size_t other = index + 1, at = 0;
    const auto meets = [&](std::uint64_t start) {
        for (; other < lanes_.size(); ++other, at = 0) {
            const Records& records = lanes_[other].own;
            while (at < records.size && (records.starts[at] >> 1) < start)
                ++at;
            if (at < records.size)
                return (records.starts[at] >> 1) == start;
        }
        return false;
    };
    std::uint64_t pos = lane.resume;
    const std::uint64_t limit = index == 0 ? mcuCount_ - lane.own.size : UINT64_MAX;
    run(lane, lane.tail, pos, limit, index == 0, [&](std::uint64_t start) {
        if (!meets(start))
            return false;
        lane.met = true;
        lane.metRestarted = lane.restarted;
        lane.metLane = other;
        lane.metIndex = at;
        return true;
    });
}

// Follows the true path from the first lane through the meeting points into pieces of records;
// false unless it holds exactly the frame's MCUs, all valid, inside the stream.
bool DcScanDecoder::walk()
{
    pieces_.clear();
    std::uint64_t mcu = 0;
    enum class Path { on, done, broken };
    // Records [from, end) of one run; the one at from was reached by the true path itself.
    const auto take = [&](const Records& records, std::size_t from) {
        const std::uint64_t first = mcu;
        Path path = Path::on;
        std::size_t r = from;
        for (; r < records.size; ++r) {
            if (r != from && (records.starts[r] & 1)) {
                path = Path::broken; // this path met a code that is none before it got here
                break;
            }
            // The start after the last MCU: the MCUs must end in the stream's last byte, its padding
            // after them, as libjpeg, which counts more as extraneous data, expects.
            if (mcu == mcuCount_) {
                path = (records.starts[r] >> 1) + 8 > bitCount_ ? Path::done : Path::broken;
                break;
            }
            ++mcu;
        }
        if (r > from)
            pieces_.push_back({ &records, from, r, first });
        return path;
    };
    std::size_t lane = 0, from = 0;
    for (;;) {
        const Lane& l = lanes_[lane];
        Path path = take(l.own, from);
        if (path == Path::on && l.tail.size > 0)
            path = (l.tail.starts[0] & 1) ? Path::broken : take(l.tail, 0);
        if (path != Path::on)
            return path == Path::done;
        if (!l.met || l.metRestarted)
            return false; // the stream ended before the frame's last MCU, or the path broke
        lane = l.metLane;
        from = l.metIndex;
    }
}

// With restarts every interval begins at a byte of its own with the predictors at zero: runs of
// whole intervals go to the threads as they are, nothing to guess. Each interval must hold its
// MCUs exactly, up to the padding before its marker.
bool DcScanDecoder::decodeIntervals(int threads)
{
    const std::uint64_t interval = restartInterval_;
    const std::uint64_t intervals = (mcuCount_ + interval - 1) / interval;
    if (restarts_.size() + 1 != intervals)
        return false;
    const auto runs = std::size_t(std::min<std::uint64_t>(intervals, std::uint64_t(threads) * 4));
    intervalRuns_.assign(runs, {});
    std::atomic<bool> broken { false };
    const auto decodeRun = [&](std::size_t i) {
        const std::uint64_t first = intervals * i / runs, last = intervals * (i + 1) / runs;
        Records& records = intervalRuns_[i];
        records.makeRoom(std::size_t(std::min(mcuCount_, (last - first) * interval)), blocksInMcu_);
        for (std::uint64_t k = first; k < last; ++k) {
            if (broken.load(std::memory_order_relaxed) || stop_.stop_requested()) {
                broken = true;
                return;
            }
            std::uint64_t pos = k == 0 ? 0 : restarts_[std::size_t(k - 1)] * 8;
            const std::uint64_t end = k + 1 < intervals ? restarts_[std::size_t(k)] * 8 : bitCount_;
            for (std::uint64_t m = std::min(interval, mcuCount_ - k * interval); m > 0; --m) {
                if (!decodeMcu(pos, records.dc.data() + records.size++ * std::size_t(blocksInMcu_)) || pos > end) {
                    broken = true;
                    return;
                }
            }
            if (end - pos >= 8) {
                broken = true; // more than padding before the marker: libjpeg warns of it
                return;
            }
        }
    };
    if (!onThreads(runs, threads, decodeRun) || broken)
        return false;
    pieces_.clear();
    for (std::size_t i = 0; i < runs; ++i)
        pieces_.push_back({ &intervalRuns_[i], 0, intervalRuns_[i].size, intervals * i / runs * interval });
    return fillPlanes(threads);
}

// The DC differences turned into samples, a piece a thread: first each piece's sums, so that
// every piece knows the predictors it starts from.
bool DcScanDecoder::fillPlanes(int threads)
{
    for (int c = 0; c < components_; ++c)
        planes_[std::size_t(c)].assign(
            std::size_t(widthInBlocks_[std::size_t(c)]) * heightInBlocks_[std::size_t(c)], 0);
    const std::size_t count = pieces_.size();
    std::vector<std::array<std::uint32_t, 3>> predictors(count + 1);
    const auto sum = [&](std::size_t i) {
        const Piece& piece = pieces_[i];
        std::array<std::uint32_t, 3> total {};
        const std::int16_t* dc = piece.records->dc.data() + piece.from * std::size_t(blocksInMcu_);
        const std::int16_t* end = piece.records->dc.data() + piece.to * std::size_t(blocksInMcu_);
        for (; dc < end; dc += blocksInMcu_)
            for (int b = 0; b < blocksInMcu_; ++b)
                total[std::size_t(blockComponent_[std::size_t(b)])] += std::uint32_t(std::int32_t(dc[b]));
        predictors[i + 1] = total;
    };
    if (!restartInterval_ && !onThreads(count, threads, sum))
        return false;
    for (std::size_t i = 0; i < count; ++i)
        for (std::size_t c = 0; c < 3; ++c)
            predictors[i + 1][c] += predictors[i][c];
    // libjpeg's 1×1 transform: (DC × q + 4) >> 3 around 128, its range table wrapping at 1024.
    std::array<std::uint8_t, 1024> limit {};
    for (int t = 0; t < 1024; ++t)
        limit[std::size_t(t)] = std::uint8_t(t < 128 ? t + 128 : t < 512 ? 255 : t < 896 ? 0 : t - 896);
    const auto fill = [&](std::size_t i) {
        const Piece& piece = pieces_[i];
        std::array<std::uint32_t, 3> predictor = predictors[i];
        std::uint64_t mx = piece.firstMcu % mcusPerRow_, my = piece.firstMcu / mcusPerRow_;
        unsigned untilRestart = restartInterval_; // pieces of intervals begin at a restart
        for (std::size_t r = piece.from; r < piece.to; ++r) {
            if (restartInterval_ && untilRestart-- == 0) {
                predictor = {};
                untilRestart = restartInterval_ - 1;
            }
            const std::int16_t* dc = piece.records->dc.data() + r * std::size_t(blocksInMcu_);
            for (int b = 0; b < blocksInMcu_; ++b) {
                const auto c = std::size_t(blockComponent_[std::size_t(b)]);
                predictor[c] += std::uint32_t(std::int32_t(dc[b]));
                std::uint64_t col = mx, row = my;
                if (interleaved_) {
                    col = mx * std::uint64_t(h_[c]) + std::uint64_t(blockX_[std::size_t(b)]);
                    row = my * std::uint64_t(v_[c]) + std::uint64_t(blockY_[std::size_t(b)]);
                }
                if (col < widthInBlocks_[c] && row < heightInBlocks_[c]) {
                    const int value = int(std::int16_t(predictor[c])) * quant_[c];
                    planes_[c][row * widthInBlocks_[c] + col] = limit[std::size_t(((value + 4) >> 3) & 1023)];
                }
            }
            if (++mx == mcusPerRow_) {
                mx = 0;
                ++my;
            }
        }
    };
    return onThreads(count, threads, fill);
}

bool DcScanDecoder::decode(int laneCount)
{
    if (restartInterval_)
        return decodeIntervals(laneCount);
    lanes_.assign(std::size_t(laneCount), {});
    const std::uint64_t expected = mcuCount_ / std::uint64_t(laneCount) + 1024;
    for (int i = 0; i < laneCount; ++i) {
        Lane& lane = lanes_[std::size_t(i)];
        lane.begin = bitCount_ * std::uint64_t(i) / std::uint64_t(laneCount);
        lane.end = i + 1 == laneCount ? bitCount_ + 1 : bitCount_ * std::uint64_t(i + 1) / std::uint64_t(laneCount);
    }
    const auto own = [&](std::size_t i) {
        lanes_[i].own.makeRoom(std::size_t(expected), blocksInMcu_);
        ownPart(i);
    };
    if (!onThreads(lanes_.size(), laneCount, own) || abort_)
        return false;
    if (!onThreads(lanes_.size() - 1, laneCount, [&](std::size_t i) { meetNext(i); }) || abort_)
        return false;
    return !stop_.stop_requested() && walk() && fillPlanes(laneCount);
}

QImage DcScanDecoder::picture(const jpeg_decompress_struct& cinfo, int threads) const
{
    const int width = int((cinfo.image_width + 7) / 8), height = int((cinfo.image_height + 7) / 8);
    if (components_ == 1) {
        QImage image(width, height, QImage::Format_Grayscale8);
        if (image.isNull())
            return image;
        for (int y = 0; y < height; ++y)
            std::memcpy(image.scanLine(y), planes_[0].data() + std::size_t(y) * widthInBlocks_[0], std::size_t(width));
        return image;
    }
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    // libjpeg's YCbCr to RGB, in its fixed point.
    constexpr int kScaleBits = 16;
    constexpr auto fix = [](double x) { return std::int32_t(x * (1 << kScaleBits) + 0.5); };
    constexpr std::int32_t kHalf = 1 << (kScaleBits - 1);
    std::array<int, 256> crR {}, cbB {};
    std::array<std::int32_t, 256> crG {}, cbG {};
    for (int i = 0; i < 256; ++i) {
        const int x = i - 128;
        crR[std::size_t(i)] = (fix(1.40200) * x + kHalf) >> kScaleBits;
        cbB[std::size_t(i)] = (fix(1.77200) * x + kHalf) >> kScaleBits;
        crG[std::size_t(i)] = -fix(0.71414) * x;
        cbG[std::size_t(i)] = -fix(0.34414) * x + kHalf;
    }
    // Each output pixel x takes sample x >> shift of a component sampled below the maximum.
    std::array<int, 3> shiftX {}, shiftY {};
    for (std::size_t c = 0; c < 3; ++c) {
        shiftX[c] = h_[c] < maxH_ ? 1 : 0;
        shiftY[c] = v_[c] < maxV_ ? 1 : 0;
    }
    std::array<std::uint8_t, 3 * 256> clampTable {};
    for (int i = 0; i < 3 * 256; ++i)
        clampTable[std::size_t(i)] = std::uint8_t(std::clamp(i - 256, 0, 255));
    const std::uint8_t* clamp = clampTable.data() + 256; // luma plus any offset stays in [-256, 512)
    const int bands = std::max(1, std::min(threads, height / 64));
    const auto band = [&](std::size_t b) {
        for (int y = height * int(b) / bands; y < height * int(b + 1) / bands; ++y) {
            const std::uint8_t* rows[3];
            for (std::size_t c = 0; c < 3; ++c)
                rows[c] = planes_[c].data() + std::size_t(y >> shiftY[c]) * widthInBlocks_[c];
            auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < width; ++x) {
                const int luma = rows[0][x >> shiftX[0]];
                const std::size_t cb = rows[1][x >> shiftX[1]], cr = rows[2][x >> shiftX[2]];
                out[x] = 0xFF000000u | unsigned(clamp[luma + crR[cr]]) << 16
                    | unsigned(clamp[luma + ((cbG[cb] + crG[cr]) >> kScaleBits)]) << 8 | clamp[luma + cbB[cb]];
            }
        }
    };
    if (!onThreads(std::size_t(bands), threads, band))
        return {};
    return image;
}

// The entropy-coded bytes from the scan's start to the marker that ends them, 0xFF00 unstuffed,
// with zero padding; empty unless that marker is the end of the picture. Parts of at least
// chunkBytes are done on threads of their own: first where each part's first marker is and how
// many stuffed bytes come before it, then each part copied to its place.
std::vector<std::uint8_t> unstuffedScan(const std::uint8_t* begin, const std::uint8_t* end, int threads,
    std::size_t chunkBytes, bool restarts, std::uint64_t* bitCount, std::vector<std::uint64_t>* restartOffsets)
{
    struct Part {
        const std::uint8_t* begin = nullptr;
        const std::uint8_t* end = nullptr;
        const std::uint8_t* marker = nullptr; // the 0xFF of the first marker in the part
        std::size_t stuffed = 0; // 0xFF00 pairs before it
        std::vector<std::uint8_t> restartCodes; // of the restart markers before it, when expected
        std::size_t offset = 0; // where the part goes in the unstuffed bytes
        std::vector<std::uint64_t> restartOffsets; // where the intervals after those markers begin
    };
    const auto size = std::size_t(end - begin);
    const std::size_t count
        = std::clamp<std::size_t>(size / std::max<std::size_t>(chunkBytes, 1), 1, std::size_t(threads));
    std::vector<Part> parts;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* from = parts.empty() ? begin : parts.back().end;
        const std::uint8_t* to = i + 1 == count ? end : std::max(from, begin + size * (i + 1) / count);
        // No part ends in 0xFF, so every 0xFF has the byte after it in its own part.
        while (to < end && to[-1] == 0xFF)
            ++to;
        Part part;
        part.begin = from;
        part.end = to;
        parts.push_back(std::move(part));
    }
    const auto find = [&](std::size_t i) {
        Part& part = parts[i];
        for (const std::uint8_t* p = part.begin; p < part.end;) {
            const auto* ff = static_cast<const std::uint8_t*>(std::memchr(p, 0xFF, std::size_t(part.end - p)));
            if (!ff)
                break;
            if (ff + 1 < end && restarts && (ff[1] & 0xF8) == 0xD0) {
                part.restartCodes.push_back(ff[1]);
                p = ff + 2;
                continue;
            }
            if (ff + 1 == end || ff[1] != 0) {
                part.marker = ff;
                break;
            }
            ++part.stuffed;
            p = ff + 2;
        }
    };
    if (!onThreads(parts.size(), threads, find))
        return {};
    std::size_t total = 0, used = 0, markers = 0;
    for (Part& part : parts) {
        part.offset = total;
        total += std::size_t((part.marker ? part.marker : part.end) - part.begin) - part.stuffed
            - 2 * part.restartCodes.size();
        for (const std::uint8_t code : part.restartCodes)
            if (code != 0xD0 + markers++ % 8)
                return {}; // a restart out of turn: libjpeg resynchronises, with a warning
        ++used;
        if (part.marker)
            break;
    }
    const Part& last = parts[used - 1];
    if (!last.marker || last.marker + 1 == end || last.marker[1] != 0xD9)
        return {};
    std::vector<std::uint8_t> out(total + kPadding, 0);
    const auto copy = [&](std::size_t i) {
        Part& part = parts[i];
        const std::uint8_t* stop = part.marker ? part.marker : part.end;
        std::uint8_t* to = out.data() + part.offset;
        for (const std::uint8_t* p = part.begin; p < stop;) {
            const auto* ff = static_cast<const std::uint8_t*>(std::memchr(p, 0xFF, std::size_t(stop - p)));
            const bool restart = ff && ff[1] != 0;
            // A stuffed 0xFF is kept and its zero dropped; a restart marker is dropped whole.
            const std::uint8_t* run = ff ? ff + (restart ? 0 : 1) : stop;
            std::memcpy(to, p, std::size_t(run - p));
            to += run - p;
            if (restart)
                part.restartOffsets.push_back(std::uint64_t(to - out.data()));
            p = ff ? ff + 2 : stop;
        }
    };
    if (!onThreads(used, threads, copy))
        return {};
    restartOffsets->clear();
    for (std::size_t i = 0; i < used; ++i)
        restartOffsets->insert(restartOffsets->end(), parts[i].restartOffsets.begin(), parts[i].restartOffsets.end());
    *bitCount = std::uint64_t(total) * 8;
    return out;
}

} // namespace

DcScan decodeDcScan(const jpeg_decompress_struct& cinfo, const uchar* data, qsizetype size, QImage* image,
    std::stop_token stop, const DcScanOptions& options)
{
    const jpeg_source_mgr* src = cinfo.src;
    if (!src || !src->next_input_byte || src->next_input_byte < data || src->next_input_byte > data + size
        || src->bytes_in_buffer > std::size_t(data + size - src->next_input_byte))
        return DcScan::declined;
    const int hardware = options.threads > 0 ? options.threads : std::min(QThread::idealThreadCount(), kMaxThreads);
    const qsizetype scanBytes = qsizetype(src->bytes_in_buffer);
    const qsizetype chunk = std::max<qsizetype>(options.chunkBytes, 1);
    int lanes = int(std::clamp<qsizetype>(scanBytes / chunk, 1, std::max(hardware, 1)));
    if (options.requireParallel && lanes < 2)
        return DcScan::declined;

    DcScanDecoder decoder(stop);
    if (!decoder.setUp(cinfo))
        return DcScan::declined;
    std::uint64_t bitCount = 0;
    std::vector<std::uint8_t> bits;
    std::vector<std::uint64_t> restarts;
    try {
        bits = unstuffedScan(src->next_input_byte, src->next_input_byte + scanBytes, lanes, std::size_t(chunk),
            decoder.restartInterval() > 0, &bitCount, &restarts);
    } catch (const std::bad_alloc&) {
        return DcScan::declined;
    }
    if (bits.empty())
        return DcScan::declined;
    lanes = int(std::clamp<std::uint64_t>(bitCount / 8 / std::uint64_t(chunk), 1, std::uint64_t(lanes)));
    decoder.setStream(bits.data(), bitCount, std::move(restarts));
    try {
        if (!decoder.decode(lanes))
            return decoder.stopped() ? DcScan::stopped : DcScan::declined;
        *image = decoder.picture(cinfo, lanes);
    } catch (const std::bad_alloc&) {
        return DcScan::declined;
    }
    return image->isNull() ? DcScan::declined : DcScan::decoded;
}

} // namespace vorundel
