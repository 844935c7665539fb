// SPDX-License-Identifier: GPL-3.0-or-later
// The interface languages: the captions and menus each one shows, the choice of "auto", and every
// text of the reader translated in both translation files.
#include "readerfixture.h"

#include "ui/language.h"
#include "ui/mainmenu.h"
#include "ui/statusline.h"
#include "ui/windowchrome.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QXmlStreamReader>

using namespace vorundel::test;

namespace {

// Checks how the language setting reaches the reader's window and whether the translation files
// keep up with the sources. The window tests install a language first and open the reader
// afterwards, then read captions, geometry and messages back from the live widgets. The table test
// asks translationFor directly and needs no window. The translation test has lupdate refresh
// copies of the .ts files and passes them to untranslated(). The installed language is state
// outside the fixture, so TearDown puts back the empty setting.
class LanguageTest : public ReaderTest {
protected:
    void TearDown() override
    {
        ReaderTest::TearDown();
        // Without this, a test that ends with "zh_TW" installed would leave its language to
        // whichever test runs next in the same process.
        vorundel::installInterfaceLanguage({});
    }
};

// The messages of a translation file that have no finished, non-empty translation.
QStringList untranslated(const QString& tsPath)
{
    QFile f(tsPath);
    // An unreadable file becomes an entry in the list, so a caller that checks for an empty list
    // fails instead of passing on a file that was not read.
    if (!f.open(QIODevice::ReadOnly))
        return { QStringLiteral("<cannot read %1>").arg(tsPath) };
    QStringList missing;
    QXmlStreamReader xml(&f);
    QString source;
    // atEnd() also turns true on a parse error, so a malformed file ends the loop and is reported
    // after it.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("source")) {
            // Kept until the translation element of the same message arrives, because that is what
            // the list reports.
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            const QString type = xml.attributes().value(QLatin1String("type")).toString();
            // A plural message holds its texts in child elements; the default mode of
            // readElementText would raise an error on them.
            const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            // A type attribute of whatever value counts as not done: a text marked "unfinished" is
            // listed even when it already has words in it.
            if (!type.isEmpty() || text.isEmpty())
                missing << source;
        }
    }
    if (xml.hasError())
        missing << QStringLiteral("<%1: %2>").arg(tsPath, xml.errorString());
    return missing;
}

} // namespace

TEST_F(LanguageTest, CaptionsMenusAndMessagesOfEachLanguage)
{
    // No page is added for gone.jpg, so clicking node 0 brings up the missing-page message.
    collection.writeIndex({ q("Note=gone.jpg") });
    struct Case {
        const char* setting;
        const char* label1;
        const char* listjpg;
        const char* label2;
        const char* button11;
        const char* fileMenu;
        const char* missingPage;
    };
    // The empty setting and an unknown one such as "klingon" expect the same mix: Chinese captions
    // with English menus and messages. "en" changes the captions, while "zh_TW" keeps them and
    // translates the menu and the message.
    const Case cases[] = {
        { "", "檢索", "圖檔", "閱讀PDF", "操作說明", "&File", "Page image not found: img\\g\\gone.jpg" },
        { "en", "Search", "Page images", "Read PDF", "Read me", "&File", "Page image not found: img\\g\\gone.jpg" },
        { "zh_TW", "檢索", "圖檔", "閱讀PDF", "操作說明", "檔案(&F)", "找不到頁面圖檔：img\\g\\gone.jpg" },
        { "klingon", "檢索", "圖檔", "閱讀PDF", "操作說明", "&File", "Page image not found: img\\g\\gone.jpg" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        // Installed before open(), so that the window is built under the language of this row.
        vorundel::installInterfaceLanguage(q(c.setting));
        open();
        EXPECT_EQ(control<QLabel>(*form, "Label1")->text(), q(c.label1));
        EXPECT_EQ(control<QPushButton>(*form, "listjpg")->text(), q(c.listjpg));
        EXPECT_EQ(control<QLabel>(*form, "Label2")->text(), q(c.label2));
        EXPECT_EQ(control<QPushButton>(*form, "Button11")->text(), q(c.button11));
        EXPECT_EQ(form->chrome()->menu()->menu(vorundel::MainMenu::Place::File)->title(), q(c.fileMenu));
        // The design's captions keep the design's places; a longer one moves the rest along.
        const bool designed = control<QLabel>(*form, "Label1")->text() == q("檢索");
        // Decided by the caption shown, not by the setting: the exact places are checked for three
        // of the four rows and skipped for "en".
        if (designed) {
            EXPECT_EQ(control<QLabel>(*form, "Label1")->geometry(), QRect(0, 8, 32, 16));
            EXPECT_EQ(control<QPushButton>(*form, "listjpg")->geometry(), QRect(144, 8, 41, 25));
            EXPECT_EQ(control<QPushButton>(*form, "Button11")->geometry(), QRect(672, 8, 75, 25));
        }
        // Listed by place from left to right, which is not the order of the numbers in the names:
        // Button4 stands before Button3, and Button6 before Button5.
        const QList<QWidget*> row = { control<QLabel>(*form, "Label1"), control<QLineEdit>(*form, "TntEdit1"),
            control<QPushButton>(*form, "listjpg"), control<QLabel>(*form, "Label2"),
            control<QPushButton>(*form, "Button1"), control<QPushButton>(*form, "Button2"),
            control<QPushButton>(*form, "Button4"), control<QPushButton>(*form, "Button3"),
            control<QPushButton>(*form, "Button6"), control<QPushButton>(*form, "Button5"),
            control<QPushButton>(*form, "Button8"), control<QPushButton>(*form, "Button7"),
            control<QPushButton>(*form, "Button10"), control<QPushButton>(*form, "Button9"),
            control<QPushButton>(*form, "Button11") };
        // QRect::right() is x + width - 1: for Label1 at x 0 with width 32 it is 31, so the search
        // box may start at 31 or further right.
        for (int i = 1; i < row.size(); ++i)
            EXPECT_GE(row[i]->x(), row[i - 1]->geometry().right()) << row[i]->objectName().toStdString();
        // The label must be at least as wide as its own text, or a translated caption would be cut
        // off.
        EXPECT_GE(control<QLabel>(*form, "Label1")->width(),
            control<QLabel>(*form, "Label1")
                ->fontMetrics()
                .horizontalAdvance(control<QLabel>(*form, "Label1")->text()));
        EXPECT_LE(control<QPushButton>(*form, "Button11")->geometry().right(), form->width())
            << "the last button is out of the window";
        clickNode(0);
        EXPECT_TRUE(form->chrome()->status()->noteText().contains(q(c.missingPage)))
            << form->chrome()->status()->noteText().toStdString();
        close();
    }
}

TEST(LanguageChoice, SettingTable)
{
    struct Case {
        const char* setting;
        const char* locale;
        const char* translation;
    };
    // A named language wins over the locale, and " zh-tw " shows that blanks, case and the hyphen
    // are tolerated. With "auto" the Chinese locales, zh_CN included, give zh_TW and the other
    // locales here give "en". The empty setting is not "auto": it stays untranslated even under
    // zh_TW. An unknown "fr" also gives an empty result, although the locale is French.
    const Case cases[] = {
        { "", "zh_TW", "" },
        { "en", "zh_TW", "en" },
        { "zh_TW", "de_DE", "zh_TW" },
        { " zh-tw ", "de_DE", "zh_TW" },
        { "auto", "zh_TW", "zh_TW" },
        { "auto", "zh_HK", "zh_TW" },
        { "auto", "zh_CN", "zh_TW" },
        { "auto", "de_DE", "en" },
        { "auto", "C", "en" },
        { "fr", "fr_FR", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setting) + " / " + c.locale);
        EXPECT_EQ(vorundel::translationFor(q(c.setting), QLocale(q(c.locale))), q(c.translation));
    }
}

// lupdate brings each file up to the sources in a copy: a text added to the code and not
// translated, or one left unfinished, shows up as an unfinished message.
TEST(Translations, EveryTextOfTheSourcesIsTranslatedInBothFiles)
{
    QTemporaryDir work;
    for (const char* name : { "vorundel_en.ts", "vorundel_zh_TW.ts" }) {
        SCOPED_TRACE(name);
        // lupdate rewrites the file named after -ts, so it works on a copy and the source tree
        // stays as it is.
        const QString copy = work.filePath(q(name));
        ASSERT_TRUE(QFile::copy(q(VORUNDEL_SOURCE_DIR "/translations/") + q(name), copy));
        QProcess lupdate;
        // Error output is merged in, so the failure text of the exit code check below contains it.
        lupdate.setProcessChannelMode(QProcess::MergedChannels);
        // With -no-obsolete, texts that have left the sources are dropped; kept, they would carry
        // a type attribute and untranslated() would list them.
        lupdate.start(q(VORUNDEL_LUPDATE),
            { q("-silent"), q("-no-obsolete"), q("-locations"), q("none"), q(VORUNDEL_SOURCE_DIR "/src"), q("-ts"),
                copy });
        // False when lupdate cannot start or runs longer than two minutes; the exit code is read
        // only after this has passed.
        ASSERT_TRUE(lupdate.waitForFinished(120000));
        ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAll().toStdString();
        const QStringList missing = untranslated(copy);
        EXPECT_TRUE(missing.isEmpty()) << "not translated: " << missing.join(q(" | ")).toStdString();
    }
}

// The messages of the core below the window are translated as well, the added line number too.
TEST_F(LanguageTest, MessagesOfTheIndexInTraditionalChinese)
{
    collection.writeIndex({ q("A=p.jpg"), q("\t\t\tToo deep") });
    vorundel::installInterfaceLanguage(q("zh_TW"));
    open();
    // Stops the test here when nothing was reported, since errors[0] needs an entry.
    ASSERT_FALSE(errors.isEmpty());
    EXPECT_EQ(errors[0], q("項目「Too deep」的層級（3）無效（data.txt，第 2 行）。目錄只顯示到第 1 行，且不會儲存。"));
}
