// SPDX-License-Identifier: GPL-3.0-or-later
// Where a test-built vorundel-metafile differs from the product's; the product's main sets none.
#pragma once
#include <QString>

#include <functional>

namespace vorundel {

struct HelperHooks {
    // In a spare, as it starts drawing text runs ahead.
    std::function<void()> drawingAhead;
    // In the drawing process, once it is confined and before it reads its picture: a message
    // refuses the picture with it.
    std::function<QString()> confined;
    // False: the spares and drawing processes are limited, but not confined.
    bool confine = true;
};

} // namespace vorundel
