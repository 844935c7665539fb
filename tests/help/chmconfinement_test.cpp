// SPDX-License-Identifier: GPL-3.0-or-later
// vorundel-chm can read no file but its archive while chmlib opens it, and once it is open can
// read no file, connect nowhere and start nothing; it sees nothing of the user's session, still
// reads topics, and ends with the reader that started it. The helper under test is probingchmhelper.cpp.
#include "helpcore/chmarchive.h"
#include "support/confinementprobe.h"
#include "support/tempfolder.h"

#include "helpbook.h"

#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

using vorundel::ChmArchive;
using vorundel::test::TempFolder;

namespace {

const QString kProbe = QStringLiteral(VORUNDEL_BUILD_DIR "/probingchmhelper");

// The variables of a desktop session, set in this process for the test's length.
class SessionEnvironment {
public:
    SessionEnvironment()
    {
        const std::pair<const char*, const char*> session[] = { { "HOME", "/home/reader" }, { "DISPLAY", ":5" },
            { "DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/5/bus" }, { "XDG_RUNTIME_DIR", "/run/user/5" },
            { "XDG_CONFIG_HOME", "/home/reader/.config" }, { "SSH_AUTH_SOCK", "/tmp/agent" } };
        for (const auto& [name, value] : session) {
            saved_.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
            qputenv(name, value);
        }
    }
    ~SessionEnvironment()
    {
        for (const auto& [name, value] : saved_)
            value ? (void)qputenv(name, *value) : (void)qunsetenv(name);
    }

private:
    std::vector<std::pair<const char*, std::optional<QByteArray>>> saved_;
};

// One field of /proc/PID/stat after the command's name: 0 is the state.
std::string statField(pid_t pid, int field)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), {});
    const auto paren = stat.rfind(')');
    if (paren == std::string::npos)
        return {};
    std::istringstream rest(stat.substr(paren + 2));
    std::string value;
    for (int i = 0; i <= field && rest >> value; ++i) { }
    return value;
}

// The first child of parent found in /proc, or -1.
pid_t childOf(pid_t parent)
{
    DIR* proc = ::opendir("/proc");
    pid_t found = -1;
    while (dirent* entry = proc ? ::readdir(proc) : nullptr) {
        const pid_t pid = pid_t(std::atol(entry->d_name));
        if (pid > 0 && statField(pid, 1) == std::to_string(parent)) {
            found = pid;
            break;
        }
    }
    if (proc)
        ::closedir(proc);
    return found;
}

// The probe, started through a link of the given name in folder: it probes that folder.
QString linkedProbe(const TempFolder& folder, const char* name)
{
    const QString link = folder.path(QString::fromLatin1(name));
    EXPECT_TRUE(QFile::link(kProbe, link));
    return link;
}

// What the probe said, readably; the helper ended instead when exec'ing a program was allowed.
std::string said(const std::optional<QByteArray>& answer)
{
    return answer ? answer->toStdString() : std::string("(no answer: the helper ended)");
}

// Polls until condition holds or seconds pass.
template <typename Condition> bool waitFor(Condition condition, int seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

using ChmConfinement = helpbook::BookTest;

// The same probe unconfined finds each attempt allowed, so the refusals are the confinement's.
TEST_F(ChmConfinement, HelperReadsTopicsButNoFileAndConnectsNowhereStartsNothingSeesNoSession)
{
    TempFolder folder;
    folder.write("secret", "the user's own file");
    const vorundel::probe::Listener listener((folder / "socket").string());
    ASSERT_TRUE(listener.listening);
    const SessionEnvironment session;
    // A descriptor of the reader's that a careless open left inheritable reaches the helper.
    const int secret = ::open(QFile::encodeName(folder.path("secret")).constData(), O_RDONLY | O_CLOEXEC);
    const int leaked = ::fcntl(secret, F_DUPFD, 50);
    ASSERT_GE(leaked, 0);
    const QString probe = QStringLiteral("/#probe");

    const ChmArchive plain(book.chm);
    const ChmArchive confined(book.chm, linkedProbe(folder, "probe"));
    ASSERT_TRUE(confined.isOpen());
    // Where the kernel has no Landlock, chmlib opens the archive before any filter is installed.
    const bool landlock = ::syscall(SYS_landlock_create_ruleset, nullptr, 0, 1U) >= 1;
    EXPECT_EQ(said(confined.read(probe)),
        landlock ? "" : "reading a file while the archive opens, creating a file while the archive opens");
    EXPECT_EQ(QFile::exists(folder.path("written")), !landlock);
    // The same process, after the probe, reads as the product's helper does.
    EXPECT_EQ(confined.paths(), plain.paths());
    for (const QString& topic : { QStringLiteral("/T250057a.htm"), QStringLiteral("/img/dot.png"),
             QStringLiteral("/sub/appendix.htm"), QStringLiteral("/#SYSTEM") }) {
        const std::optional<QByteArray> bytes = confined.read(topic);
        ASSERT_TRUE(bytes.has_value()) << topic.toStdString();
        EXPECT_EQ(bytes, plain.read(topic)) << topic.toStdString();
    }
    EXPECT_EQ(confined.helperRestarts(), 0);

    QFile::remove(folder.path("written"));
    const ChmArchive unconfined(book.chm, linkedProbe(folder, "probe-unconfined"));
    EXPECT_EQ(said(unconfined.read(probe)),
        "reading a file while the archive opens, creating a file while the archive opens, reading a file, creating a "
        "file, connecting a socket, starting a program, holding other descriptors");
    ::close(leaked);
    ::close(secret);
}

// chmlib stuck in a loop never reads the socket's end: the helper goes with the reader all the same.
TEST_F(ChmConfinement, HelperStuckInChmlibEndsWithTheReader)
{
    int ready[2];
    ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
    const pid_t reader = ::fork();
    ASSERT_GE(reader, 0);
    if (reader == 0) {
        ::close(ready[0]);
        const ChmArchive chm(book.chm, kProbe);
        const char opened = chm.isOpen() ? 'y' : 'n';
        (void)!::write(ready[1], &opened, 1);
        (void)chm.read(QStringLiteral("/#stall"));
        ::_exit(0);
    }
    ::close(ready[1]);
    char opened = 0;
    const bool told = ::read(ready[0], &opened, 1) == 1;
    ::close(ready[0]);
    const pid_t helper = childOf(reader);
    const bool stalling
        = told && opened == 'y' && helper > 0 && waitFor([&] { return statField(helper, 0) == "R"; }, 10);
    ::kill(reader, SIGKILL);
    ::waitpid(reader, nullptr, 0);
    ASSERT_TRUE(stalling) << "the helper did not start spinning";
    const bool ended = waitFor(
        [&] {
            const std::string state = statField(helper, 0);
            return state.empty() || state == "Z";
        },
        10);
    if (!ended)
        ::kill(helper, SIGKILL);
    EXPECT_TRUE(ended) << "the helper outlived its reader";
}

} // namespace
