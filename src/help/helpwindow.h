// SPDX-License-Identifier: GPL-3.0-or-later
// The help window: topics of a CHM file shown in our own browser, standing in for the Windows help viewer.
#pragma once
#include "help/helpbrowser.h"
#include "help/printing.h"
#include "helpcore/helpcontents.h"
#include "helpcore/keywordindex.h"

#include <QHash>
#include <QWidget>

#include <functional>
#include <memory>

class QAbstractButton;
class QAction;
class QHBoxLayout;
class QSplitter;
class QTabWidget;

namespace vorundel {

class ChmArchive;
class CitingNotesSource;
class CitingPane;
class ContentsPane;
class FindBar;
class IndexPane;
class SearchPane;

// The help reader: contents, index and search beside the page; previous/next through the contents,
// find in page, zoom, home and print; its places and sizes remembered between runs.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);
    ~HelpWindow() override;

    // The panes beside the page, each a tab.
    enum class Pane { Contents, Index, Search };
    void showPane(Pane pane);
    // Adds a pane of its own to the right of the page (it stays with the window).
    void addPaneBesideThePage(QWidget* pane);
    // The CHM file open (absolute path), empty when none is.
    QString chmPath() const;

    // The one window every help link reuses; made on first use.
    static HelpWindow* shared();

    // "hh F::/T": shows topic T ("x.htm", "x.htm#place") of the CHM file at chmPath (absolute),
    // reopening the file when it differs from the one shown; an empty T is the topic last read in
    // that file, else its start topic. A missing file or topic is reported in the window itself.
    // The window comes to the front, and a topic already shown is scrolled to its place again.
    void showTopic(const QString& chmPath, const QString& topic);

    HelpBrowser* browser() const { return browser_; }
    FindBar* findBar() const { return findBar_; }
    const HelpContents& contents() const { return contents_; }
    const KeywordIndex& keywordIndex() const { return index_; }

    void goPrevious();
    void goNext();
    void goHome();
    void print();
    void search(const QString& words); // builds the search index on first use, then lists the topics

    // The reader's notes, listed beside the canon topics of its help file; none without a source.
    void setCitingNotesSource(CitingNotesSource* source);
    CitingPane* citingPane() const { return citingPane_; }

    // Tests answer the print dialog instead of a user: return false to cancel.
    using PrintDialogHook = vorundel::PrintDialogHook;
    static void setPrintDialogHook(PrintDialogHook hook);

signals:
    // A topic of chmPath is shown ("/x.htm", its place apart): for panes that follow the page.
    void topicChanged(const QString& chmPath, const QString& topicPath);
    void citingNoteChosen(int node); // a row of the citing pane clicked or entered

protected:
    void hideEvent(QHideEvent* event) override;

private:
    QHBoxLayout* makeButtons();
    void connectButtons();
    void addShortcuts();
    void restoreState();
    void showPanes(bool shown);
    void showContentsPane(); // panes shown, the contents chosen, the tree focused
    QList<HelpBrowser::WayIn> waysIn(const QString& missingTopic) const;
    void openArchive(const QString& chmPath);
    void enablePanes();
    void openLink(const TopicLink& link);
    void topicShown(const QUrl& topic);
    void updateWalkButtons();
    void saveState() const;

    std::unique_ptr<ChmArchive> archive_;
    HelpContents contents_;
    KeywordIndex index_;
    int currentEntry_ = -1; // in contents_
    QHash<QString, QString> lastTopics_; // read in this run, for HelpState
    QByteArray shownSplitter_; // the panes' sizes when last shown: hidden, the splitter keeps none

    HelpBrowser* browser_;
    FindBar* findBar_;
    QSplitter* splitter_;
    QTabWidget* tabs_;
    ContentsPane* contentsPane_;
    IndexPane* indexPane_;
    SearchPane* searchPane_;
    CitingPane* citingPane_;
    QAbstractButton* showContents_;
    QAbstractButton* showCiting_;
    QAbstractButton* back_;
    QAbstractButton* forward_;
    QAbstractButton* previous_;
    QAbstractButton* next_;
    QAbstractButton* home_;
    QAbstractButton* print_;
    QAction* darkPage_; // checkable, Ctrl+I
};

} // namespace vorundel
