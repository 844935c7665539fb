// SPDX-License-Identifier: GPL-3.0-or-later
#include "canon.h"

#include "rng.h"

#include <algorithm>
#include <vector>

namespace demo {

// Builds repeatable Chinese filler text for one column of a page and turns page numbers into
// fascicle numbers and Chinese numerals. canonColumn seeds its generator from the page and column,
// shuffles the sayings and takes them in turn. The order of the random draws is part of the
// result, so adding or moving one changes the text of every column.
int fascicleOf(int page)
{
    if (page < 57)
        return 0;
    // Pages 57 to 63 give 1 and page 64 gives 2; from page 750 on the result stays at 100.
    return std::min(100, 1 + (page - 57) / 7);
}

QString chineseNumber(int n)
{
    static const QString digits = QString::fromUtf8("〇一二三四五六七八九");
    // Handled apart because tens would be 10, past the end of digits.
    if (n == 100)
        return QString::fromUtf8("一百");
    QString s;
    const int tens = n / 10;
    const int ones = n % 10;
    // A single ten has no digit before it: 15 is 十五, while 57 is 五十七.
    if (tens > 1)
        s += digits[tens];
    if (tens > 0)
        s += QString::fromUtf8("十");
    // A zero is written only for 0 itself, so 20 is 二十.
    if (ones > 0 || n == 0)
        s += digits[ones];
    return s;
}

QStringList canonColumn(const Reference& r, const QString& opening)
{
    static const char* kQuestions[] = {
        "問曰：若諸法皆空，云何說有修行？",
        "問曰：菩薩何以不取涅槃？",
        "問曰：佛何以不初說此義？",
        "問曰：聲聞人亦得此法，與菩薩有何差別？",
        "問曰：若無我者，誰受果報？",
        "問曰：是事云何可信？",
    };
    static const char* kSayings[] = {
        "諸法因緣生，無有自性，是故說空。",
        "菩薩摩訶薩行般若波羅蜜，不見有法可得，亦不見無法。",
        "譬如虛空，無所依止，亦無所障礙。",
        "若人著有，則墮常見；若人著無，則墮斷見。離此二邊，是名中道。",
        "一切眾生以顛倒故，於無常中計常，於苦中計樂。",
        "佛以大悲心故，為眾生說法，令離諸苦。",
        "是法非心所行，非言語所及，寂滅相故。",
        "智者觀諸法如幻如化，雖行而無所行。",
        "菩薩以方便力故，雖知諸法空，而不捨眾生。",
        "如是等種種因緣，故說此法，聞者歡喜信受。",
        "譬如大海，百川所歸，而海不增不減。",
        "若能如是觀，是名正觀；若異此觀者，名為邪觀。",
        "戒為一切善法之根本，如地為萬物之所依。",
        "心如猿猴，攀緣不住，是故行者當攝心一處。",
        "諸佛所說法，皆以二諦：世俗諦、第一義諦。",
        "如人夜行，得燈則見道路；般若亦如是，能照一切法。",
    };
    constexpr int kQuestionCount = int(sizeof kQuestions / sizeof *kQuestions);
    constexpr int kSayingCount = int(sizeof kSayings / sizeof *kSayings);
    // Page 57 gives 229, 230 and 231 for columns a to c, and 58a gives 233, so no two columns
    // share a seed.
    Rng rng(std::uint64_t(r.page) * 4 + std::uint64_t(r.column - 'a' + 1));
    // Each saying at most once in a column.
    std::vector<int> order(kSayingCount);
    for (int i = 0; i < kSayingCount; ++i)
        order[i] = i;
    for (int i = kSayingCount - 1; i > 0; --i)
        std::swap(order[i], order[rng.between(0, i)]);
    int next = 0;
    // At most four sayings go into the answer and two into the further point, six of sixteen, so
    // the index does not wrap.
    auto saying = [&] { return QString::fromUtf8(kSayings[order[next++ % kSayingCount]]); };

    QStringList lines;
    if (!opening.isEmpty())
        lines << opening;
    lines << QString::fromUtf8(kQuestions[rng.between(0, kQuestionCount - 1)]);
    QString answer = QString::fromUtf8("答曰：");
    // The count is drawn once, in the initialiser; in the condition it would be drawn anew on
    // every pass.
    for (int i = 0, n = rng.between(2, 4); i < n; ++i)
        answer += saying();
    lines << answer;
    lines << QString::fromUtf8("復次，") + saying() + saying();
    return lines;
}

} // namespace demo
