// SPDX-License-Identifier: GPL-3.0-or-later
// The reader's own start-up for the start-up and memory figures: it ends once its window has
// painted, printing its peak RSS, and saves nothing.
#include "exitafterpaint.h"
#include "ui/form1.h"
#include "ui/startup.h"

int main(int argc, char** argv)
{
    vorundel::ExitAfterPaint exitAfterPaint;
    return vorundel::runReader(argc, argv, [&](TForm1& form) { form.installEventFilter(&exitAfterPaint); });
}
