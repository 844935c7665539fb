// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/form1.h"

#include "help/helpwindow.h"
#include "index/records.h"
#include "index/unitscan.h"
#include "links/references.h"
#include "pictures/loader.h"
#include "platform/casefoldpath.h"
#include "platform/error.h"
#include "platform/fileattributes.h"
#include "session/indexpreload.h"
#include "settings/inifile.h"
#include "settings/readerpreferences.h"
#include "settings/settings.h"
#include "ui/citingnotes.h"
#include "ui/documentopener.h"
#include "ui/errorreporter.h"
#include "ui/fonts.h"
#include "ui/frame1.h"
#include "ui/mainmenu.h"
#include "ui/matchmodel.h"
#include "ui/outlinemodel.h"
#include "ui/pagedecoder.h"
#include "ui/readingkeys.h"
#include "ui/savefailuredialog.h"
#include "ui/splitterbar.h"
#include "ui/viewactions.h"
#include "ui/windowchrome.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <utility>

using namespace vorundel;

namespace {

std::u16string_view toView(const QString& s)
{
    return { reinterpret_cast<const char16_t*>(s.utf16()), std::size_t(s.size()) };
}

// The window's bounds as the settings module sees them. A value equal to the current one is not
// applied, so a missing key leaves the window where the windowing system will place it.
class FormBounds : public FormGeometry {
public:
    explicit FormBounds(QWidget& w)
        : w_(w)
    {
    }
    QString componentName() const override { return w_.objectName(); }
    // A maximised or full-screen window keeps the bounds it will have again when it is neither.
    int left() const override { return whole() ? w_.normalGeometry().x() : w_.x(); }
    int top() const override { return whole() ? w_.normalGeometry().y() : w_.y(); }
    int width() const override { return whole() ? w_.normalGeometry().width() : w_.width(); }
    int height() const override { return whole() ? w_.normalGeometry().height() : w_.height(); }
    void setLeft(int v) override
    {
        if (v != w_.x())
            w_.move(v, w_.y());
    }
    void setTop(int v) override
    {
        if (v != w_.y())
            w_.move(w_.x(), v);
    }
    void setWidth(int v) override
    {
        if (v != w_.width())
            w_.resize(v, w_.height());
    }
    void setHeight(int v) override
    {
        if (v != w_.height())
            w_.resize(w_.width(), v);
    }

private:
    bool whole() const
    {
        return (w_.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) && w_.normalGeometry().isValid();
    }
    QWidget& w_;
};

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, QRect place)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(place);
    return b;
}

} // namespace

TForm1::TForm1(const QString& programFolder, QWidget* parent)
    : TForm1(programFolder, nullptr, parent)
{
}

TForm1::TForm1(const QString& programFolder, std::unique_ptr<IndexPreload> preload, QWidget* parent)
    : QWidget(parent)
    , session_(programFolder, reportError)
    , nodes(session_.nodes)
    , records(session_.records)
    , outlineModel_(new OutlineModel(nodes, this))
    , matchModel_(new MatchModel(nodes, this))
    , pages_(new PageDecoder(this))
    , preload_(std::move(preload))
{
    session_.setAskAfterFailedSave(askAfterFailedSave);
    installFontSubstitutions();
    buildControls();
    runHandler([this] { FormCreate(); });
    chrome_->collectionOpened();
}

TForm1::~TForm1()
{
    FormDestroy();
}

void TForm1::buildControls()
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Vorundel"));
    setFont(windowFont());
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    resize(785, 501);
    const QFont text = textFont();

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // Top bar: absolute places as designed.
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(41);
    // The window's own font is the design's; every text in it is in the text font, the volume
    // letters too. Given to the panel before its controls are made, so none lays out its text in
    // the window font first (the search box would: a font engine nothing shows).
    Panel1->setFont(text);
    Label1 = new QLabel(tr("檢索"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(0, 8, 32, 16);
    {
        // A line edit lays out its empty text in the application's font while it is being made,
        // then again in its own: the font it will show stands in for the first, so that no
        // font nothing shows is looked up (a fontconfig sort and match) and the text is laid out
        // once.
        const QFont applicationFont = QApplication::font();
        QApplication::setFont(text);
        TntEdit1 = new QLineEdit(Panel1);
        QApplication::setFont(applicationFont);
    }
    TntEdit1->setObjectName(QStringLiteral("TntEdit1"));
    TntEdit1->setGeometry(36, 8, 105, 24);
    listjpg = makeButton(Panel1, "listjpg", tr("圖檔"), { 144, 8, 41, 25 });
    Label2 = new QLabel(tr("閱讀PDF"), Panel1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(196, 10, 59, 16);
    // Component names do not follow the letters: the tag tells the volume.
    struct Volume {
        const char* name;
        QPushButton** field;
    };
    const Volume volumes[10] = { { "Button1", &Button1 }, { "Button2", &Button2 }, { "Button4", &Button4 },
        { "Button3", &Button3 }, { "Button6", &Button6 }, { "Button5", &Button5 }, { "Button8", &Button8 },
        { "Button7", &Button7 }, { "Button10", &Button10 }, { "Button9", &Button9 } };
    QWidget* previous = listjpg;
    setTabOrder(TntEdit1, listjpg);
    for (int tag = 0; tag < 10; ++tag) {
        QPushButton* b
            = makeButton(Panel1, volumes[tag].name, QString(QChar(u'A' + tag)), { 256 + 40 * tag, 8, 41, 25 });
        b->setProperty("tag", tag);
        *volumes[tag].field = b;
        connect(b, &QPushButton::clicked, this, [this, tag] { runHandler([&] { Button1Click(tag); }); });
        setTabOrder(previous, b);
        previous = b;
    }
    Button11 = makeButton(Panel1, "Button11", tr("操作說明"), { 672, 8, 75, 25 });
    setTabOrder(previous, Button11);
    outer->addWidget(Panel1);

    // Upper panel: match list, Splitter2, tree (aligned right, its own width).
    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(136);
    auto* row = new QHBoxLayout(Panel2);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    lbMatch = new QListView(Panel2);
    lbMatch->setObjectName(QStringLiteral("lbMatch"));
    lbMatch->setModel(matchModel_);
    lbMatch->setUniformItemSizes(true);
    lbMatch->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lbMatch->setFont(text);
    tv = new QTreeView(Panel2);
    tv->setObjectName(QStringLiteral("tv"));
    tv->setModel(outlineModel_);
    tv->setHeaderHidden(true);
    tv->setUniformRowHeights(true);
    tv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tv->setSelectionBehavior(QAbstractItemView::SelectRows);
    tv->setSelectionMode(QAbstractItemView::SingleSelection);
    tv->setIndentation(19);
    tv->setFrameShape(QFrame::NoFrame);
    tv->setFont(text);
    tv->setFixedWidth(479);
    tv->setContextMenuPolicy(Qt::PreventContextMenu);
    tv->viewport()->installEventFilter(this);
    {
        // The selection stays visible when the tree has no focus.
        QPalette p = tv->palette();
        p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
        p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
        tv->setPalette(p);
    }
    Splitter2 = new SplitterBar(Qt::Horizontal, tv, Panel2);
    Splitter2->setObjectName(QStringLiteral("Splitter2"));
    row->addWidget(lbMatch, 1);
    row->addWidget(Splitter2);
    row->addWidget(tv);
    outer->addWidget(Panel2);

    Splitter1 = new SplitterBar(Qt::Vertical, Panel2, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    outer->addWidget(Splitter1);

    Frame11 = new TFrame1(this);
    // It shows no text, but its size hint counts lines of its font: in the text font, as the rest,
    // no font engine is made for the window font alone.
    Frame11->setFont(text);
    outer->addWidget(Frame11, 1);
    viewActions = new ViewActions(Frame11, this);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->setFont(text);
    BuildLinkMenu({}); // the design-time menu: "View PDF" alone
    readingKeys = new ReadingKeys({ .widget = *this,
        .search = TntEdit1,
        .matches = lbMatch,
        .outline = tv,
        .page = Frame11,
        .linkMenu = PopupMenu1,
        .nodes = nodes,
        .outlineModel = *outlineModel_,
        .selectedNode = [this] { return selectedNode(); },
        .selectNode = [this](int node) { selectNode(node); },
        .showNote = [this] { ShowNote(); },
        .outlineClicked = [this] { tvClick(); },
        .matchClicked = [this] { lbMatchClick(); },
        .buildLinkMenu = [this](std::u16string_view title) { BuildLinkMenu(title); } });

    setTabOrder(Button11, lbMatch);
    setTabOrder(lbMatch, tv);

    connect(TntEdit1, &QLineEdit::textChanged, this, [this] { runHandler([&] { TntEdit1Change(); }); });
    connect(listjpg, &QPushButton::clicked, this, [this] { runHandler([&] { listjpgClick(); }); });
    connect(Button11, &QPushButton::clicked, this, [this] { runHandler([&] { Button11Click(); }); });
    connect(lbMatch, &QListView::clicked, this, [this] { runHandler([&] { lbMatchClick(); }); });
    // Only a mouse click shows a note; keyboard moves in the tree do not.
    connect(tv, &QTreeView::clicked, this, [this] { runHandler([&] { tvClick(); }); });
    connect(Frame11, &TFrame1::clicked, this, [this](int X, int Y) { runHandler([&] { MarkPosition(X, Y); }); });
    connect(pages_, &PageDecoder::pictureReady, this,
        [this](const QString& path, const ShownPage& page) { runHandler([&] { pageArrived(path, page); }); });
    connect(Frame11, &TFrame1::renditionChanged, this, [this] { runHandler([&] { renderPageAnew(); }); });
    pages_->setRendition(Frame11->rendition());
    connect(pages_, &PageDecoder::pictureFailed, this,
        [this](const QString& path, const QString& message) { runHandler([&] { pageFailed(path, message); }); });
    chrome_ = new WindowChrome({ .widget = *this,
        .Panel1 = Panel1,
        .Label1 = Label1,
        .TntEdit1 = TntEdit1,
        .listjpg = listjpg,
        .Label2 = Label2,
        .Button11 = Button11,
        .lbMatch = lbMatch,
        .tv = tv,
        .Frame11 = Frame11,
        .matchModel = *matchModel_,
        .outlineModel = *outlineModel_,
        .pageDecoder = *pages_,
        .session = session_,
        .nodes = nodes,
        .records = records,
        .isAdmin = isAdmin,
        .imgFolder = imgFolder,
        .selectedNode = [this] { return selectedNode(); },
        .selectNode = [this](int node) { selectNode(node); },
        .ShowNote = [this] { ShowNote(); },
        .Button11Click = [this] { Button11Click(); },
        .openCollection = [this](const QString& folder) { openCollection(folder); } });
    for (QAction* a : viewActions->menuActions())
        chrome_->menu()->insert(MainMenu::Place::View, a);
    for (QAction* a : readingKeys->menuActions())
        chrome_->menu()->insert(MainMenu::Place::Go, a);
}

void TForm1::FormCreate()
{
    QDir::setCurrent(session_.folder());
    session_.open(std::move(preload_));
    // Told once the window is up, not in the middle of the start-up.
    if (!nodes.decodedWithoutLoss())
        QTimer::singleShot(0, this, [this] { reportError(session_.undecodedIndexMessage()); });
    outlineModel_->reload();
    // The rest follow once the tree has painted its first screen (eventFilter).
    outlineModel_->holdBackRows();
    settings_ = openSettingsFile();
    const CollectionKeys keys = session_.readKeys(*settings_);
    imgFolder = keys.imgFolder;
    FormBounds bounds(*this);
    RestoreFormBounds(*settings_, bounds);
    keepOnScreen();
    if (windowWasMaximized(session_.folder()))
        setWindowState(windowState() | Qt::WindowMaximized);
    tv->setFixedWidth(settings_->ReadInteger(QStringLiteral("window"), QStringLiteral("tv.width"), 480));
    Panel2->setFixedHeight(settings_->ReadInteger(QStringLiteral("window"), QStringLiteral("panel2.height"), 150));
    chmFile = keys.chmFile;
    serviceAddress = keys.serviceAddress;
    isAdmin = keys.isAdmin;
    sortPic = keys.sortPic;
    Frame11->setLook(rememberedLook());
    // When the window is shown, laid out and not yet painted (showEvent), or right after its first
    // paint for a big outline; a note shown before that is where the reader is.
    resumeDue_ = true;
    if (!citations_)
        citations_ = new CollectionCitations(nodes, this);
    citations_->setCitedFile(session_.folder(), chmFile);
    citations_->indexLoaded();
}

void TForm1::FormDestroy()
{
    if (destroyed_)
        return;
    destroyed_ = true;
    // The window may close while the help window stays open and events go on: no page the decoder
    // still delivers, and no handler, may reach the records from here on (see destroyed_).
    pages_->cancel();
    pending_.reset();
    // Every step runs even when an earlier one fails: a settings file on a read-only medium
    // must not cost the marks of an editing session.
    saveWindowKeys();
    saveReaderKeys();
    anew_.clear();
    tv->hide();
    // Joining changes the titles: the help window lists no notes from here on.
    delete std::exchange(citations_, nullptr);
    session_.close();
    settings_.reset();
}

void TForm1::openCollection(const QString& folder)
{
    // This collection ends as at exit; the other starts as at start-up, in this window.
    FormDestroy();
    pending_.reset();
    pages_->cancel();
    Frame11->currentImage.clear();
    Frame11->blank();
    Frame11->Image1->resize(193, 185);
    {
        const QSignalBlocker quiet(TntEdit1);
        TntEdit1->clear();
    }
    matchModel_->clear();
    matchModel_->setSorted(false);
    session_ = CollectionSession(folder, reportError);
    session_.setAskAfterFailedSave(askAfterFailedSave);
    destroyed_ = false;
    tv->show();
    runHandler([this] { FormCreate(); });
    chrome_->collectionOpened();
    // The window is up already: the other collection is reopened where it was left at once.
    if (isVisible())
        runHandler([this] { resumeWhereLeft(); });
}

void TForm1::commitData()
{
    if (destroyed_)
        return;
    saveWindowKeys();
    saveReaderKeys();
    // The session saves a joined copy: this window goes on showing display texts.
    session_.commit();
}

void TForm1::saveWindowKeys()
{
    if (!settings_ || !session_.savesIndex())
        return;
    runHandler([this] {
        FormBounds bounds(*this);
        SaveFormBounds(*settings_, bounds);
    });
    runHandler([this] { settings_->WriteInteger(QStringLiteral("window"), QStringLiteral("tv.width"), tv->width()); });
    runHandler([this] {
        settings_->WriteInteger(QStringLiteral("window"), QStringLiteral("panel2.height"), Panel2->height());
    });
}

void TForm1::saveReaderKeys()
{
    // A second window on the collection is a reader that leaves the user's choices alone.
    if (!session_.savesIndex())
        return;
    runHandler([this] { rememberLook(Frame11->look()); });
    runHandler([this] { storeWindowMaximized(session_.folder(), windowState() & Qt::WindowMaximized); });
    const int node = selectedNode();
    if (node < 0 || !resumeEnabled())
        return;
    runHandler([&] {
        storeResumePoint(session_.folder(),
            { node + 1, QString::fromStdU16String(std::u16string(nodes.text(node))), Frame11->horizontalPosition(),
                Frame11->verticalPosition(), Frame11->look().zoomText() });
    });
}

void TForm1::resumeWhereLeft()
{
    if (!std::exchange(resumeDue_, false) || !resumeEnabled())
        return;
    const std::optional<ResumePoint> point = resumePoint(session_.folder());
    // Only where that line still says what it said: an index edited since may hold another note there.
    const int node = point ? point->line - 1 : -1;
    if (node < 0 || node >= nodes.count() || QString::fromStdU16String(std::u16string(nodes.text(node))) != point->text)
        return;
    if (!point->zoom.isEmpty())
        Frame11->setLook(PageLook::withZoomText(Frame11->look(), point->zoom));
    if (outlineModel_->holdsRowsBack())
        outlineModel_->fetchAllRows();
    selectNode(node);
    tv->scrollTo(outlineModel_->indexOfNode(node), QAbstractItemView::PositionAtCenter);
    ShowNote();
    const QPoint scroll(point->horizontal, point->vertical);
    if (pending_)
        pending_->scroll = scroll;
    else if (!Frame11->currentImage.isEmpty())
        Frame11->scrollTo(scroll.x(), scroll.y());
}

void TForm1::keepOnScreen()
{
    // On the screen that holds the saved top left corner, else the primary one; only what it
    // changes is applied, so a window without saved bounds is still placed by the window system.
    QScreen* screen = QGuiApplication::screenAt(pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize size(std::min(width(), area.width()), std::min(height(), area.height()));
    const QPoint place(std::clamp(x(), area.left(), area.left() + area.width() - size.width()),
        std::clamp(y(), area.top(), area.top() + area.height() - size.height()));
    if (size != this->size())
        resize(size);
    if (place != pos())
        move(place);
}

int TForm1::selectedNode() const
{
    const QModelIndexList selected = tv->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : OutlineModel::nodeOf(selected.first());
}

void TForm1::selectNode(int node)
{
    const QModelIndex index = outlineModel_->indexOfNode(node);
    tv->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

void TForm1::tvClick()
{
    ShowNote();
}

void TForm1::ShowNote()
{
    if (destroyed_)
        return;
    const auto told = qScopeGuard([this] { chrome_->noteShown(); });
    const int node = selectedNode();
    if (node < 0)
        return;
    const std::int32_t d = nodes.data(node);
    readingKeys->noteShown(node, d != -1);
    resumeDue_ = false;
    // This selection supersedes whatever page an earlier one was waiting for.
    pending_.reset();
    if (d == -1) {
        anew_.clear();
        pages_->cancel();
        Frame11->currentImage.clear();
        Frame11->blank();
        return;
    }
    const Tplaceholder place = ParseRecord(records[d]);
    BuildLinkMenu(nodes.text(d));
    const QString name = QStringView(place.image).toString();
    if (name != Frame11->currentImage) {
        const QString path = imagePath(name);
        if (regularFileExists(path)) {
            anew_.clear();
            std::optional<ShownPage> cached = pages_->request(path, neighbourPages(node, name));
            if (!cached) {
                // Decoded on the worker; the rule is applied when the picture is in place.
                pending_ = PendingPage { name, path, node, d, place, std::nullopt };
                return;
            }
            Frame11->showPicture(std::move(*cached));
            Frame11->currentImage = name;
            placePage(d, place);
            pages_->readAhead(path, neighbourPages(node, name));
            return;
        }
    }
    // The page shown stays; while it is being made anew for the zoom in force, that goes on.
    if (anew_.isEmpty())
        pages_->cancel();
    placePage(d, place);
}

QString TForm1::imagePath(const QString& name) const
{
    return resolveCasePath(session_.folder(), imgFolder + name.left(1) + QLatin1Char('\\') + name);
}

void TForm1::placePage(std::int32_t d, const Tplaceholder& place)
{
    const std::u16string_view title = nodes.text(d);
    if (!title.empty() && title.front() == u'[') {
        Frame11->scrollTo(Frame11->Image1->width(), 0);
    } else if (place.x != 0 && place.y != 0) {
        // In the picture as shown: scaled, turned, in logical pixels.
        const QPoint spot = Frame11->shownPixelOf(QPoint(place.x, place.y));
        Frame11->scrollTo(spot.x() - Frame11->width() / 2, spot.y() - Frame11->height() / 4);
    }
}

void TForm1::renderPageAnew()
{
    if (destroyed_)
        return;
    pages_->setRendition(Frame11->rendition());
    const int node = selectedNode();
    if (pending_) {
        pages_->request(pending_->path, neighbourPages(pending_->node, pending_->name));
        return;
    }
    if (Frame11->currentImage.isEmpty())
        return;
    const QString path = imagePath(Frame11->currentImage);
    const QStringList neighbours = node >= 0 ? neighbourPages(node, Frame11->currentImage) : QStringList();
    if (std::optional<ShownPage> cached = pages_->request(path, neighbours)) {
        Frame11->replacePicture(std::move(*cached));
        pages_->readAhead(path, neighbours);
    } else {
        anew_ = path;
    }
}

void TForm1::pageArrived(const QString& path, const ShownPage& picture)
{
    if (destroyed_)
        return;
    if (!pending_ && path == std::exchange(anew_, QString())) {
        Frame11->replacePicture(picture);
        const int node = selectedNode();
        pages_->readAhead(path, node >= 0 ? neighbourPages(node, Frame11->currentImage) : QStringList());
        return;
    }
    if (!pending_ || pending_->path != path)
        return;
    const PendingPage page = std::move(*pending_);
    pending_.reset();
    Frame11->showPicture(picture);
    Frame11->currentImage = page.name;
    placePage(page.d, page.place);
    if (page.scroll)
        Frame11->scrollTo(page.scroll->x(), page.scroll->y());
    pages_->readAhead(path, neighbourPages(page.node, page.name));
}

void TForm1::pageFailed(const QString& path, const QString& message)
{
    if (destroyed_)
        return;
    if (!pending_ && path == std::exchange(anew_, QString()))
        return; // the page stays as it was shown
    if (!pending_ || pending_->path != path)
        return;
    pending_.reset();
    throw Error(message);
}

QStringList TForm1::neighbourPages(int node, const QString& shownName) const
{
    // The nearest note on another page in each direction; a long run of notes on one page is
    // walked only so far, as a step that far is no step.
    constexpr int kSearch = 4096;
    auto pageAt = [&](int i) -> QString {
        const std::int32_t d = nodes.data(i);
        if (d == -1)
            return {};
        const QString name = QStringView(ParseRecord(records[d]).image).toString();
        if (name.isEmpty() || name == shownName)
            return {};
        const QString path = imagePath(name);
        return regularFileExists(path) ? path : QString();
    };
    QStringList neighbours;
    for (const int step : { 1, -1 }) {
        for (int i = node + step, n = 0; i >= 0 && i < nodes.count() && n < kSearch; i += step, ++n) {
            const QString path = pageAt(i);
            if (!path.isEmpty()) {
                neighbours << path;
                break;
            }
        }
    }
    return neighbours;
}

void TForm1::BuildLinkMenu(std::u16string_view text)
{
    PopupMenu1->clear();
    QAction* openpdf1 = PopupMenu1->addAction(tr("View PDF"));
    openpdf1->setObjectName(QStringLiteral("openpdf1"));
    connect(openpdf1, &QAction::triggered, this, [this] { runHandler([&] { openpdf1Click(); }); });
    for (const CanonReference& ref : ScanReferences(text)) {
        const QString letter(QChar(ref.columnLetter()));
        const std::int32_t tag = ref.tag();
        QAction* searchService = PopupMenu1->addAction(
            QStringLiteral("Ardexon ") + QStringLiteral("連接 Ardexon T1509,Pg:%1%2").arg(ref.page).arg(letter));
        searchService->setObjectName(QStringLiteral("Ardexon1"));
        searchService->setData(tag);
        connect(searchService, &QAction::triggered, this, [this, tag] { runHandler([&] { Ardexon1Click(tag); }); });
        QAction* helpEdition = PopupMenu1->addAction(
            QStringLiteral("Zelph ") + QStringLiteral("連接 ZELPH T1509,Pg:25-%1%2").arg(ref.page).arg(letter));
        helpEdition->setObjectName(QStringLiteral("Zelph1"));
        helpEdition->setData(tag);
        connect(helpEdition, &QAction::triggered, this, [this, tag] { runHandler([&] { Zelph1Click(tag); }); });
    }
}

void TForm1::TntEdit1Change()
{
    const QString s = TntEdit1->text();
    std::vector<std::int32_t> hits;
    if (!s.isEmpty()) {
        const std::u16string_view needle = toView(s);
        const int n = nodes.count();
        for (int i = 0; i < n; ++i)
            if (unitscan::contains(nodes.text(i), needle))
                hits.push_back(i);
    }
    matchModel_->setNodeMatches(std::move(hits));
}

void TForm1::listjpgClick()
{
    QStringList names;
    std::vector<std::int32_t> entries;
    std::u16string prev;
    for (int i = 0; i < records.size(); ++i) {
        Tplaceholder place = ParseRecord(records[i]);
        if (place.image != prev && !place.image.empty()) {
            names.push_back(QStringView(place.image).toString());
            entries.push_back(i);
        }
        prev = std::move(place.image);
    }
    matchModel_->setEntries(std::move(names), std::move(entries));
    if (sortPic)
        matchModel_->setSorted(true);
}

void TForm1::lbMatchClick()
{
    const QModelIndex entry = lbMatch->currentIndex();
    if (!entry.isValid())
        return;
    const int node = matchModel_->nodeAt(entry.row());
    selectNode(node);
    tv->scrollTo(outlineModel_->indexOfNode(node), QAbstractItemView::PositionAtTop);
    tv->repaint();
    ShowNote();
}

void TForm1::MarkPosition(int X, int Y)
{
    if (!isAdmin || destroyed_)
        return;
    const int node = selectedNode();
    if (node < 0)
        return;
    const std::int32_t d = nodes.data(node);
    if (d == -1)
        return;
    Tplaceholder place;
    place.image = Frame11->currentImage.toStdU16String();
    place.x = X;
    place.y = Y;
    chrome_->mark(d, FormatRecord(place));
    const int next = nodes.next(node);
    if (next >= 0) {
        selectNode(next);
        tv->scrollTo(outlineModel_->indexOfNode(next));
        ShowNote();
    }
}

void TForm1::Button1Click(int tag)
{
    carryOut(volumeCommand(tag));
}

void TForm1::Button11Click()
{
    carryOut(readmeCommand());
}

void TForm1::openpdf1Click()
{
    const int node = selectedNode();
    if (node < 0 || nodes.data(node) == -1)
        return;
    const Tplaceholder place = ParseRecord(records[nodes.data(node)]);
    carryOut(pagePdfCommand(QStringView(place.image).toString()));
}

void TForm1::Ardexon1Click(std::int32_t tag)
{
    carryOut(searchServiceCommand(serviceAddress, tag));
}

void TForm1::Zelph1Click(std::int32_t tag)
{
    carryOut(helpTopicCommand(chmFile, tag));
}

void TForm1::carryOut(const DocumentCommand& command)
{
    if (command.kind == DocumentCommand::Kind::HelpTopic && citations_) {
        citations_->gather();
        HelpWindow* help = HelpWindow::shared();
        help->setCitingNotesSource(citations_);
        connect(help, &HelpWindow::citingNoteChosen, this, &TForm1::showCitingNote, Qt::UniqueConnection);
    }
    openDocument(command, session_.folder());
}

void TForm1::showCitingNote(int node)
{
    if (destroyed_ || node < 0 || node >= nodes.count())
        return;
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    selectNode(node);
    tv->scrollTo(outlineModel_->indexOfNode(node));
    runHandler([&] { tvClick(); });
}

void TForm1::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted())
        FormDestroy();
}

void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A big outline's rows come after the first paint (eventFilter); the note is resumed then, so
    // the window is not held back for them.
    if (resumeDue_ && !outlineModel_->holdsRowsBack())
        runHandler([&] { resumeWhereLeft(); });
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tv->viewport() && event->type() == QEvent::Paint && outlineModel_->holdsRowsBack()) {
        QMetaObject::invokeMethod(outlineModel_, &OutlineModel::fetchAllRows, Qt::QueuedConnection);
        if (resumeDue_)
            QMetaObject::invokeMethod(
                this, [this] { runHandler([&] { resumeWhereLeft(); }); }, Qt::QueuedConnection);
    }
    // A right click opens the link menu of the note shown last and leaves the selection alone.
    if (watched == tv->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            PopupMenu1->popup(mouse->globalPosition().toPoint());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
