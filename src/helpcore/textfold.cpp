// SPDX-License-Identifier: GPL-3.0-or-later
// Text made comparable for matching: case folded, full-width and half-width forms alike.
#include "helpcore/textfold.h"

namespace vorundel {

QString foldForMatch(const QString& text)
{
    bool ascii = true;
    for (const QChar c : text)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    // Normalising is the costly part and does nothing to ASCII.
    return ascii ? text.toLower() : text.normalized(QString::NormalizationForm_KC).toCaseFolded();
}

} // namespace vorundel
