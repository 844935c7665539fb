// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a WMF file, decoded in process (the child's own code path, at fuzzing speed): the
// decoder may refuse them with an Error; it must not crash, leak or hang.
#include "metafile_fuzz.h"
#include "metafilehelper/wmf.h"
#include "platform/error.h"

using namespace vorundel;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::startGuiApplication("wmf_fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        fuzz::checkPicture(decodeWmf(bytes, QStringLiteral("/fuzz/page.wmf")));
    } catch (const Error&) {
    }
    return 0;
}
