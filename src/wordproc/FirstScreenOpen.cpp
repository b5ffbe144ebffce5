#include "FirstScreenOpen.h"

#include "DocumentEditor.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextDocument>
#include <QThread>
#include <new>

namespace FirstScreenOpen {

std::unique_ptr<QTextDocument> firstPart(const QByteArray &head)
{
    if (!head.startsWith("{\\rtf"))
        return nullptr;
    // Up to the last paragraph mark, with the groups still open closed.
    const qsizetype cut = head.lastIndexOf("\\par");
    if (cut <= 0)
        return nullptr;
    QByteArray part = head.left(cut);
    int depth = 0;
    for (qsizetype i = 0; i < part.size(); ++i) {
        const char c = part[i];
        if (c == '\\')
            ++i; // an escaped brace or backslash
        else if (c == '{')
            ++depth;
        else if (c == '}')
            depth = std::max(0, depth - 1);
    }
    part.append("\\par", 4);
    part.append(QByteArray(depth, '}'));
    DocumentReadResult read = DocumentReader::readBytes(part, ReadMethod::Rtf);
    if (!read.ok() || read.readAsPlainText)
        return nullptr;
    return std::move(read.document);
}

DocumentReadResult read(const QString &path, DocumentEditor &editor)
{
    const QFileInfo info(path);
    if (info.size() < kBackgroundSize || DocumentFileType::readMethodFor(path) != ReadMethod::Rtf)
        return DocumentReader::read(path);
    QByteArray head;
    {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            head = file.read(kFirstPartBytes);
    }
    if (!head.startsWith("{\\rtf"))
        return DocumentReader::read(path);

    DocumentReadResult result;
    QThread *const mainThread = QThread::currentThread();
    QThread *worker = QThread::create([&result, path, mainThread] {
        // Nothing may leave a thread's function: running out of memory is a refusal.
        try {
            result = DocumentReader::read(path);
        } catch (const std::bad_alloc &) {
            result = DocumentReadResult();
            result.error = QStringLiteral("There is not enough memory to open the document.");
        }
        // The window's thread owns the document from now on.
        if (result.document)
            result.document->moveToThread(mainThread);
    });
    QObject wake; // the worker's end posts an event here, which ends the wait
    QObject::connect(worker, &QThread::finished, &wake, [] {});
    worker->start();
    if (auto part = firstPart(head); part && !worker->isFinished())
        editor.showFirstPart(std::move(part));
    // Paints and timers go on; typing and clicks wait for the whole document.
    while (!worker->isFinished())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    worker->wait();
    delete worker;
    editor.dropFirstPart();
    return result;
}

}
