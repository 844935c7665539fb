// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace vorundel {

namespace {

// Maps the language setting to a translation and puts the matching translators into the
// application. installInterfaceLanguage asks translationFor for the name, loads the reader's own
// texts and Qt's, and hands both to replace, which swaps them into the one static Installed. That
// static owns the translators, since QCoreApplication only keeps pointers to them.
struct Installed {
    std::unique_ptr<QTranslator> reader;
    std::unique_ptr<QTranslator> qt;
};

Installed& installed()
{
    static Installed translators;
    return translators;
}

// A null next empties the slot, so a translation that failed to load still takes down the one
// before it.
void replace(std::unique_ptr<QTranslator>& slot, std::unique_ptr<QTranslator> next)
{
    if (slot)
        QCoreApplication::removeTranslator(slot.get());
    slot = std::move(next);
    if (slot)
        QCoreApplication::installTranslator(slot.get());
}

std::unique_ptr<QTranslator> load(const QString& name, const QString& folder)
{
    auto t = std::make_unique<QTranslator>();
    if (!t->load(name, folder))
        return nullptr;
    return t;
}

} // namespace

QString translationFor(const QString& setting, const QLocale& locale)
{
    const QString s = setting.trimmed();
    if (s.compare(QLatin1String("en"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("en");
    if (s.compare(QLatin1String("zh_TW"), Qt::CaseInsensitive) == 0
        || s.compare(QLatin1String("zh-TW"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("zh_TW");
    // Only the language is compared, so a zh_CN locale under auto also gives zh_TW.
    if (s.compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0)
        return locale.language() == QLocale::Chinese ? QStringLiteral("zh_TW") : QStringLiteral("en");
    return {};
}

QString installInterfaceLanguage(const QString& setting)
{
    const QString language = translationFor(setting);
    Installed& now = installed();
    if (language.isEmpty()) {
        replace(now.reader, nullptr);
        replace(now.qt, nullptr);
        return {};
    }
    replace(now.reader, load(QStringLiteral("vorundel_") + language, QStringLiteral(":/i18n")));
    // Qt's dialogs: in the locale's language under "auto" (Qt has many), else in the reader's.
    const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    std::unique_ptr<QTranslator> qt;
    if (setting.trimmed().compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0) {
        qt = std::make_unique<QTranslator>();
        if (!qt->load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"), qtFolder))
            qt.reset();
    }
    // Reached when the setting names a language, or when Qt has nothing for the system's locale:
    // auto with a non-Chinese locale then falls back to qtbase_en.
    if (!qt)
        qt = load(QStringLiteral("qtbase_") + language, qtFolder);
    replace(now.qt, std::move(qt));
    return language;
}

} // namespace vorundel
