// Writes the benchmark document to the file named by the first argument.
#include "BigRtf.h"

#include <QFile>
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: generate_big_rtf OUTPUT.rtf\n");
        return 1;
    }
    QFile f(QString::fromLocal8Bit(argv[1]));
    const QByteArray data = BigRtf::generate();
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size()) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
