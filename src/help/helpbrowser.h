// SPDX-License-Identifier: GPL-3.0-or-later
// The page view of the help window: topics of one archive, their history with scroll places, zoom.
#pragma once
#include "help/helppagelook.h"

#include <QList>
#include <QPalette>
#include <QTextBrowser>
#include <QUrl>

#include <functional>

namespace vorundel {

class ChmArchive;

// Shows the topics of one archive. Links, pictures and style sheets are read from that archive, never
// from the disk or the network; history is kept here so it never mixes topics of different archives.
class HelpBrowser : public QTextBrowser {
    Q_OBJECT
public:
    static constexpr int kMinZoom = -6;
    static constexpr int kMaxZoom = 12;

    explicit HelpBrowser(QWidget* parent = nullptr);

    // A link offered under the message for a topic that is not there or cannot be read: a topic
    // (chm:/x.htm) or a pane of the window (paneUrl).
    struct WayIn {
        QString caption;
        QUrl target;
    };
    // Asked when such a message is shown, with the topic's path ("/x.htm").
    using WaysIn = std::function<QList<WayIn>(const QString& topicPath)>;
    void setWaysIn(WaysIn ways) { waysIn_ = std::move(ways); }
    // "contents" -> the link that asks for the window's contents pane (paneRequested).
    static QUrl paneUrl(const QString& pane);

    void setArchive(const ChmArchive* archive); // not owned; forgets the history
    // Goes to a topic of the archive ("chm:/T250057a.htm#a", or a path relative to the topic shown).
    // The topic already shown is scrolled to the place again, as a step in the history.
    void openTopic(const QUrl& url);
    // A clicked link: another topic here, a topic of another CHM file (otherArchiveRequested), a web
    // address in the desktop's browser; anything else is not opened.
    void followLink(const QUrl& url);
    void showMessage(const QString& message); // instead of a topic, with no history
    QUrl currentTopic() const { return current_.url; }

    int zoom() const { return zoom_; } // steps from the default size, 0 = default
    void setZoom(int steps);
    // Text in pixels and points, and pictures, follow the zoom as the default text does.
    double zoomScale() const;
    bool isDark() const { return dark_; }
    void setDark(bool dark); // light text on a dark page, the page's colours inverted

    QVariant loadResource(int type, const QUrl& name) override;

    // "T250057a.htm", "/T250057a.htm" or "T250057a.htm#a" -> chm:/T250057a.htm(#a)
    static QUrl topicUrl(const QString& archivePath);

public slots:
    void backward() override;
    void forward() override;

signals:
    void topicShown(const QUrl& topic); // after every change of topic or place, history included
    void otherArchiveRequested(const QString& chmFileName, const QString& topic);
    void zoomChanged(int steps);
    void paneRequested(const QString& pane);

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    struct Place {
        QUrl url;
        int scroll = 0;
    };

    Place here() const;
    void go(const Place& place, bool keepScroll);
    void display(const QUrl& url);
    void scrollToPlace(const QUrl& url);
    void showPlain(const QString& message, const QList<WayIn>& ways = {});
    void restyle(); // the page after a change of zoom or colours
    void announceHistory();

    const ChmArchive* archive_ = nullptr;
    Place current_;
    QList<Place> back_;
    QList<Place> forward_;
    int zoom_ = 0;
    int wheelRest_ = 0; // of a high-resolution wheel, the part below one step
    double basePointSize_; // the default text's size at zoom 0
    bool dark_ = false;
    bool restyled_ = false; // the page shown differs from its own look
    QPalette lightPalette_;
    WaysIn waysIn_;
};

} // namespace vorundel
