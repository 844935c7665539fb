// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up figure's yardstick: an empty Qt main window that ends right after its first paint
// and prints its peak RSS, the same way the reader's measuring hook does. With --cjk-label it
// shows one line of Chinese in the reader's text font: what any window showing such text pays
// for fontconfig and the CJK glyphs.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include "exitafterpaint.h"
#include "ui/fonts.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    if (argc > 1 && QByteArray(argv[1]) == "--cjk-label") {
        vorundel::installFontSubstitutions();
        auto* label = new QLabel(QStringLiteral("初品總說（卷一至卷三）論前序文（大正25，7b）"), &window);
        label->setFont(vorundel::textFont());
        window.setCentralWidget(label);
    }
    vorundel::ExitAfterPaint hook;
    window.installEventFilter(&hook);
    window.resize(785, 501);
    window.show();
    return app.exec();
}
