// SPDX-License-Identifier: GPL-3.0-or-later
// Measuring hook for the benchmarks: once a window has been painted, print the process's peak RSS
// to stderr and end at once, saving nothing. The reader installs it on VORUNDEL_EXIT_AFTER_PAINT=1.
#pragma once
#include <QEvent>
#include <QObject>

#include <cstdio>
#include <cstdlib>

namespace vorundel {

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
        long peakKb = 0;
        if (FILE* status = std::fopen("/proc/self/status", "r")) {
            char line[256];
            while (std::fgets(line, sizeof line, status))
                if (std::sscanf(line, "VmHWM: %ld", &peakKb) == 1)
                    break;
            std::fclose(status);
        }
        std::fprintf(stderr, "painted peak_rss_kb=%ld\n", peakKb);
        std::fflush(stderr);
        std::_Exit(0);
    }

    bool queued_ = false;
};

} // namespace vorundel
