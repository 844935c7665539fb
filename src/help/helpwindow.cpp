#include "help/helpwindow.h"

#include "platform/launcher.h"
#include "help/chmarchive.h"
#include "platform/nativepath.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QPointer>
#include <QStyle>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

namespace vorundel {

namespace {

    const QString kScheme = QStringLiteral("chm");

    bool samePage(const QUrl& a, const QUrl& b)
    {
        return a.adjusted(QUrl::RemoveFragment) == b.adjusted(QUrl::RemoveFragment);
    }

} // namespace

HelpBrowser::HelpBrowser(QWidget* parent)
    : QTextBrowser(parent)
{
    // Links are ours to follow: topics stay in this window, web addresses go to the desktop.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &HelpBrowser::followLink);
}

QUrl HelpBrowser::topicUrl(const QString& archivePath)
{
    QUrl url;
    url.setScheme(kScheme);
    const QString path = nativePath(archivePath);
    url.setPath(path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path, QUrl::DecodedMode);
    return url;
}

void HelpBrowser::setArchive(const ChmArchive* archive)
{
    archive_ = archive;
    current_.clear();
    back_.clear();
    forward_.clear();
    announceHistory();
}

QString HelpBrowser::archivePathOf(const QUrl& url) const
{
    const QUrl base = current_.isEmpty() ? topicUrl(QStringLiteral("/")) : current_;
    const QUrl absolute = url.isRelative() ? base.resolved(url) : url;
    if (absolute.scheme() == kScheme)
        return absolute.path(QUrl::FullyDecoded);
    // Help files link to themselves as "ms-its:file.chm::/topic.htm" or "mk:@MSITStore:file.chm::/topic.htm".
    const QString scheme = absolute.scheme().toLower();
    if (scheme != QStringLiteral("ms-its") && scheme != QStringLiteral("mk"))
        return {};
    const QString text = absolute.toString(QUrl::RemoveFragment | QUrl::FullyEncoded);
    const qsizetype split = text.indexOf(QStringLiteral("::"));
    if (split < 0)
        return {};
    return topicUrl(QUrl::fromPercentEncoding(text.mid(split + 2).toUtf8())).path(QUrl::FullyDecoded);
}

void HelpBrowser::openTopic(const QUrl& url)
{
    const QString path = archivePathOf(url);
    if (path.isEmpty())
        return;
    QUrl target = topicUrl(path);
    const QUrl absolute = url.isRelative() && !current_.isEmpty() ? current_.resolved(url) : url;
    if (absolute.hasFragment())
        target.setFragment(absolute.fragment(QUrl::FullyDecoded), QUrl::DecodedMode);
    if (!current_.isEmpty() && samePage(current_, target)) {
        current_ = target;
        if (target.hasFragment())
            scrollToAnchor(target.fragment());
        return;
    }
    if (!current_.isEmpty())
        back_.append(current_);
    forward_.clear();
    display(target);
}

void HelpBrowser::followLink(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QStringLiteral("http") || scheme == QStringLiteral("https")
        || scheme == QStringLiteral("mailto") || scheme == QStringLiteral("ftp")) {
        openWithDesktop(url.toString(QUrl::FullyEncoded));
        return;
    }
    // Anything else (file:, javascript:) is no topic of ours and is not opened.
    openTopic(url);
}

void HelpBrowser::showMessage(const QString& message)
{
    current_.clear();
    back_.clear();
    forward_.clear();
    setPlainText(message);
    announceHistory();
}

void HelpBrowser::backward()
{
    if (back_.isEmpty())
        return;
    forward_.append(current_);
    display(back_.takeLast());
}

void HelpBrowser::forward()
{
    if (forward_.isEmpty())
        return;
    back_.append(current_);
    display(forward_.takeLast());
}

void HelpBrowser::display(const QUrl& url)
{
    current_ = url;
    const QString path = url.path(QUrl::FullyDecoded);
    const std::optional<QByteArray> bytes = archive_ ? archive_->read(path) : std::nullopt;
    if (!bytes) {
        setPlainText(QStringLiteral("Topic \"%1\" is not in \"%2\".")
                         .arg(path.mid(1), archive_ ? archive_->filePath() : QString()));
    } else {
        // Resources are looked up relative to the topic while the page is laid out.
        document()->setBaseUrl(url.adjusted(QUrl::RemoveFragment));
        setHtml(decodeHelpText(*bytes, archive_->languageCharset()));
        document()->setBaseUrl(url.adjusted(QUrl::RemoveFragment));
        if (url.hasFragment())
            scrollToAnchor(url.fragment(QUrl::FullyDecoded));
    }
    announceHistory();
}

void HelpBrowser::announceHistory()
{
    emit backwardAvailable(!back_.isEmpty());
    emit forwardAvailable(!forward_.isEmpty());
}

QVariant HelpBrowser::loadResource(int type, const QUrl& name)
{
    const QString path = archive_ ? archivePathOf(name) : QString();
    if (path.isEmpty())
        return {}; // nothing from the disk or the network: a topic shows only what its archive holds
    const std::optional<QByteArray> bytes = archive_->read(path);
    if (!bytes)
        return {};
    switch (type) {
    case QTextDocument::ImageResource: {
        QImage image;
        if (!image.loadFromData(*bytes))
            return {};
        return image;
    }
    case QTextDocument::HtmlResource:
    case QTextDocument::StyleSheetResource:
    case QTextDocument::MarkdownResource:
        return decodeHelpText(*bytes, archive_->languageCharset());
    default:
        return *bytes;
    }
}

HelpWindow::HelpWindow(QWidget* parent)
    : QWidget(parent, Qt::Window)
    , browser_(new HelpBrowser(this))
{
    setObjectName(QStringLiteral("helpWindow"));
    browser_->setObjectName(QStringLiteral("helpBrowser"));

    auto* back = new QToolButton(this);
    back->setObjectName(QStringLiteral("helpBack"));
    back->setText(QStringLiteral("Back"));
    back->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    back->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto* forward = new QToolButton(this);
    forward->setObjectName(QStringLiteral("helpForward"));
    forward->setText(QStringLiteral("Forward"));
    forward->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    forward->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    back_ = back;
    forward_ = forward;
    back_->setEnabled(false);
    forward_->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(back_);
    buttons->addWidget(forward_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(browser_);

    connect(back_, &QAbstractButton::clicked, browser_, &HelpBrowser::backward);
    connect(forward_, &QAbstractButton::clicked, browser_, &HelpBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QWidget::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QWidget::setEnabled);
    resize(800, 600);
}

HelpWindow::~HelpWindow()
{
    browser_->setArchive(nullptr); // the browser must not outlive its view of the archive
}

HelpWindow* HelpWindow::shared()
{
    static QPointer<HelpWindow> window;
    if (!window)
        window = new HelpWindow;
    return window;
}

void HelpWindow::showTopic(const QString& chmPath, const QString& topic)
{
    if (!archive_ || !archive_->isOpen() || archive_->filePath() != chmPath) {
        browser_->setArchive(nullptr);
        archive_ = std::make_unique<ChmArchive>(chmPath);
        browser_->setArchive(archive_->isOpen() ? archive_.get() : nullptr);
        const QString title = archive_->title();
        setWindowTitle(title.isEmpty() ? QFileInfo(chmPath).fileName() : title);
    }
    if (!archive_->isOpen())
        browser_->showMessage(QStringLiteral("Cannot open help file \"%1\".").arg(chmPath));
    else
        browser_->openTopic(HelpBrowser::topicUrl(topic.isEmpty() ? archive_->defaultTopic() : topic));
    show();
    raise();
    activateWindow();
}

} // namespace vorundel
