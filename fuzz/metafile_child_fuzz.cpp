// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a WMF or EMF page through the vorundel-metafile child, as the reader loads it: the
// first byte picks the kind. Whatever the child does, the reader gets a picture or an Error.
#include "metafile_fuzz.h"
#include "pictures/metafileclient.h"
#include "platform/error.h"

using namespace vorundel;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::startGuiApplication("metafile_child_fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const bool wmf = data[0] % 2 == 0;
    static const QString wmfPath = fuzz::scratchPath("page.wmf");
    static const QString emfPath = fuzz::scratchPath("page.emf");
    const QString& path = wmf ? wmfPath : emfPath;
    fuzz::writeScratch(path, data + 1, size - 1);
    MetafileChildOptions options;
    options.helper = QStringLiteral(VORUNDEL_METAFILE_HELPER);
    options.timeout = std::chrono::seconds(10);
    options.cpuSeconds = 5;
    try {
        fuzz::checkPicture(decodeMetafileInChild(wmf ? MetafileKind::wmf : MetafileKind::emf, path, {}, options));
    } catch (const Error&) {
    }
    return 0;
}
