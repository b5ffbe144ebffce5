// orvane-convert INPUT OUTPUT: converts a file by its extensions through the
// same readers and writers the editors use. Exit status 0 on success; on
// failure a message on stderr and status 1; status 2 when the output was
// written but part of the input could not go into it (the notice the
// editor would show goes to stderr).
// orvane-convert --print-to-pdf OUT.pdf INPUT prints a document or a workbook
// into a PDF file through the editors' print path.
#include "DocumentConversion.h"
#include "ExportConversion.h"
#include "PrintToPdf.h"
#include "WorkbookConversion.h"
#include "WorkbookFiles.h"

#include <QGuiApplication>
#include <QStringList>
#include <cstdio>
#include <memory>
#include <vector>

namespace {
constexpr int kFailed = 1;
constexpr int kDataLeftOut = 2;

int fail(const QString &message)
{
    std::fprintf(stderr, "orvane-convert: %s\n", message.toLocal8Bit().constData());
    return kFailed;
}

int leftOut(const QString &notice)
{
    for (const QString &line : notice.split(u'\n'))
        std::fprintf(stderr, "orvane-convert: %s\n", line.toLocal8Bit().constData());
    return kDataLeftOut;
}

// Conversions in the order they are asked; the first that claims the input wins.
// Documents come last because they take any extension.
std::vector<std::unique_ptr<Conversion>> conversions(int xlsType, ExportKind pdfKind)
{
    std::vector<std::unique_ptr<Conversion>> list;
    auto workbooks = std::make_unique<WorkbookConversion>();
    workbooks->xlsType = xlsType;
    list.push_back(std::move(workbooks));
    // Exports come before documents: those refuse the exports' extensions.
    auto exports = std::make_unique<ExportConversion>();
    exports->pdfKind = pdfKind;
    list.push_back(std::move(exports));
    list.push_back(std::make_unique<DocumentConversion>());
    return list;
}
}

// Workbooks other than Sumpad sheets (whose rows are fitted to their fonts)
// need no fonts: they convert without starting the GUI side of Qt, which
// costs more than reading a large CSV file.
bool needsGui(int argc, char *argv[])
{
    QStringList files;
    for (int i = 1; i < argc; ++i)
        if (!QByteArray(argv[i]).startsWith("--xls=") && !QByteArray(argv[i]).startsWith("--pdf=")) files << QString::fromLocal8Bit(argv[i]);
    if (files.size() != 2)
        return true;
    const QString input = files.at(0), output = files.at(1);
    if (!WorkbookConversion().claims(input, output))
        return true;
    return input.endsWith(QLatin1String(".spd"), Qt::CaseInsensitive)
           || output.endsWith(QLatin1String(".spd"), Qt::CaseInsensitive);
}

int main(int argc, char *argv[])
{
    // Headless: documents need fonts and images but never a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> app;
    if (needsGui(argc, argv))
        app = std::make_unique<QGuiApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);
    // --xls=4|5|8 picks the Excel version an ".xls" output is written as.
    QStringList args = app->arguments();
    int xlsType = WorkbookFiles::Excel50;
    for (qsizetype i = args.size() - 1; i >= 1; --i) {
        if (!args.at(i).startsWith(QLatin1String("--xls="))) continue;
        const QString v = args.takeAt(i).mid(6);
        if (v == QLatin1String("4")) xlsType = WorkbookFiles::Excel40;
        else if (v == QLatin1String("5")) xlsType = WorkbookFiles::Excel50;
        else if (v == QLatin1String("8")) xlsType = WorkbookFiles::Excel97;
        else return fail(QStringLiteral("--xls takes 4, 5 or 8"));
    }
    // --pdf=hq|sq|text picks the kind of PDF a ".pdf" export is.
    ExportKind pdfKind = ExportKind::PdfHq;
    for (qsizetype i = args.size() - 1; i >= 1; --i) {
        if (!args.at(i).startsWith(QLatin1String("--pdf="))) continue;
        const QString v = args.takeAt(i).mid(6);
        if (v == QLatin1String("hq")) pdfKind = ExportKind::PdfHq;
        else if (v == QLatin1String("sq")) pdfKind = ExportKind::PdfSq;
        else if (v == QLatin1String("text")) pdfKind = ExportKind::PdfText;
        else return fail(QStringLiteral("--pdf takes hq, sq or text"));
    }
    if (args.size() == 4 && args.at(1) == QLatin1String("--print-to-pdf")) {
        const ConversionResult printed = PrintToPdf::print(args.at(3), args.at(2));
        if (!printed.error.isEmpty())
            return fail(printed.error);
        return printed.notice.isEmpty() ? 0 : leftOut(printed.notice);
    }
    if (args.size() != 3)
        return fail(QStringLiteral("usage: orvane-convert INPUT OUTPUT [--xls=4|5|8] [--pdf=hq|sq|text] | orvane-convert --print-to-pdf OUT.pdf INPUT"));
    const QString input = args.at(1), output = args.at(2);
    for (const auto &c : conversions(xlsType, pdfKind)) {
        if (!c->claims(input, output))
            continue;
        const ConversionResult result = c->convert(input, output);
        if (!result.error.isEmpty())
            return fail(result.error);
        return result.notice.isEmpty() ? 0 : leftOut(result.notice);
    }
    return fail(QStringLiteral("Unknown file type: %1").arg(input));
}
