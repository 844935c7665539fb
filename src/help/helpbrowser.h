// SPDX-License-Identifier: GPL-3.0-or-later
// The page view of the help window: topics of one archive, their history with scroll places, zoom.
#pragma once
#include <QList>
#include <QTextBrowser>
#include <QUrl>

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
    void showPlain(const QString& message);
    void announceHistory();

    const ChmArchive* archive_ = nullptr;
    Place current_;
    QList<Place> back_;
    QList<Place> forward_;
    int zoom_ = 0;
    int wheelRest_ = 0; // of a high-resolution wheel, the part below one step
};

} // namespace vorundel
