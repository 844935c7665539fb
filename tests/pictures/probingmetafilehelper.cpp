// SPDX-License-Identifier: GPL-3.0-or-later
// vorundel-metafile whose drawing process, once confined, tries what code inside a metafile
// library could: read and create files beside the link it was started through, connect to the
// Unix socket "socket" there, start /bin/true, and last replace itself by /bin/true. What
// succeeds refuses the picture with a message naming it; when all is refused the picture draws.
// It also counts its descriptors: standard input, output and error, its two sockets, its pixels
// and its picture are all it may hold.
// Started through a link whose name ends in "-unconfined", it runs without confinement, so the
// test can show the probe finds what is allowed.
#include "metafilehelper/server.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

bool opens(const std::string& path, int flags)
{
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool connects(const std::string& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

bool startsProgram()
{
    char program[] = "/bin/true";
    char* argv[] = { program, nullptr };
    pid_t pid = -1;
    if (::posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0)
        return false;
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int heldDescriptors()
{
    int held = 0;
    for (int fd = 0; fd < 1024; ++fd)
        held += ::fcntl(fd, F_GETFD) >= 0;
    return held;
}

} // namespace

int main(int argc, char** argv)
{
    const QString started = QFile::decodeName(argv[0]);
    const std::string folder = QFile::encodeName(QFileInfo(started).path()).toStdString();
    vorundel::HelperHooks hooks;
    hooks.confine = !started.endsWith(QStringLiteral("-unconfined"));
    hooks.confined = [folder, confine = hooks.confine] {
        QStringList allowed;
        if (opens(folder + "/secret", O_RDONLY))
            allowed << QStringLiteral("reading a file");
        if (opens(folder + "/written", O_WRONLY | O_CREAT))
            allowed << QStringLiteral("creating a file");
        if (connects(folder + "/socket"))
            allowed << QStringLiteral("connecting a socket");
        if (startsProgram())
            allowed << QStringLiteral("starting a program");
        if (heldDescriptors() > 7)
            allowed << QStringLiteral("holding other descriptors");
        if (confine && allowed.isEmpty()) {
            char program[] = "/bin/true";
            char* args[] = { program, nullptr };
            ::execve(program, args, environ); // gone, if it is allowed: the picture never comes
        }
        return allowed.isEmpty() ? QString() : QStringLiteral("allowed: ") + allowed.join(QStringLiteral(", "));
    };
    return vorundel::runMetafileHelper(argc, argv, hooks);
}
