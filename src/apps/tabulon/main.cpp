// Tabulon, the suite's spreadsheet.
#include "TabulonApp.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    return TabulonApp::run(app.arguments().mid(1));
}
