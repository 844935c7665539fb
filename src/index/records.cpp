// SPDX-License-Identifier: GPL-3.0-or-later
#include "index/records.h"

#include "index/unitscan.h"
#include "platform/fileattributes.h"
#include "platform/outsidelink.h"

#include <QChar>

#include <functional>
#include <limits>
#include <stdexcept>

namespace vorundel {

namespace {

// At most kRecordLimit characters of text; a surrogate pair the cut would split goes as a whole.
std::u16string_view cutToLimit(std::u16string_view text)
{
    if (text.size() <= kRecordLimit)
        return text;
    // Here text[n] exists because the text is longer than the limit. If units 1023 and 1024 form a
    // pair, n drops to 1023 and neither half is kept.
    std::size_t n = kRecordLimit;
    if (QChar::isHighSurrogate(text[n - 1]) && QChar::isLowSurrogate(text[n]))
        --n;
    return text.substr(0, n);
}

// A whole signed 32-bit decimal number, leading spaces allowed; anything else gives 0.
std::int32_t toInt(std::u16string_view s)
{
    std::size_t i = 0;
    while (i < s.size() && s[i] == u' ')
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        negative = s[i++] == u'-';
    if (i == s.size())
        return 0;
    std::int64_t value = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < u'0' || s[i] > u'9')
            return 0;
        value = value * 10 + (s[i] - u'0');
        // Testing after each digit keeps value far from 64-bit overflow. One past the 32-bit
        // maximum passes for now, since -2147483648 needs it; the test after the sign is applied
        // turns an unsigned 2147483648 into 0.
        if (value > std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1)
            return 0;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<std::int32_t>::max())
        return 0;
    return static_cast<std::int32_t>(value);
}

} // namespace

std::uint32_t Records::store(std::u16string_view record)
{
    // std::less orders pointers from unrelated buffers consistently, which the built-in < does not
    // promise.
    const std::less<const char16_t*> before;
    const char16_t* const shared = shared_.data.get();
    // Both ends of the record must lie within the shared text. With no shared text every record
    // goes to the pool.
    if (shared && !before(record.data(), shared) && !before(shared + shared_.size, record.data() + record.size()))
        return static_cast<std::uint32_t>(record.data() - shared);
    const std::size_t at = pool_.size();
    // The offset must leave the top bit free, because kOwnBit there tells operator[] which buffer
    // to read.
    if (at + record.size() > kOwnBit - 1)
        throw std::length_error("records exceed 2^31 characters");
    pool_.append(record); // may be a view into pool_ itself: append copies before it frees
    return static_cast<std::uint32_t>(at) | kOwnBit;
}

void Records::set(int i, std::u16string_view record)
{
    // The former characters stay where they are, so entries made from i by appendCopyOf keep the
    // old record.
    start_[i] = store(record);
    length_[i] = static_cast<std::uint32_t>(record.size());
}

void Records::append(std::u16string_view record)
{
    start_.push_back(store(record));
    length_.push_back(static_cast<std::uint32_t>(record.size()));
}

void Records::appendCopyOf(int i)
{
    start_.push_back(start_[i]);
    length_.push_back(length_[i]);
}

void Records::clear()
{
    *this = Records();
}

void Records::reserve(std::size_t entries)
{
    start_.reserve(entries);
    length_.reserve(entries);
}

void SplitRecords(Outline& tree, Records& records)
{
    records.clear();
    // This has to follow clear, which drops the shared text, and precede the first append, which
    // would otherwise copy its record into the pool.
    records.shareText(tree.loadedText());
    const int n = tree.count();
    records.reserve(std::size_t(n));

    int lastNote = -1;
    for (int i = 0; i < n; ++i) {
        tree.setData(i, -1);
        const std::u16string_view text = tree.text(i);
        const char16_t* const end = text.data() + text.size();
        // Only the first "=" splits: "A=b=c" becomes the title "A" and the record "b=c".
        const std::size_t eq = std::size_t(unitscan::findUnit(text.data(), end, u'=') - text.data());
        if (eq == text.size()) {
            // A heading takes the record of the nearest note before it in file order, whatever
            // their depths; before the first note it gets an empty one.
            if (lastNote < 0)
                records.append({});
            else
                records.appendCopyOf(lastNote);
            continue;
        }
        records.append(cutToLimit(text.substr(eq + 1)));
        tree.truncateText(i, eq);
        tree.setData(i, i);
        lastNote = i;
    }
}

void JoinRecords(Outline& tree, const Records& records)
{
    // The shorter of the two bounds the loop, so nodes without a record keep their text.
    const int n = std::min(tree.count(), records.size());
    // Headings gain a "=" too, so a later SplitRecords would take them for notes.
    for (int i = 0; i < n; ++i)
        tree.extendText(i, u'=', records[i]);
}

Tplaceholder ParseRecord(std::u16string_view record)
{
    // "a|12|-3|" gives image "a", x 12 and y -3. A number counts only when a bar closes it:
    // "a|12|7" leaves y at 0.
    Tplaceholder place;
    std::size_t bar = record.find(u'|');
    if (bar == std::u16string_view::npos) {
        place.image = record;
        return place;
    }
    place.image = record.substr(0, bar);
    // The limit applies afresh to what follows each bar, so a bar beyond it is not found and the
    // remaining numbers stay 0.
    std::u16string_view rest = cutToLimit(record.substr(bar + 1));
    bar = rest.find(u'|');
    if (bar == std::u16string_view::npos)
        return place;
    place.x = toInt(rest.substr(0, bar));
    rest = cutToLimit(rest.substr(bar + 1));
    bar = rest.find(u'|');
    if (bar == std::u16string_view::npos)
        return place;
    place.y = toInt(rest.substr(0, bar));
    return place;
}

std::u16string FormatRecord(const Tplaceholder& place)
{
    auto decimal = [](std::int32_t v) {
        const std::string s = std::to_string(v);
        return std::u16string(s.begin(), s.end());
    };
    // The closing bar is needed for ParseRecord to read y back.
    return place.image + u'|' + decimal(place.x) + u'|' + decimal(place.y) + u'|';
}

bool SaveIndex(const Outline& tree, const QString& indexPath)
{
    // A failed test returns false before anything is written, while a failed write throws, so
    // callers have two outcomes to handle.
    if (!tree.loadCompleted() || !tree.decodedWithoutLoss() || queryFileAccess(indexPath) != FileAccess::Writable
        || !linkTargetOutsideFolder(indexPath).isEmpty())
        return false;
    tree.SaveToFile(indexPath);
    return true;
}

} // namespace vorundel
