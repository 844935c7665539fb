// The start-up figure's yardstick: an empty Qt main window that ends right after its first paint
// and prints its peak RSS, the same way the reader's measuring hook does.
#include <QApplication>
#include <QMainWindow>

#include "ui/exitafterpaint.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    vorundel::ExitAfterPaint hook;
    window.installEventFilter(&hook);
    window.resize(785, 501);
    window.show();
    return app.exec();
}
