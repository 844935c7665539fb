// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for vorundel-metafile --serve that answers every picture with a blue 4 × 2 image in
// the way its name ends with: "-sealed" a sealed memfd, as the real one; "-unsealed" a memfd left
// writable; "-file" a plain file. The reader must take only the first.
#include "pictures/metafileprotocol.h"

#include <QImage>

#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace vorundel::metafileprotocol;

int main(int, char** argv)
{
    const std::string name = argv[0];
    const auto endsWith = [&](const std::string& end) {
        return name.size() >= end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0;
    };
    for (;;) {
        char buffer[sizeof(Request) + 8192];
        int stray = -1;
        bool truncated = false;
        if (receiveWithFd(kSocketFd, buffer, sizeof buffer, stray, truncated) < ssize_t(sizeof(Request)))
            return 0;
        Request request;
        std::memcpy(&request, buffer, sizeof request);
        const auto reply = [&](const Reply& r, int fd = -1) {
            const QByteArray body(reinterpret_cast<const char*>(&r), sizeof r);
            if (fd >= 0)
                sendWithFd(kSocketFd, body, fd);
            else
                ::send(kSocketFd, body.constData(), size_t(body.size()), MSG_NOSIGNAL);
        };
        reply({ ReplyType::started, int(::getpid()), request.id, 0, 0, 0, 0 });
        QImage image(4, 2, QImage::Format_RGB32);
        image.fill(QColor(30, 90, 200));
        const int fd = endsWith("-file") ? ::open("/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600)
                                         : ::memfd_create("fake", MFD_CLOEXEC | MFD_ALLOW_SEALING);
        if (::write(fd, image.constBits(), size_t(image.sizeInBytes())) != image.sizeInBytes())
            return 1;
        if (endsWith("-sealed"))
            ::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL);
        reply({ ReplyType::picture, 0, request.id, 4, 2, int(image.format()), int(image.bytesPerLine()) }, fd);
        ::close(fd);
        reply({ ReplyType::exited, 0, request.id, 0, 0, 0, 0 });
    }
}
