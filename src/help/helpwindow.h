// The help window: topics of a CHM file shown in our own browser, standing in for the Windows help viewer.
#pragma once
#include <QList>
#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

#include <memory>

class QAbstractButton;

namespace vorundel {

class ChmArchive;

// Shows the topics of one archive. Links, pictures and style sheets are read from that archive, never
// from the disk or the network; history is kept here so it never mixes topics of different archives.
class HelpBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit HelpBrowser(QWidget* parent = nullptr);

    void setArchive(const ChmArchive* archive); // not owned; forgets the history
    // Goes to a topic of the archive ("chm:/T250057a.htm", or a path relative to the topic shown).
    void openTopic(const QUrl& url);
    // A clicked link: another topic here, a web address in the desktop's browser.
    void followLink(const QUrl& url);
    void showMessage(const QString& message); // instead of a topic, with no history
    QUrl currentTopic() const { return current_; }

    QVariant loadResource(int type, const QUrl& name) override;

    // "T250057a.htm" or "/T250057a.htm" -> chm:/T250057a.htm
    static QUrl topicUrl(const QString& archivePath);

public slots:
    void backward() override;
    void forward() override;

private:
    QString archivePathOf(const QUrl& url) const;
    void display(const QUrl& url);
    void announceHistory();

    const ChmArchive* archive_ = nullptr;
    QUrl current_;
    QList<QUrl> back_;
    QList<QUrl> forward_;
};

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);
    ~HelpWindow() override;

    // The one window every help link reuses; made on first use.
    static HelpWindow* shared();

    // "hh F::/T": shows topic T of the CHM file at chmPath (absolute), reopening the file when it
    // differs from the one shown. A missing file or topic is reported in the window itself.
    void showTopic(const QString& chmPath, const QString& topic);

    HelpBrowser* browser() const { return browser_; }

private:
    std::unique_ptr<ChmArchive> archive_;
    HelpBrowser* browser_;
    QAbstractButton* back_;
    QAbstractButton* forward_;
};

} // namespace vorundel
