// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: outline, search, image list, page view, document buttons and the link menu.
#pragma once
#include "index/outline.h"
#include "index/records.h"
#include "links/documentcommand.h"
#include "session/collectionsession.h"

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
class SplitterBar;
class WindowChrome;
} // namespace vorundel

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
    vorundel::OutlineModel* outlineModel() const { return outlineModel_; }
    vorundel::MatchModel* matchModel() const { return matchModel_; }
    vorundel::PageDecoder* pageDecoder() const { return pages_; }
    vorundel::WindowChrome* chrome() const { return chrome_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void carryOut(const vorundel::DocumentCommand& command);
    // The page image file of an image name, as it lies on disk (found in any case).
    QString imagePath(const QString& name) const;
    // The scroll rule for node d, against the picture now in Image1.
    void placePage(std::int32_t d, const vorundel::Tplaceholder& place);
    void pageArrived(const QString& path, const QImage& picture);
    void pageFailed(const QString& path, const QString& message);
    // The pages of the nearest notes on another page than `shown` before and after node.
    QStringList neighbourPages(int node, const QString& shownName) const;
    void saveWindowKeys();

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
    };
    std::optional<PendingPage> pending_;
    vorundel::PageDecoder* pages_;
    std::unique_ptr<vorundel::IndexPreload> preload_;
    vorundel::WindowChrome* chrome_ = nullptr;
};
