// SPDX-License-Identifier: GPL-3.0-or-later
// The page view of the help window: topics of one archive, their history with scroll places, zoom.
#include "help/helpbrowser.h"

#include "helpcore/chmarchive.h"
#include "helpcore/topiclink.h"
#include "platform/launcher.h"

#include <QCoreApplication>
#include <QImage>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QWheelEvent>

namespace vorundel {

namespace {

// Shows the topics of an archive as rich text and keeps its own history of places. A clicked link
// passes through followLink to openTopic, which works out the target, stores the place being left,
// and either scrolls within the page or loads another through display. Going back or forward moves
// places between two stacks by way of go. Zoom and dark mode both end in restyle, which changes
// the loaded document. The current place is the base for relative links and pictures, so it has to
// be set before a page is laid out.
const QString kScheme = QStringLiteral("chm");
const QString kPaneScheme = QStringLiteral("help-pane");

// chm:/a.htm#x and chm:/a.htm#y are one page. An empty first address equals nothing, so with no
// topic shown the target is always loaded.
bool samePage(const QUrl& a, const QUrl& b)
{
    return !a.isEmpty() && a.adjusted(QUrl::RemoveFragment) == b.adjusted(QUrl::RemoveFragment);
}

} // namespace

// The font size and palette are taken here, before any zoom or dark mode, because zoomScale and
// setDark measure from them later.
HelpBrowser::HelpBrowser(QWidget* parent)
    : QTextBrowser(parent)
    , basePointSize_(font().pointSizeF())
    , lightPalette_(palette())
{
    // Links are ours to follow: topics stay in this window, web addresses go to the desktop.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &HelpBrowser::followLink);
}

// "contents" becomes help-pane:contents, and followLink takes the path out again as the pane's
// name.
QUrl HelpBrowser::paneUrl(const QString& pane)
{
    QUrl url;
    url.setScheme(kPaneScheme);
    url.setPath(pane);
    return url;
}

QUrl HelpBrowser::topicUrl(const QString& archivePath)
{
    QUrl url;
    url.setScheme(kScheme);
    // The argument is a plain path, not an encoded link, so a percent sign in a file name is
    // escaped before parsing: "50%.htm" goes in as "50%25.htm". A bare fragment is passed as it
    // is.
    const std::optional<TopicLink> link = parseTopicLink(archivePath.startsWith(QLatin1Char('#'))
            ? archivePath
            : QString(archivePath).replace(QLatin1Char('%'), QLatin1String("%25")));
    url.setPath(link && !link->path.isEmpty() ? link->path : QStringLiteral("/"), QUrl::DecodedMode);
    if (link && !link->fragment.isEmpty())
        url.setFragment(link->fragment, QUrl::DecodedMode);
    return url;
}

// The text on screen stays until a topic or message replaces it. Clearing the current place
// matters: otherwise a topic with the same path in the new archive would pass for the page already
// shown and not be loaded.
void HelpBrowser::setArchive(const ChmArchive* archive)
{
    archive_ = archive;
    current_ = {};
    back_.clear();
    forward_.clear();
    announceHistory();
}

HelpBrowser::Place HelpBrowser::here() const
{
    // The scroll value is read from the bar at this moment; the one in current_ is not updated as
    // the user scrolls.
    return { current_.url, verticalScrollBar()->value() };
}

void HelpBrowser::openTopic(const QUrl& url)
{
    QUrl target;
    if (url.scheme() == kScheme) {
        target = url;
    } else if (url.isRelative()) {
        // A bare "#a" needs a page to jump in, and there is none yet.
        if (current_.url.isEmpty() && url.path().isEmpty())
            return;
        target = current_.url.isEmpty() ? topicUrl(QStringLiteral("/")).resolved(url) : current_.url.resolved(url);
    } else {
        const std::optional<TopicLink> link = parseTopicLink(url.toString(QUrl::FullyEncoded));
        if (!link)
            return;
        // Only the file name is compared, without its folder or case: with /docs/Guide.chm open, a
        // link naming guide.chm stays here. With no archive the name is empty, so a link that
        // names a file is passed on.
        const QString ours = archive_ ? archive_->filePath() : QString();
        if (!link->chmFile.isEmpty()
            && link->chmFile.compare(ours.mid(ours.lastIndexOf(QLatin1Char('/')) + 1), Qt::CaseInsensitive) != 0) {
            emit otherArchiveRequested(link->chmFile, topicString(link->path, link->fragment));
            return;
        }
        // A link without a path means the page shown now, perhaps at another fragment.
        target = topicUrl(link->path.isEmpty() ? current_.url.path(QUrl::FullyDecoded) : link->path);
        if (!link->fragment.isEmpty())
            target.setFragment(link->fragment, QUrl::DecodedMode);
    }
    // here() reads current_, so the place is stored before current_ changes. Links that returned
    // above leave the history untouched, and a new step drops the places ahead.
    if (!current_.url.isEmpty())
        back_.append(here());
    forward_.clear();
    if (samePage(current_.url, target)) {
        // A jump inside the page, or the page asked for again: the place changes, not the text.
        current_.url = target;
        scrollToPlace(target);
        announceHistory();
        emit topicShown(current_.url);
        return;
    }
    display(target);
}

void HelpBrowser::followLink(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == kPaneScheme) {
        emit paneRequested(url.path());
        return;
    }
    if (scheme == QStringLiteral("http") || scheme == QStringLiteral("https") || scheme == QStringLiteral("mailto")
        || scheme == QStringLiteral("ftp")) {
        openWithDesktop(url.toString(QUrl::FullyEncoded));
        return;
    }
    if (!url.isRelative() && scheme != kScheme && !parseTopicLink(url.toString(QUrl::FullyEncoded)))
        return; // file:, javascript: are no topics of ours
    openTopic(url);
}

void HelpBrowser::showPlain(const QString& message, const QList<WayIn>& ways)
{
    // Inserted with a format of its own: setPlainText would keep the cursor's format, which after a
    // click is the link's, and the message would look and act like that link.
    document()->clear();
    // An empty base address marks the document as a message, which restyle then leaves alone.
    document()->setBaseUrl(QUrl());
    restyled_ = false;
    QTextCursor cursor(document());
    cursor.insertText(message, QTextCharFormat());
    // The ways in, one a line below the message: links, and nothing else is.
    for (qsizetype i = 0; i < ways.size(); ++i) {
        cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        // The first link gets a second new block, which leaves one empty line between the message
        // and the list of links.
        if (i == 0)
            cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        QTextCharFormat link;
        link.setAnchor(true);
        link.setAnchorHref(ways[i].target.toString(QUrl::FullyEncoded));
        link.setForeground(palette().link());
        link.setFontUnderline(true);
        cursor.insertText(ways[i].caption, link);
        cursor.setCharFormat(QTextCharFormat());
    }
    cursor.movePosition(QTextCursor::Start);
    setTextCursor(cursor);
}

// With current_ empty, the next openTopic stores no place, so the message cannot be returned to.
void HelpBrowser::showMessage(const QString& message)
{
    current_ = {};
    back_.clear();
    forward_.clear();
    showPlain(message);
    announceHistory();
}

void HelpBrowser::backward()
{
    if (back_.isEmpty())
        return;
    // With A behind and B shown, B goes onto the forward stack and A is taken off the back one.
    // The push must come first, since go changes current_.
    forward_.append(here());
    go(back_.takeLast(), true);
}

void HelpBrowser::forward()
{
    if (forward_.isEmpty())
        return;
    back_.append(here());
    go(forward_.takeLast(), true);
}

void HelpBrowser::go(const Place& place, bool keepScroll)
{
    if (samePage(current_.url, place.url)) {
        current_.url = place.url;
        announceHistory();
    } else {
        display(place.url);
    }
    // Comes last, because display has just scrolled to the fragment or the top, and the place
    // remembered must win over that.
    if (keepScroll)
        verticalScrollBar()->setValue(place.scroll);
    emit topicShown(current_.url);
}

void HelpBrowser::scrollToPlace(const QUrl& url)
{
    if (url.hasFragment())
        scrollToAnchor(url.fragment(QUrl::FullyDecoded));
    else
        verticalScrollBar()->setValue(0);
}

void HelpBrowser::display(const QUrl& url)
{
    // Set before the page is read, as loadResource resolves relative names against it during
    // setHtml. It is set even if reading fails, so a missing topic is a step in the history like
    // another.
    current_ = { url, 0 };
    const QString path = url.path(QUrl::FullyDecoded);
    const std::optional<QByteArray> bytes = archive_ ? archive_->read(path) : std::nullopt;
    if (!bytes) {
        const QString file = archive_ ? archive_->filePath() : QString();
        // The archive may list a topic whose data cannot be read, which gets a message of its own.
        // mid(1) drops the leading slash.
        showPlain(archive_ && archive_->contains(path)
                ? QCoreApplication::translate("HelpBrowser", "Topic \"%1\" cannot be read: \"%2\" is damaged there.")
                      .arg(path.mid(1), file)
                : QCoreApplication::translate("HelpBrowser", "Topic \"%1\" is not in \"%2\".").arg(path.mid(1), file),
            archive_ && waysIn_ ? waysIn_(path) : QList<WayIn> {});
    } else {
        // Resources are looked up relative to the topic while the page is laid out.
        document()->setBaseUrl(url.adjusted(QUrl::RemoveFragment));
        setHtml(decodeHelpText(*bytes, archive_->languageCharset()));
        // By the time restyle runs the base address must be there, or the page would be taken for
        // a message and keep its unzoomed sizes and light colours.
        document()->setBaseUrl(url.adjusted(QUrl::RemoveFragment));
        restyled_ = false;
        restyle();
        // After restyle, since new text and picture sizes move the anchors.
        scrollToPlace(url);
    }
    announceHistory();
    emit topicShown(current_.url);
}

void HelpBrowser::announceHistory()
{
    emit backwardAvailable(!back_.isEmpty());
    emit forwardAvailable(!forward_.isEmpty());
}

void HelpBrowser::setZoom(int steps)
{
    // A request for 20 becomes 12; if the zoom is already there, nothing happens and no signal is
    // sent.
    steps = qBound(kMinZoom, steps, kMaxZoom);
    if (steps == zoom_)
        return;
    // zoomIn takes a difference: from 2 to 5 it gets 3, and a negative one shrinks. It changes the
    // default font, which zoomScale reads, so it has to run before restyle.
    zoomIn(steps - zoom_);
    zoom_ = steps;
    restyle();
    emit zoomChanged(zoom_);
}

double HelpBrowser::zoomScale() const
{
    // With a default of 10 points, zoom 2 gives 12 points and a scale of 1.2. A font set in pixels
    // reports a point size of -1, and the scale is then 1.
    return basePointSize_ > 0 ? font().pointSizeF() / basePointSize_ : 1.0;
}

void HelpBrowser::setDark(bool dark)
{
    if (dark == dark_)
        return;
    dark_ = dark;
    // Starts from the light palette each time, so switching back restores it exactly. The inactive
    // and disabled groups are changed too, or the page would turn light when the window loses
    // focus.
    QPalette p = lightPalette_;
    if (dark)
        for (const QPalette::ColorRole role : { QPalette::Base, QPalette::Text, QPalette::Link, QPalette::LinkVisited })
            for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled })
                p.setColor(group, role, invertedColour(lightPalette_.color(group, role)));
    setPalette(p);
    restyle();
}

void HelpBrowser::restyle()
{
    // A message is our own text in the palette's colours, a page at its own look needs nothing.
    if (!current_.url.isValid() || document()->baseUrl().isEmpty())
        return;
    const HelpPageLook look { zoomScale(), dark_ };
    // An untouched page at the default look can be skipped. One restyled earlier cannot: going
    // from zoom 3 back to 0 must still run once to restore its sizes, after which restyled_ is
    // false again.
    if (look == HelpPageLook {} && !restyled_)
        return;
    const int scroll = verticalScrollBar()->value();
    applyPageLook(document(), look);
    restyled_ = look != HelpPageLook {};
    verticalScrollBar()->setValue(scroll);
}

void HelpBrowser::wheelEvent(QWheelEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QTextBrowser::wheelEvent(event);
        return;
    }
    // Our own steps, so that the zoom is known and can be remembered.
    wheelRest_ += event->angleDelta().y();
    // A full wheel step is 120. Three events of 50 give 0, 0 and 1 step, leaving 30 for the next
    // event. Division rounds towards zero, so -150 gives -1 and leaves -30.
    const int steps = wheelRest_ / 120;
    wheelRest_ -= steps * 120;
    if (steps != 0)
        setZoom(zoom_ + steps);
    event->accept();
}

QVariant HelpBrowser::loadResource(int type, const QUrl& name)
{
    if (!archive_)
        return {};
    // In chm:/html/a.htm, "../img/b.png" becomes /img/b.png; with no topic shown, names start at
    // the archive's root.
    const QUrl base = current_.url.isEmpty() ? topicUrl(QStringLiteral("/")) : current_.url;
    const QUrl absolute = name.isRelative() ? base.resolved(name) : name;
    QString path;
    if (absolute.scheme() == kScheme) {
        path = absolute.path(QUrl::FullyDecoded);
    } else if (const auto link = parseTopicLink(absolute.toString(QUrl::FullyEncoded)); link && link->chmFile.size()) {
        path = link->path; // a help file's way of naming its own pictures
    }
    if (path.isEmpty())
        return {}; // nothing from the disk or the network: a topic shows only what its archive holds
    const std::optional<QByteArray> bytes = archive_->read(path);
    if (!bytes)
        return {};
    // Pictures are returned decoded, as applyPageLook asks the document for them to learn their
    // size. Text is turned into a string by the archive's character set, and other types stay raw
    // bytes.
    switch (type) {
    case QTextDocument::ImageResource: {
        QImage image;
        if (!image.loadFromData(*bytes))
            return {};
        return image;
    }
    case QTextDocument::HtmlResource:
    case QTextDocument::StyleSheetResource:
    case QTextDocument::MarkdownResource: return decodeHelpText(*bytes, archive_->languageCharset());
    default: return *bytes;
    }
}

} // namespace vorundel
