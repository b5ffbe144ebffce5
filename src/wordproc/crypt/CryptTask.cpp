#include "CryptTask.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>

#include <thread>

namespace orvane {

CryptResult runCryptJob(const std::function<CryptResult()> &job)
{
    if (!QCoreApplication::instance())
        return job();
    CryptResult result;
    QEventLoop loop;
    std::thread worker([&] {
        result = job();
        // Queued to the loop's thread; it arrives even when the job ends
        // before the loop has started.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    return result;
}

} // namespace orvane
