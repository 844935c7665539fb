// SPDX-License-Identifier: GPL-3.0-or-later
// Measuring hook for the benchmarks: once a window has been painted, print the process's peak RSS
// to stderr and end at once, saving nothing. The benchmarks' reader and empty window install it.
#pragma once
#include <QEvent>
#include <QObject>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vorundel {

// One "Name: N kB" field of /proc/self/status (VmRSS, VmHWM), 0 where it cannot be read.
inline long processStatusKb(const char* field)
{
    long kb = 0;
    if (FILE* status = std::fopen("/proc/self/status", "r")) {
        const std::size_t length = std::strlen(field);
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
                std::sscanf(line + length + 1, "%ld", &kb);
                break;
            }
        std::fclose(status);
    }
    return kb;
}

class ExitAfterPaint : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !queued_) {
            queued_ = true;
            // Queued: the rest of this paint (the children, the flush) comes first.
            QMetaObject::invokeMethod(this, &ExitAfterPaint::report, Qt::QueuedConnection);
        }
        return false;
    }

private:
    static void report()
    {
        // VmHWM, not getrusage: ru_maxrss survives exec and may be the parent's.
        std::fprintf(stderr, "painted peak_rss_kb=%ld\n", processStatusKb("VmHWM"));
        std::fflush(stderr);
        std::_Exit(0);
    }

    bool queued_ = false;
};

} // namespace vorundel
