// SPDX-License-Identifier: GPL-3.0-or-later
// Any UTF-16 text as a note record: parse it, format the result, and parse that again.
#include "index/records.h"
#include "scratch.h"

using namespace vorundel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::u16string record = fuzz::utf16Units(data, size);
    const Tplaceholder place = ParseRecord(record);
    // The image name is the text before the first bar, whatever follows it.
    FUZZ_CHECK(place.image == std::u16string_view(record).substr(0, record.find(u'|')));
    const std::u16string formatted = FormatRecord(place);
    FUZZ_CHECK(ParseRecord(formatted) == place);
    return 0;
}
