// SPDX-License-Identifier: GPL-3.0-or-later
// The index file read and split on a helper thread.
#include "session/indexpreload.h"

namespace vorundel {

IndexPreload::IndexPreload(const QString& path)
    : path_(path)
    , thread_([this] {
        loaded_.stamp = FileStamp::of(path_);
        try {
            loaded_.nodes.LoadFromFile(path_);
        } catch (...) {
            loaded_.loadError = std::current_exception();
        }
        try {
            SplitRecords(loaded_.nodes, loaded_.records);
        } catch (...) {
            loaded_.splitError = std::current_exception();
        }
        // Else the tree view's first layout would build it on the window's thread.
        loaded_.nodes.prepareChildIndex();
    })
{
}

IndexPreload::~IndexPreload()
{
    thread_.join();
}

IndexPreload::Loaded IndexPreload::take()
{
    thread_.join();
    return std::move(loaded_);
}

} // namespace vorundel
