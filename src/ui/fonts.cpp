// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/fonts.h"

#include <QFontDatabase>
#include <QStringList>

#include <fontconfig/fontconfig.h>

#include <atomic>
#include <mutex>

namespace vorundel {

namespace {

// AR PL UMing has no hinting of its own, so the desktop default (slight hinting) runs the
// auto-hinter over every Chinese outline: three times the cost of a glyph drawn as it stands,
// and the first one sets the hinter up for the whole face, a few milliseconds of start-up.
// Below 17 px the face carries hand-tuned bitmaps, as 新細明體 does, and those are drawn
// instead of outlines (glyphs the bitmaps lack still come from outlines). Other faces are left
// as the desktop has them.
constexpr char kUmingRules[] = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <match target="font">
    <test name="family" compare="contains"><string>AR PL UMing</string></test>
    <edit name="hintstyle" mode="assign"><const>hintnone</const></edit>
  </match>
  <match target="font">
    <test name="family" compare="contains"><string>AR PL UMing</string></test>
    <test name="pixelsize" compare="less"><double>16.5</double></test>
    <edit name="embeddedbitmap" mode="assign"><bool>true</bool></edit>
    <edit name="antialias" mode="assign"><bool>false</bool></edit>
  </match>
</fontconfig>
)";

std::atomic<bool> configurationLoaded = false;

} // namespace

void loadFontConfiguration()
{
    static std::once_flag once;
    // A second caller waits for the first rather than reading the same files again.
    std::call_once(once, [] {
        FcInit();
        configurationLoaded.store(true, std::memory_order_release);
    });
}

bool fontConfigurationLoaded()
{
    return configurationLoaded.load(std::memory_order_acquire);
}

void installFontSubstitutions()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    loadFontConfiguration();
    // Added here, on the thread that makes the fonts: fontconfig's configuration may be read from
    // two threads, not changed under one. Must precede the first font engine at these sizes: Qt
    // caches engines. A failure leaves the desktop's rendering, which only looks different.
    FcConfigParseAndLoadFromMemory(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(kUmingRules), FcFalse);
    QFont::insertSubstitutions(QStringLiteral("新細明體"),
        { QStringLiteral("AR PL UMing TW"), QStringLiteral("AR PL UMing TW MBE"), QStringLiteral("Noto Serif CJK TC"),
            QStringLiteral("Noto Sans CJK TC") });
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
        { QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"), QStringLiteral("Noto Sans"),
            QStringLiteral("Noto Sans CJK TC") });
}

namespace {

// The design's face when it is installed, else its first stand-in that is: asked for by the
// design's name, Qt would look up that name's aliases and fallbacks before it takes the stand-in
// (a fontconfig substitution and sort, about 1 ms of start-up for the text font). Looked for in
// the list of installed families: hasFamily would ask fontconfig for each name's aliases first.
QString installedFace(const QString& design)
{
    installFontSubstitutions();
    QStringList names = QFont::substitutes(design);
    names.prepend(design);
    const QStringList installed = QFontDatabase::families();
    // In the database's own spelling: substitutes come lower-cased.
    for (const QString& name : std::as_const(names))
        for (const QString& family : installed)
            if (family.compare(name, Qt::CaseInsensitive) == 0)
                return family;
    return design;
}

} // namespace

QFont windowFont()
{
    static const QString family = installedFace(QStringLiteral("MS Sans Serif"));
    QFont f(family);
    f.setPixelSize(11);
    return f;
}

QFont textFont(int pixelSize)
{
    static const QString family = installedFace(QStringLiteral("新細明體"));
    QFont f(family);
    f.setPixelSize(pixelSize);
    return f;
}

} // namespace vorundel
