/*
 * Reads a document file as decoded plain text, and writes a document back as plain text, with a
 * filter list for the save dialog. read only opens and decodes the file. apply then fills a
 * QTextDocument, from html when rich is set and from plain text otherwise. write goes through
 * QSaveFile, so the target file is replaced only when commit succeeds.
 */
#include "DocumentFileAdapter.h"

#include "TextFileCodec.h"

#include <QFile>
#include <QSaveFile>
#include <QTextDocument>

namespace DocumentFileAdapter {

QString saveFilters()
{
    // Each description and each pattern is followed by a bar, so the entries form description,
    // pattern pairs.
    return QStringLiteral(
        "Rich Text Format (*.rtf)|*.rtf|Rich Text Compressed (*.rtc)|*.rtc|Word 97-2003 & 6.0/95 - RTF (*.doc)|*.doc|"
        "Quillmark Template (*.qmt)|*.qmt|Plain Text File UniCode (*.txt)|*.txt|Plain Text File ANSI (*.txt)|*.txt|"
        "Pascal File (*.pas)|*.pas|C++ File (*.cpp)|*.cpp|Header File (*.h)|*.h|XML File (*.xml)|*.xml|"
        "Web Page (*.htm;*.html)|*.htm|SQL File (*.sql)|*.sql|All Files (*.*)|*.*");
}

Result<Loaded> read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Result<Loaded>::failure(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    Loaded loaded;
    loaded.plainText = TextFileCodec::decodeDataFile(file.readAll());
    // endsWith is case-sensitive here, so only a path ending in lower-case ".qmt" is opened
    // untitled.
    loaded.untitled = path.endsWith(QLatin1String(".qmt"));
    return loaded;
}

void apply(const Loaded &loaded, QTextDocument &document)
{
    if (loaded.rich)
        document.setHtml(loaded.html);
    else
        document.setPlainText(loaded.plainText);
}

Status write(const QTextDocument &document, const QString &path, int)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Status::failure(QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString()));
    QString text = document.toPlainText();
    // toPlainText joins paragraphs with a bare newline, and each one becomes CR LF, so "a\nb" is
    // written as "a\r\nb" in UTF-8.
    text.replace(u'\n', QLatin1String("\r\n"));
    file.write(text.toUtf8());
    if (!file.commit())
        return Status::failure(QStringLiteral("Cannot write file \"%1\". %2").arg(path, file.errorString()));
    return Status::success();
}

}
