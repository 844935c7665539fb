// SPDX-License-Identifier: GPL-3.0-or-later
#include "content.h"

#include <QRegularExpression>
#include <algorithm>

namespace demo {

// Builds the demo collection in memory from one static table and answers the questions the writers
// ask about it. demoCollection turns each row into an Entry, then has addRemarks lengthen the
// bodies; the spots stay at zero until layOut fills them. Citations are not stored separately:
// referencesIn parses them out of the titles on demand, and allReferences merges the results into
// one sorted list. A Reference formats itself as a topic file name or a short label.
QString Reference::topic() const
{
    // The zero fill keeps the names at one length: page 7, column b gives T250007b.htm and page
    // 57, column a gives T250057a.htm.
    return QStringLiteral("T25%1%2.htm").arg(page, 4, 10, QChar('0')).arg(QChar(column));
}

QString Reference::label() const
{
    return QStringLiteral("%1%2").arg(page).arg(QChar(column));
}

// Linear search by exact file name. The pointer goes into the pages vector, so it is invalid once
// that vector changes; an unknown name gives nullptr, which check() in main.cpp relies on to find
// misnamed notes.
const PageInfo* Collection::page(const QString& image) const
{
    for (const PageInfo& p : pages)
        if (p.image == image)
            return &p;
    return nullptr;
}

// Marginal notes count too; only headings are left out.
int Collection::noteCount() const
{
    return int(std::count_if(entries.begin(), entries.end(), [](const Entry& e) { return !e.heading; }));
}

namespace {

// One row per outline line, in file order; rows without an image are headings.
enum RowFlag { Plain = 0, Margin = 1, NoSpot = 2 };
// For a heading, body and flags are not read, since demoCollection copies only its title.
struct Row {
    const char* image;
    const char* title;
    const char* body;
    int flags;
};

// Row order is outline order, and layOut also writes the notes of a page in this order. A Margin
// row must follow the note it belongs to, because its deeper level attaches it to the line before.
// Titles need the full-width citation brackets for referencesIn to find them, and must not hold
// '=', which check() rejects.
const Row kRows[] = {
    { nullptr, "初品總說（卷一至卷三）", "", Plain },
    { "A0001.jpg", "論前序文：讚般若波羅蜜偈（大正25，7b）",
        "序文先讚般若，次明龍樹造論之意。偈云般若如大火炎，四邊不可取。按：此喻般若無所得，取相即失。", Plain },
    { "A0001.jpg", "論主歸敬偈與造論緣起（大正25，57a）",
        "歸命智慧不可得之法，次敬僧寶。論主自述：為解佛意故造此論，非為名聞利養。", Plain },
    { "A0001.jpg", "說般若經之因緣（大正25，57c）",
        "問：佛以何因緣說摩訶般若經？答：佛於三藏中廣說諸法，今欲說菩薩行，故說此經。"
        "因緣甚多，論列二十餘種，要在破邪見、生信心。",
        Plain },
    { "A0001.jpg", "四悉檀義（大正25，59b）",
        "世界悉檀、各各為人悉檀、對治悉檀、第一義悉檀。四悉檀總攝十二部經、八萬四千法藏，皆是實，無相違背。"
        "記：前三可破可壞，第一義不可破。",
        Plain },
    { "A0001.jpg", "[眉批] 四悉檀與四句之配對（大正25，60c）", "第一義悉檀一切語言道斷；餘三隨機施設。參中論觀法品。",
        Margin },
    { "A0001.jpg", "初品中總說如是我聞（大正25，63a）",
        "佛法大海，信為能入，智為能度。如是義者即是信也。若人心中有信清淨，是人能入佛法。", Plain },
    { "A0002.jpg", "釋「我聞」：無我何以言我（大正25，63b）",
        "問：佛法中言一切法空無有吾我，云何言我聞？答：隨世俗說，非實我也。世界法中說我，第一義中無我。", Plain },
    { "A0002.jpg", "釋「一時」：迦羅與三摩耶（大正25，64c）",
        "二種時：迦羅是實時，三摩耶是假名時。此經言一時，用三摩耶，為除邪見故。", Plain },
    { "A0002.jpg", "釋「婆伽婆」與如來十號（大正25，71c）",
        "婆伽婆者，有德、能分別、有名聲、能破。次列十號：多陀阿伽陀、阿羅呵、三藐三佛陀等，各有深義。", Plain },
    { "A0002.jpg", "釋「住王舍城」（大正25，76b）",
        "問：舍婆提城多人，何以先說王舍城？答：王舍城中多聰明智人，又諸國王供養，故佛多住此。", Plain },
    { "A0002.jpg", "共摩訶比丘僧（大正25，79b）與大菩薩眾之別（大正25，84c）",
        "比丘眾皆阿羅漢，所作已辦。菩薩眾則行六度、未斷一切結。聲聞菩薩二眾次第，各有所表。", Plain },
    { "A0003.jpg", "初品科判總覽",
        "一、緣起。二、釋經首五事：如是、我聞、一時、佛、住處。三、釋眾成就。以下各卷依經文次第逐句解釋。", NoSpot },
    { nullptr, "菩薩與佛身（卷四至卷十）", "", Plain },
    { "A0003.jpg", "何名菩提薩埵（大正25，86a）",
        "菩提名諸佛道，薩埵名或眾生或大心。是人諸佛道功德盡欲得，其心不可斷不可破，如金剛山，是名菩提薩埵。", Plain },
    { "A0003.jpg", "三十二相之因緣（大正25，90a）",
        "問：菩薩何時種三十二相業？答：過三阿僧祇劫，然後種三十二相業。一一相百福莊嚴。", Plain },
    { "A0003.jpg", "釋放光：足下千輻輪相放光（大正25，102c）",
        "佛從足下千輻輪相中放六百千萬億光明，遍照三千大千世界，乃至十方恆河沙等國土。", Plain },
    { "A0004.jpg", "佛身與法身二種（大正25，121c）",
        "佛有二種身：法性身、父母生身。法性身滿十方虛空，無量無邊；生身隨眾生所宜而現。", Plain },
    { "A0004.jpg", "十方諸佛與此土菩薩（大正25，127a）", "問：十方佛何以遣菩薩來？答：為證明般若故，亦令此土眾生生信。",
        Plain },
    { "A0004.jpg", "釋「十方菩薩來」（大正25，131b）",
        "東方過恆河沙等國，有世界名多寶，佛號寶積，遣菩薩名普明來。餘方亦爾。", Plain },
    { "A0004.jpg", "佛神力與觀菩薩心（大正25，145a）",
        "佛以神通力，令一切眾生皆見佛身，各謂佛獨為我說法。菩薩觀此，心生歡喜。", Plain },
    { nullptr, "六波羅蜜釋（卷十一至卷二十）", "", Plain },
    { "A0005.jpg", "檀波羅蜜：財施與法施（大正25，142b）",
        "施有二種：財施、法施。財施從慈悲心生，法施從智慧心生。布施具足不求果報，乃名檀波羅蜜。", Plain },
    { "A0005.jpg", "檀波羅蜜滿足義（大正25，146b）",
        "問：云何名檀波羅蜜滿？答：一切能施，無所遮礙，乃至以身施時，心無所惜。", Plain },
    { "A0005.jpg", "尸羅波羅蜜：十善道為總相戒（大正25，153b）",
        "尸羅秦言性善，好行善道，不自放逸，是名尸羅。十善為總相戒，別相有無量戒。", Plain },
    { "A0005.jpg", "羼提波羅蜜：生忍（大正25，164b）與法忍（大正25，168a）",
        "眾生種種加惡，心不瞋恚，是名生忍。於甚深法中心無罣礙，是名法忍。", Plain },
    { "A0006.jpg", "毘梨耶波羅蜜：身精進與心精進（大正25，172c）",
        "精進是一切善法之本。身精進如勤修布施持戒；心精進如勤修禪定智慧。", Plain },
    { "A0006.jpg", "禪波羅蜜：呵五欲、除五蓋、行五法（大正25，180c）",
        "欲得禪定，先呵五欲，次除五蓋，行五法：欲、精進、念、巧慧、一心。", Plain },
    { "A0006.jpg", "般若波羅蜜：諸法實相（大正25，190a）",
        "般若波羅蜜是一切諸法實相，不可破不可壞。若有佛若無佛，常住法位。", Plain },
    { "A0006.jpg", "三三昧：空、無相、無作（大正25，206a）",
        "空三昧觀五陰無我無我所；無相三昧於諸法無相可取；無作三昧於三界不願作。", Plain },
    { "A0006.jpg", "八念與十想（大正25，221a）",
        "八念：念佛、念法、念僧、念戒、念捨、念天、念入出息、念死。十想：無常想、苦想、無我想等。", Plain },
    { nullptr, "補記", "", Plain },
    { "A0007.jpg", "與中論「眾因緣生法」偈對讀（大正25，107a）（大正25，338b）",
        "論中兩處引偈，文字小異。試比對：前者明空義，後者明中道。俟再查。", Plain },
    { "A0007.jpg", "釋論引大品經文考（大正25，255c）", "此段所引經文，與現行大品般若經文字出入處記下，待校。", Plain },
    { "A0007.jpg", "讀後雜記：般若與方便（大正25，344a）", "般若將入畢竟空，方便將出畢竟空。二者如鳥二翼，不可偏廢。",
        Plain },
    { "B0001.bmp", "舊稿影本：卷一科判草圖（大正25，57b）", "早年初讀時所作科判，今附於此以存其舊。", Plain },
};

// Second thoughts written under a note, each its own paragraph; sparser pages get more of them so
// that every sheet is written down to its lower half.
void addRemarks(Collection& c)
{
    static const char* kRemarks[] = {
        "按：此段可與中論觀四諦品對看。",
        "又，大品經文於此處甚略，論乃廣釋之。",
        "疑：此說與前卷所言似相違，待查。",
        "要義：不壞假名而說實相。",
        "記：講席中師云，此處宜細讀三遍。",
        "比較：有部以為實有，論則破之。",
        "此中「空」非斷滅之空，須善會。",
        "所引譬喻，皆取日常所見，以明難解之義。",
        "又按：譯文於此處多所刪略，宜對讀他本。",
        "心得：讀至此，始知前文伏筆。",
        "問題：此與唯識家所說如何會通？",
        "補：同卷後文另有一解，可互參。",
    };
    constexpr int kRemarkCount = int(sizeof kRemarks / sizeof *kRemarks);
    // Runs on across all notes, so the remarks are handed out in turn and start again after the
    // twelfth.
    int next = 0;
    for (Entry& e : c.entries) {
        // Margin notes get none: their strip above the first ruled line is short, and layOutMargin
        // throws when the text is too long.
        if (e.heading || e.margin)
            continue;
        // Counts the note itself as well. A0003.jpg has four ordinary notes, so each gets two
        // remarks; A0001.jpg has five beside its margin note, so each gets one.
        const auto onPage = std::count_if(c.entries.begin(), c.entries.end(),
            [&](const Entry& o) { return !o.heading && !o.margin && o.image == e.image; });
        // The line feed is what layOut splits the body at.
        for (int k = 0, n = onPage <= 4 ? 2 : 1; k < n; ++k)
            e.body += QChar('\n') + QString::fromUtf8(kRemarks[next++ % kRemarkCount]);
    }
}

} // namespace

Collection demoCollection()
{
    Collection c;
    c.pages = {
        { "A0001.jpg", 1, true, false },
        { "A0002.jpg", 2, false, false },
        { "A0003.jpg", 3, false, false },
        { "A0004.jpg", 4, true, false },
        { "A0005.jpg", 5, false, false },
        { "A0006.jpg", 6, false, false },
        { "A0007.jpg", 7, false, false },
        { "B0001.bmp", 1, false, true },
    };

    for (const Row& row : kRows) {
        Entry e;
        e.heading = row.image == nullptr;
        e.title = QString::fromUtf8(row.title);
        if (!e.heading) {
            e.level = (row.flags & Margin) ? 2 : 1; // a marginal note hangs under the note it glosses
            e.image = QString::fromUtf8(row.image);
            e.body = QString::fromUtf8(row.body);
            e.margin = row.flags & Margin;
            e.hasSpot = !(row.flags & NoSpot);
        }
        c.entries.push_back(e);
    }
    // Has to wait until every entry is in place, because it counts the notes sharing a page.
    addRemarks(c);
    return c;
}

std::vector<Reference> referencesIn(const QString& title)
{
    // Matches full-width brackets and comma only. At most three digits are taken, so toInt cannot
    // overflow; a title citing 79b and 84c yields two references in that order.
    static const QRegularExpression re(QStringLiteral("（大正25，(\\d{1,3})([abc])）"));
    std::vector<Reference> refs;
    for (auto it = re.globalMatch(title); it.hasNext();) {
        const auto m = it.next();
        refs.push_back({ m.captured(1).toInt(), char(m.captured(2).at(0).unicode()) });
    }
    return refs;
}

std::vector<Reference> allReferences(const Collection& c)
{
    std::vector<Reference> all;
    for (const Entry& e : c.entries)
        for (const Reference& r : referencesIn(e.title))
            all.push_back(r);
    // unique drops only neighbouring duplicates, so the sort must come first; 57a, 57c, 57b
    // becomes 57a, 57b, 57c.
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    return all;
}

} // namespace demo
