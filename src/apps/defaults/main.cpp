// Writes the default start-up options records of a fresh installation into
// the program folder given as the first argument.
#include "OptionsRecord.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: make-default-options FOLDER\n");
        return 1;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // A text width of 1000 pixels leaves side panels on common screens (1280 and wider).
    const QuillmarkOptions quillmark = OptionsRecord::defaultQuillmark(1400);
    Status ok = OptionsRecord::write(folder.filePath(QuillmarkOptions::fileName()), OptionsRecord::encode(quillmark));
    if (ok)
        ok = OptionsRecord::write(folder.filePath(TabulonOptions::fileName()),
                                  OptionsRecord::encode(OptionsRecord::defaultTabulon()));
    if (!ok) {
        std::fprintf(stderr, "make-default-options: %s\n", qPrintable(ok.error()));
        return 1;
    }
    return 0;
}
