// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: outline, search, image list, page view, document buttons and the link menu.
#pragma once
#include "index/outline.h"
#include "index/records.h"
#include "links/documentcommand.h"
#include "session/collectionsession.h"

#include <QPoint>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QPushButton;
class QTreeView;
class TFrame1;

namespace vorundel {
class IniFile;
class MatchModel;
class OutlineModel;
class IndexPreload;
class PageDecoder;
struct ShownPage;
class SplitterBar;
class WindowChrome;
class ReadingKeys;
class ViewActions;
class CollectionCitations;
} // namespace vorundel

// The names the window design gives, kept as they are (each is also the control's objectName,
// which is how tests find it), and the job of each:
//
//   TForm1 / Form1   the main window; Form1 is also the settings' key prefix (Form1.left, ...)
//   FormCreate       opens the collection session, reads the settings, lays the window out
//   FormDestroy      saves bounds and splitters, then closes the session (join, save, journal)
//   Panel1           the top bar
//   Label1           the caption "檢索" of the search box
//   TntEdit1         the search box; TntEdit1Change lists the titles holding its text
//   listjpg          the button "圖檔"; listjpgClick lists the page images in outline order
//   Label2           the caption "閱讀PDF" of the volume buttons
//   Button1..10      the volume buttons A to J; the tag, not the name, tells the volume:
//                    Button1 A, Button2 B, Button4 C, Button3 D, Button6 E, Button5 F,
//                    Button8 G, Button7 H, Button10 I, Button9 J
//   Button1Click     opens the volume of a button's tag (pdf\zemorin<tag + 1>.pdf)
//   Button11         the button "操作說明"; Button11Click opens the read-me page
//   Panel2           the upper panel: match list, Splitter2 and tree; its height is remembered
//   lbMatch          the match list; lbMatchClick selects and shows the note of a match
//   Splitter2        drags the tree's width
//   tv               the outline; tvClick (= ShowNote) shows the selected note's page
//   Splitter1        drags the upper panel's height
//   Frame11          the page view (TFrame1): Image1 the page picture, currentImage its image
//                    name; Image1MouseDown keeps the press in clickX/clickY, Image1Click reports
//                    them to the window (TFrame1::clicked)
//   PopupMenu1       the tree's link menu, rebuilt by BuildLinkMenu from a title's references
//   openpdf1         the menu item "View PDF"; openpdf1Click opens the PDF of the page shown
//   Ardexon1         a menu item per reference; Ardexon1Click opens the search service at a canon page
//   Zelph1           a menu item per reference; Zelph1Click opens the help edition at a canon page
//   MarkPosition     in editor mode stores the clicked spot as the note's record, goes to the next
//   records, imgFolder, chmFile, isAdmin, sortPic
//                    the records beside the tree, and the settings system/imgfolder, taisho/chm,
//                    system/admin (editor mode) and system/sortpic (sorted image list)
//
// Every other name is this program's own and says its job.
class TForm1 : public QWidget {
    Q_OBJECT
    // First: nodes and records below refer into it.
    vorundel::CollectionSession session_;

public:
    // programFolder is where the collection lies; FormCreate makes it the current directory.
    explicit TForm1(const QString& programFolder, QWidget* parent = nullptr);
    // With the index already being read (start-up reads it while the splash paints).
    TForm1(const QString& programFolder, std::unique_ptr<vorundel::IndexPreload> preload, QWidget* parent = nullptr);
    ~TForm1() override; // runs FormDestroy

    void FormCreate();
    void FormDestroy();
    // Ends this collection as the exit does and opens the one in folder in this window.
    void openCollection(const QString& folder);
    // The session manager's request: save what FormDestroy saves, and go on running.
    void commitData();

    // Handlers
    void tvClick(); // = ShowNote
    void ShowNote();
    void TntEdit1Change();
    void listjpgClick();
    void lbMatchClick();
    void Button1Click(int tag);
    void Button11Click();
    void openpdf1Click();
    void Ardexon1Click(std::int32_t tag);
    void Zelph1Click(std::int32_t tag);
    void MarkPosition(int X, int Y);
    void BuildLinkMenu(std::u16string_view text);

    // The selected node of tv, -1 when none.
    int selectedNode() const;
    void selectNode(int node);

    // Controls, named as in the window design.
    QWidget* Panel1;
    QLabel* Label1;
    QLineEdit* TntEdit1;
    QPushButton* listjpg;
    QLabel* Label2;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QPushButton* Button4;
    QPushButton* Button5;
    QPushButton* Button6;
    QPushButton* Button7;
    QPushButton* Button8;
    QPushButton* Button9;
    QPushButton* Button10;
    QPushButton* Button11;
    QWidget* Panel2;
    QListView* lbMatch;
    vorundel::SplitterBar* Splitter2;
    QTreeView* tv;
    vorundel::SplitterBar* Splitter1;
    TFrame1* Frame11;
    QMenu* PopupMenu1;
    vorundel::ViewActions* viewActions; // zoom, fit, rotation, inversion, full screen
    vorundel::ReadingKeys* readingKeys; // next note, back and forward, the link menu, panes

    // State
    vorundel::Outline& nodes; // what tv shows
    vorundel::Records& records;
    QString imgFolder;
    QString chmFile;
    QString serviceAddress;
    bool isAdmin = false;
    bool sortPic = false;

    // False when another window holds the collection: this one writes neither index nor bounds.
    bool savesIndex() const { return session_.savesIndex(); }

    const QString& programFolder() const { return session_.folder(); }
    const vorundel::CollectionSession& session() const { return session_; }
    vorundel::CollectionSession& session() { return session_; }
    vorundel::OutlineModel* outlineModel() const { return outlineModel_; }
    vorundel::MatchModel* matchModel() const { return matchModel_; }
    vorundel::PageDecoder* pageDecoder() const { return pages_; }
    vorundel::WindowChrome* chrome() const { return chrome_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The session ends with this window, also while the help window stays open on its own.
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void carryOut(const vorundel::DocumentCommand& command);
    // The page image file of an image name, as it lies on disk (found in any case).
    QString imagePath(const QString& name) const;
    // The scroll rule for node d, against the picture now in Image1.
    void placePage(std::int32_t d, const vorundel::Tplaceholder& place);
    void pageArrived(const QString& path, const vorundel::ShownPage& page);
    // The zoom, rotation or inversion changed: the page shown is made anew for it.
    void renderPageAnew();
    void pageFailed(const QString& path, const QString& message);
    // The pages of the nearest notes on another page than `shown` before and after node.
    QStringList neighbourPages(int node, const QString& shownName) const;
    void saveWindowKeys();
    // What the reader remembers for the user, in the user's own settings.
    void saveReaderKeys();
    // The note, scroll and zoom the user left this collection at, when its line still shows that text.
    void resumeWhereLeft();
    // The saved bounds within the available area of a screen.
    void keepOnScreen();
    // A note chosen in the help window's citing pane: selected and shown, the window brought forward.
    void showCitingNote(int node);

    vorundel::CollectionCitations* citations_ = nullptr; // the help window's citing notes
    std::unique_ptr<vorundel::IniFile> settings_; // from FormCreate to FormDestroy
    vorundel::OutlineModel* outlineModel_;
    vorundel::MatchModel* matchModel_;
    bool destroyed_ = false;

    // The page of the latest selection, while it is being decoded; shown and placed when it comes.
    struct PendingPage {
        QString name;
        QString path;
        int node;
        std::int32_t d;
        vorundel::Tplaceholder place;
        std::optional<QPoint> scroll; // restored instead of the scroll rule's
    };
    std::optional<PendingPage> pending_;
    QString anew_; // the page shown, while it is made anew for another rendition
    bool resumeDue_ = false; // from FormCreate until a note is shown
    vorundel::PageDecoder* pages_;
    std::unique_ptr<vorundel::IndexPreload> preload_;
    vorundel::WindowChrome* chrome_ = nullptr;
};
