// SPDX-License-Identifier: GPL-3.0-or-later
// The metafile child: the same picture as in process, and whatever happens to the drawing
// process (a crash, a kill, a limit, a hang, a stop) comes back as a message, or for a stop as
// a null image.
#include "metafilebytes.h"

#include "metafilehelper/emf.h"
#include "metafilehelper/wmf.h"
#include "pictures/metafileclient.h"
#include "pictures/picturefile.h"
#include "platform/error.h"
#include "support/confinementprobe.h"

#include <QFile>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace vorundel;
using namespace vorundel::test;

namespace {

QString wmfPage(const TempFolder& folder)
{
    return folder.write(
        "page.wmf", wmfWithRectangle(true, { 1440, 720 }, QRect(QPoint(360, 180), QPoint(1080, 540)), blue));
}

// A page that takes a while to draw (tens of thousands of rectangles), so that a signal sent when
// its process starts finds it still drawing.
QString slowWmfPage(const TempFolder& folder)
{
    LittleEndianBytes records;
    wmfRecord(records, 0x020C, { 720, 1440 }); // SETWINDOWEXT
    const quint32 ref = colorRef(blue);
    wmfRecord(records, 0x02FC, { 0, quint16(ref & 0xffff), quint16(ref >> 16), 0 }); // CREATEBRUSHINDIRECT
    for (int i = 0; i < 60000; ++i) {
        const quint16 x = quint16(360 + i % 300), y = quint16(180 + i % 150);
        wmfRecord(records, 0x041B, { quint16(y + 300), quint16(x + 600), y, x }); // RECTANGLE
    }
    return folder.write("slow.wmf", wmfPlaceable({ 1440, 720 }, 1440, 1, records.data()));
}

// An EMF page of text in two fonts.
QString textPage(const TempFolder& folder, const char* name, const QString& face, const QString& other, bool italic)
{
    LittleEndianBytes records;
    records.bytes(emfText(1, face, 40, 400, false, { 20, 60 }, QStringLiteral("Quartz 1509")));
    records.bytes(emfText(2, other, 30, 700, italic, { 20, 140 }, QStringLiteral("glyph ÀΩ")));
    return folder.write(name, emfFile(QRect(0, 0, 399, 199), QRect(0, 0, 10583, 5292), records.data(), 3));
}

// Two such pages with no font in common.
std::pair<QString, QString> textPages(const TempFolder& folder)
{
    return { textPage(folder, "first.emf", QStringLiteral("Arial"), QStringLiteral("Times New Roman"), true),
        textPage(folder, "other.emf", QStringLiteral("Courier New"), QStringLiteral("DejaVu Sans"), false) };
}

// The message a load gives; "(cancelled)" for the null image of a stopped one.
std::string messageOf(const std::function<QImage()>& load)
{
    try {
        return load().isNull() ? "(cancelled)" : "(loaded)";
    } catch (const Error& e) {
        return e.message().toStdString();
    }
}

// The process a picture is drawn in is a fork of the serving helper: its parent.
pid_t parentOf(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("PPid:", 0) == 0)
            return pid_t(std::stoi(line.substr(5)));
    return -1;
}

// Ended: a zombie (its descriptors are closed by then) or gone.
bool hasEnded(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("State:", 0) == 0)
            return line.find('Z') != std::string::npos;
    return true;
}

} // namespace

TEST(PictureChild, DrawsWhatTheDecoderDrawsInProcess)
{
    TempFolder folder;
    const QString wmf = wmfPage(folder);
    const QString emf = folder.write("page.emf",
        emfWithRectangle(QRect(0, 0, 100, 50), QRect(0, 0, 2647, 1324), QRect(QPoint(25, 12), QPoint(75, 37)), blue));
    EXPECT_EQ(decodeMetafileInChild(MetafileKind::wmf, wmf), decodeWmf(readPictureFile(wmf), wmf));
    EXPECT_EQ(decodeMetafileInChild(MetafileKind::emf, emf), decodeEmf(readPictureFile(emf), emf));
}

// Each picture's process makes its pixels ahead at the size of the picture two before it (the one
// the reader had when the process was forked): pages that grow, shrink or stay the same are each
// drawn whole, with nothing of another page's size in them.
TEST(PictureChild, PagesOfChangingSizesAreEachDrawnWhole)
{
    TempFolder folder;
    const QSize small(720, 360), large(2880, 2160); // twips: 48 × 24 and 192 × 144 pixels
    const QSize sizes[] = { small, large, small, small, large, large, large };
    int i = 0;
    for (const QSize box : sizes) {
        const QString path = folder.write(QStringLiteral("page%1.wmf").arg(i++),
            wmfWithRectangle(true, box,
                QRect(QPoint(box.width() / 4, box.height() / 4), QPoint(box.width() * 3 / 4, box.height() * 3 / 4)),
                blue));
        const QImage child = decodeMetafileInChild(MetafileKind::wmf, path);
        EXPECT_EQ(child, decodeWmf(readPictureFile(path), path)) << "page " << i - 1;
        EXPECT_EQ(child.size(), box / 15) << "page " << i - 1;
    }
}

struct FateCase {
    const char* name;
    int signal; // sent to the drawing process as soon as it runs
    std::chrono::milliseconds timeout;
    const char* reason;
};

class PictureChildFate : public testing::TestWithParam<FateCase> { };

TEST_P(PictureChildFate, IsTheMessageAndTheNextPictureStillLoads)
{
    const FateCase& c = GetParam();
    TempFolder folder;
    const QString path = slowWmfPage(folder);
    MetafileChildOptions options;
    options.cpuSeconds = 7;
    options.timeout = c.timeout;
    pid_t drawing = -1;
    options.started = [&](pid_t pid) {
        drawing = pid;
        ::kill(pid, c.signal);
    };
    EXPECT_EQ(messageOf([&] { return decodeMetafileInChild(MetafileKind::wmf, path, {}, options); }),
        cannotLoad(path) + c.reason);
    ASSERT_GT(drawing, 0);
    EXPECT_NE(::kill(drawing, 0), 0) << "the drawing process is still there";
    const QImage next = decodeMetafileInChild(MetafileKind::wmf, wmfPage(folder));
    EXPECT_EQ(QColor(next.pixel(48, 24)), blue);
}

using namespace std::chrono_literals;
INSTANTIATE_TEST_SUITE_P(Fates, PictureChildFate,
    // An abort, as a library's failed assertion gives (AddressSanitizer would catch a SIGSEGV
    // itself and exit instead).
    testing::Values(FateCase { "crash", SIGABRT, 30s, "the metafile decoder crashed (SIGABRT)" },
        FateCase { "killed", SIGKILL, 30s, "the metafile decoder crashed (SIGKILL)" },
        FateCase { "cpu_limit", SIGXCPU, 30s, "drawing the metafile took more than 7 s of processor time" },
        // A stopped process never finishes: the wall clock ends it.
        FateCase { "hangs", SIGSTOP, 300ms, "drawing the metafile took longer than 0.3 s" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PictureChild, StopKillsTheDrawingAndCancels)
{
    TempFolder folder;
    const QString path = slowWmfPage(folder);
    std::stop_source stop;
    MetafileChildOptions options;
    pid_t drawing = -1;
    options.started = [&](pid_t pid) {
        drawing = pid;
        ::kill(pid, SIGSTOP); // as if it were busy
        stop.request_stop();
    };
    EXPECT_EQ(messageOf([&] { return decodeMetafileInChild(MetafileKind::wmf, path, stop.get_token(), options); }),
        "(cancelled)");
    ASSERT_GT(drawing, 0);
    EXPECT_NE(::kill(drawing, 0), 0) << "the drawing process is still there";
    // Asked to stop before it starts, it does not start at all.
    std::stop_source stopped;
    stopped.request_stop();
    bool started = false;
    options.started = [&](pid_t) { started = true; };
    EXPECT_EQ(messageOf([&] { return decodeMetafileInChild(MetafileKind::wmf, path, stopped.get_token(), options); }),
        "(cancelled)");
    EXPECT_FALSE(started);
}

TEST(PictureChild, ServingHelperThatDiesIsStartedAgain)
{
    TempFolder folder;
    const QString path = slowWmfPage(folder);
    MetafileChildOptions options;
    options.started = [](pid_t pid) {
        const pid_t helper = parentOf(pid);
        ASSERT_GT(helper, 1);
        ::kill(helper, SIGKILL);
        ::kill(pid, SIGKILL);
    };
    const std::string message = messageOf([&] { return decodeMetafileInChild(MetafileKind::wmf, path, {}, options); });
    EXPECT_NE(message, "(loaded)");
    EXPECT_EQ(message.rfind(cannotLoad(path), 0), 0u) << message;
    const QImage next = decodeMetafileInChild(MetafileKind::wmf, wmfPage(folder));
    EXPECT_EQ(QColor(next.pixel(48, 24)), blue);
}

// The pixels come back in a descriptor the drawing process chose: only a sealed memfd is taken,
// since any other could still be changed, or cut short under the reader's mapping.
TEST(PictureChild, TakesOnlyPixelsThatCanChangeNoMore)
{
    TempFolder folder;
    const QString path = wmfPage(folder);
    const struct {
        const char* helper;
        const char* outcome;
    } cases[] = {
        { "fake-sealed", "(loaded)" },
        { "fake-unsealed", "the metafile decoder sent a damaged picture" },
        { "fake-file", "the metafile decoder sent a damaged picture" },
    };
    for (const auto& c : cases) {
        MetafileChildOptions options;
        options.helper = folder.path(QString::fromLatin1(c.helper));
        ASSERT_EQ(
            ::symlink(VORUNDEL_BUILD_DIR "/fakemetafilehelper", QFile::encodeName(options.helper).constData()), 0);
        const std::string expected = std::strcmp(c.outcome, "(loaded)") == 0 ? c.outcome : cannotLoad(path) + c.outcome;
        EXPECT_EQ(messageOf([&] { return decodeMetafileInChild(MetafileKind::wmf, path, {}, options); }), expected)
            << c.helper;
    }
}

TEST(PictureChild, MissingHelperIsAMessage)
{
    TempFolder folder;
    const QString path = wmfPage(folder);
    MetafileChildOptions options;
    options.helper = folder.path("no-such-helper");
    EXPECT_EQ(messageOf([&] { return decodeMetafileInChild(MetafileKind::wmf, path, {}, options); }),
        cannotLoad(path) + "the metafile decoder " + options.helper.toStdString()
            + " cannot be started: " + systemErrorText(ENOENT).toStdString());
}

TEST(PictureChild, HelperIsFoundBesideTheExecutable)
{
    EXPECT_EQ(metafileHelperPath(), QStringLiteral(VORUNDEL_BUILD_DIR "/vorundel-metafile"));
}

// The process that draws the next page has drawn this page's fonts ahead (given the time to):
// only its caches differ, so a page in other fonts, and the same page again, come out as in
// process.
TEST(PictureChild, PagesAfterOneWhoseFontsWereDrawnAheadAreTheSame)
{
    TempFolder folder;
    const auto [first, other] = textPages(folder);
    for (const QString& page : { first, other, first, first }) {
        const QImage child = decodeMetafileInChild(MetafileKind::emf, page);
        EXPECT_EQ(child, decodeEmf(readPictureFile(page), page)) << page.toStdString();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
}

// A spare that dies while it draws runs ahead is replaced as any spare that dies: the next page
// costs a fork, and shows.
TEST(PictureChild, SpareThatCrashesWhileDrawingAheadCostsTheNextPageNothingButTime)
{
    TempFolder folder;
    const auto [first, other] = textPages(folder);
    MetafileChildOptions options;
    options.helper = folder.path("crashing");
    ASSERT_EQ(
        ::symlink(VORUNDEL_BUILD_DIR "/crashingmetafilehelper", QFile::encodeName(options.helper).constData()), 0);
    const QString marker = options.helper + QStringLiteral(".crashed");
    const QImage firstChild = decodeMetafileInChild(MetafileKind::emf, first, {}, options);
    // The spare writes its process id before it aborts: the next page is asked for once it has
    // died, not while it may still take the request.
    auto spare = [&] {
        QFile file(marker);
        return file.open(QIODevice::ReadOnly) ? pid_t(file.readAll().toInt()) : pid_t(0);
    };
    for (int i = 0; i < 600 && !(spare() > 0 && hasEnded(spare())); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_GT(spare(), 0) << "the spare did not start drawing ahead";
    EXPECT_TRUE(hasEnded(spare())) << "the spare " << spare() << " did not die";
    EXPECT_EQ(firstChild, decodeEmf(readPictureFile(first), first));
    EXPECT_EQ(decodeMetafileInChild(MetafileKind::emf, other, {}, options), decodeEmf(readPictureFile(other), other));
    EXPECT_EQ(decodeMetafileInChild(MetafileKind::emf, first, {}, options), decodeEmf(readPictureFile(first), first));
}

namespace {

// The helper at helper, started through a link of the given name in folder.
QString linkedHelper(const TempFolder& folder, const char* helper, const char* name)
{
    const QString link = folder.path(QString::fromLatin1(name));
    EXPECT_EQ(
        ::symlink((std::string(VORUNDEL_BUILD_DIR "/") + helper).c_str(), QFile::encodeName(link).constData()), 0);
    return link;
}

} // namespace

// The drawing process, once confined, is refused what code inside a metafile library could try
// (see probingmetafilehelper.cpp) and still draws the page; the same probe unconfined finds each
// of them allowed, so the refusals are the confinement's.
TEST(PictureChild, ConfinedDrawingProcessCanReadNoFileConnectNowhereAndStartNothing)
{
    TempFolder folder;
    folder.write("secret", "the user's own file");
    const probe::Listener listener((folder / "socket").string());
    ASSERT_TRUE(listener.listening);
    const QString page = textPages(folder).first;
    const QImage inProcess = decodeEmf(readPictureFile(page), page);
    // A descriptor of the reader's that a careless open left inheritable reaches the helper.
    const int leaked = ::open(QFile::encodeName(folder.path("secret")).constData(), O_RDONLY);
    ASSERT_GE(leaked, 0);

    MetafileChildOptions confined;
    confined.helper = linkedHelper(folder, "probingmetafilehelper", "probe");
    for (int i = 0; i < 2; ++i) // the first spare and one forked after a picture
        EXPECT_EQ(decodeMetafileInChild(MetafileKind::emf, page, {}, confined), inProcess) << "picture " << i;
    EXPECT_FALSE(QFile::exists(folder.path("written")));

    MetafileChildOptions unconfined;
    unconfined.helper = linkedHelper(folder, "probingmetafilehelper", "probe-unconfined");
    // clang 14 cannot capture a structured binding: it is copied in under a name of its own.
    EXPECT_EQ(messageOf([&, path = page] { return decodeMetafileInChild(MetafileKind::emf, path, {}, unconfined); }),
        "allowed: reading a file, creating a file, connecting a socket, starting a program, holding other descriptors");
    ::close(leaked);
}

// The helper gets the locale and where fonts are (XDG folders made absolute), nothing of the
// user's session.
TEST(PictureChild, HelperIsStartedWithoutTheSession)
{
    TempFolder folder;
    const QString path = wmfPage(folder);
    const std::pair<const char*, const char*> session[] = { { "DISPLAY", ":5" }, { "WAYLAND_DISPLAY", "wayland-5" },
        { "DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/5/bus" }, { "XDG_RUNTIME_DIR", "/run/user/5" },
        { "SSH_AUTH_SOCK", "/tmp/agent" }, { "HOME", "/home/reader" } };
    std::vector<std::pair<const char*, QByteArray>> before;
    for (const char* name : { "DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR",
             "SSH_AUTH_SOCK", "HOME", "XDG_DATA_HOME", "LC_CTYPE" })
        if (qEnvironmentVariableIsSet(name))
            before.emplace_back(name, qgetenv(name));
    for (const auto& [name, value] : session)
        ::setenv(name, value, 1);
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("LC_CTYPE", "C.UTF-8", 1);
    MetafileChildOptions options;
    options.helper = linkedHelper(folder, "vorundel-metafile", "helper");
    std::string environment;
    options.started = [&](pid_t pid) {
        std::ifstream in("/proc/" + std::to_string(parentOf(pid)) + "/environ");
        environment.assign(std::istreambuf_iterator<char>(in), {});
    };
    const QImage image = decodeMetafileInChild(MetafileKind::wmf, path, {}, options);
    for (const auto& [name, value] : session)
        ::unsetenv(name);
    ::unsetenv("LC_CTYPE");
    for (const auto& [name, value] : before)
        qputenv(name, value);
    EXPECT_EQ(QColor(image.pixel(48, 24)), blue);
    std::vector<std::string> names;
    for (std::string::size_type at = 0; at < environment.size(); at = environment.find('\0', at) + 1)
        names.push_back(environment.substr(at, environment.find('=', at) - at));
    for (const auto& [name, value] : session)
        EXPECT_EQ(std::count(names.begin(), names.end(), name), 0) << name;
    EXPECT_EQ(std::count(names.begin(), names.end(), "PATH"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "QT_QPA_PLATFORM"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "LC_CTYPE"), 1) << environment;
    EXPECT_NE(environment.find(std::string("XDG_DATA_HOME=/home/reader/.local/share") + '\0'), std::string::npos);
}
