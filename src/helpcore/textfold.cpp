// SPDX-License-Identifier: GPL-3.0-or-later
// Text made comparable for matching: case folded, full-width and half-width forms alike.
#include "helpcore/textfold.h"

namespace vorundel {

namespace {

// What NFKC and case folding make of c when that is one character whatever stands around it, and
// c never composes with the character before it; 0 for every other character. The text of most
// pages is nothing else.
char16_t foldedAlone(char16_t c)
{
    if (c >= 0x4E00 && c <= 0x9FFF)
        return c;
    if (c < 0x80)
        return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    if ((c >= 0x3400 && c <= 0x4DBF) || (c >= 0x3041 && c <= 0x3096) || (c >= 0x30A1 && c <= 0x30FA)
        || (c >= 0xAC00 && c <= 0xD7A3) || c == 0x3001 || c == 0x3002 || (c >= 0x3008 && c <= 0x3011))
        return c;
    if (c >= 0xFF01 && c <= 0xFF5E) // full-width ASCII
        return foldedAlone(char16_t(c - 0xFEE0));
    if (c == 0x3000) // ideographic space
        return u' ';
    return 0;
}

} // namespace

QString foldForMatch(const QString& text)
{
    // Normalising is the costly part: only the runs of other characters go through it, each with
    // the character before it, which a combining mark may join.
    const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    QString out(n, Qt::Uninitialized);
    QChar* w = out.data();
    qsizetype written = 0;
    const auto put = [&](char16_t c) {
        if (written == out.size()) {
            out.resize(out.size() * 2 + 16);
            w = out.data();
        }
        w[written++] = QChar(c);
    };
    qsizetype i = 0;
    while (i < n) {
        qsizetype j = i;
        while (j < n && foldedAlone(p[j]))
            ++j;
        // p[j] is the first other character; p[j - 1] may compose with it, so it goes with the run.
        const qsizetype runStart = j < n && j > i ? j - 1 : j;
        for (qsizetype k = i; k < runStart; ++k)
            put(foldedAlone(p[k]));
        if (j == n)
            break;
        // The run ends before a character that folds alone and is followed by another such (or ends
        // the text), so nothing after the run can combine with it.
        qsizetype k = j + 1;
        while (k < n && !(foldedAlone(p[k]) && (k + 1 == n || foldedAlone(p[k + 1]))))
            ++k;
        const QString run = QStringView(p + runStart, k - runStart)
                                .toString()
                                .normalized(QString::NormalizationForm_KC)
                                .toCaseFolded();
        for (const QChar c : run)
            put(c.unicode());
        i = k;
    }
    out.truncate(written);
    return out;
}

} // namespace vorundel
