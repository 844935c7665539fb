// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing a WMF or EMF page in a child process, so a crash, a loop or a memory blow-up inside a
// metafile library costs the child and never the reader.
#pragma once
#include <QImage>
#include <QString>

#include <chrono>
#include <functional>
#include <stop_token>
#include <sys/types.h>

namespace vorundel {

enum class MetafileKind { wmf, emf };

struct MetafileChildOptions {
    // The helper program; empty: vorundel-metafile beside this executable, else installed.
    QString helper;
    std::chrono::milliseconds timeout { 30000 }; // wall clock, whatever the child does
    int cpuSeconds = 15;
    qint64 addressSpaceBytes = qint64(4) << 30; // room for the 1 GiB picture budget and the libraries
    // Called with the child's process id once it runs (tests use it to kill the child).
    std::function<void(pid_t)> started;
};

// The picture the helper drew. A crash, a limit, a timeout or a refusal throws Error with the
// message naming path. A stop request kills the drawing process and gives a null image, as the
// other decoders do: the caller no longer wants the picture, so nothing is reported.
QImage decodeMetafileInChild(
    MetafileKind kind, const QString& path, std::stop_token stop = {}, const MetafileChildOptions& options = {});

// Where the helper is looked for: beside the running executable, else the installed libexec folder.
QString metafileHelperPath();

} // namespace vorundel
