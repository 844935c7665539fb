// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for vorundel-metafile --serve that answers every picture with a blue 4 × 2 image in
// the way its name ends with: "-sealed" a sealed memfd, as the real one; "-unsealed" a memfd left
// writable; "-file" a plain file. The reader must take only the first.
#include "pictures/metafileprotocol.h"
#include "platform/packetsocket.h"
#include "platform/posixfile.h"
#include "platform/sharedmemory.h"

#include <QImage>
#include <QTemporaryFile>

#include <cstring>
#include <string>
#include <unistd.h>

using namespace vorundel;
using namespace vorundel::metafileprotocol;

int main(int, char** argv)
{
    const std::string name = argv[0];
    const auto endsWith = [&](const std::string& end) {
        return name.size() >= end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0;
    };
    for (;;) {
        char buffer[sizeof(Request) + 8192];
        if (receivePacket(kSocketFd, buffer, sizeof buffer).size < ssize_t(sizeof(Request)))
            return 0;
        Request request;
        std::memcpy(&request, buffer, sizeof request);
        const auto reply = [&](const Reply& r, int fd = -1) { sendPacket(kSocketFd, &r, sizeof r, fd); };
        reply({ ReplyType::started, int(::getpid()), request.id, 0, 0, 0, 0 });
        QImage image(4, 2, QImage::Format_RGB32);
        image.fill(QColor(30, 90, 200));
        QTemporaryFile file;
        FileDescriptor fd
            = endsWith("-file") && file.open() ? FileDescriptor(::dup(int(file.handle()))) : createMemoryFile("fake");
        if (writeAll(fd.get(), reinterpret_cast<const char*>(image.constBits()), std::size_t(image.sizeInBytes())) != 0)
            return 1;
        if (endsWith("-sealed"))
            sealMemoryFile(fd.get());
        reply({ ReplyType::picture, 0, request.id, 4, 2, int(image.format()), int(image.bytesPerLine()) }, fd.get());
        fd.close();
        reply({ ReplyType::exited, 0, request.id, 0, 0, 0, 0 });
    }
}
