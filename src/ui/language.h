// SPDX-License-Identifier: GPL-3.0-or-later
// The interface language: the translations of the reader's own texts and of Qt's dialogs.
#pragma once
#include <QLocale>
#include <QString>

namespace vorundel {

// The translation a [reader] language value asks for: "" (none: the texts as designed) when
// unset or unknown, "en", "zh_TW", or for "auto" the one nearest the locale (Chinese: zh_TW,
// any other: en).
QString translationFor(const QString& setting, const QLocale& locale = QLocale::system());

// Installs the translation of setting in the application, replacing one installed before;
// returns the translation installed ("" for none). Qt's own dialogs follow the same language,
// and under "auto" the locale's own when Qt has it.
QString installInterfaceLanguage(const QString& setting);

} // namespace vorundel
