#pragma once
// Reads a PDF back with poppler-utils: its page count (pdfinfo) and its text
// (pdftotext).
#include <QProcess>
#include <QRegularExpression>
#include <QString>

namespace PdfProbe {
inline QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}
// -1 when the file is not a PDF poppler can read.
inline int pageCount(const QString &path)
{
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(run(QStringLiteral("pdfinfo"), {path}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}
inline QString text(const QString &path, int first = 0, int last = 0)
{
    QStringList args;
    if (first > 0)
        args << QStringLiteral("-f") << QString::number(first) << QStringLiteral("-l") << QString::number(last);
    args << QStringLiteral("-layout") << path << QStringLiteral("-");
    return run(QStringLiteral("pdftotext"), args);
}
}
