// Quillmark, the suite's word processor.
#include "QuillmarkApp.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    return QuillmarkApp::run(app.arguments().mid(1));
}
