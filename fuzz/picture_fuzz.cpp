// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a page image: the first byte picks the extension (and so the decoder), the rest is
// the file. A loader may refuse the file with an Error; it must not crash, leak or hang.
#include "pictures/loader.h"
#include "platform/error.h"
#include "scratch.h"

#include <QGuiApplication>
#include <QImage>

#include <cstdlib>

using namespace vorundel;

namespace {
// WMF and EMF have targets of their own (wmf_fuzz, emf_fuzz, metafile_child_fuzz).
const char* const kExtensions[] = { "jpg", "jpeg", "bmp", "ico" };
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Qt's image readers want a GUI application; offscreen is enough.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char arg0[] = "picture_fuzz";
    static char* argv[] = { arg0, nullptr };
    static QGuiApplication app(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static QString paths[std::size(kExtensions)];
    QString& path = paths[data[0] % std::size(kExtensions)];
    if (path.isEmpty())
        path = fuzz::scratchPath((std::string("page.") + kExtensions[data[0] % std::size(kExtensions)]).c_str());
    fuzz::writeScratch(path, data + 1, size - 1);
    try {
        const QImage image = loadPicture(path);
        if (!image.isNull()) {
            FUZZ_CHECK(image.width() > 0 && image.height() > 0);
            // Touch the corners: a picture claiming a size it does not hold shows up here.
            volatile QRgb sink = image.pixel(0, 0) ^ image.pixel(image.width() - 1, image.height() - 1);
            (void)sink;
        }
    } catch (const Error&) {
    }
    return 0;
}
