// Handing documents to mail programs and web pages.
#include "HandOff.h"
#include "IniDocument.h"
#include "ProgramFolder.h"
#include "RecordingLauncher.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// A launcher that finds none of the mail programs.
class NoProgramsLauncher : public RecordingLauncher {
public:
    // Every program name passed in is recorded and then reported as not found, so sendByMail has
    // to try each configured mail program in turn before it falls back to the web address.
    Status startProgram(const QString &fileName, const QStringList &) override
    {
        programs << fileName;
        return Status::failure(QStringLiteral("Cannot find \"%1\".").arg(fileName));
    }
};
}

class TestHandOff : public QObject {
    Q_OBJECT
private slots:
    void webMailWhenNoProgramStarts()
    {
        QTemporaryDir dir;
        // A fresh temporary folder gives sendByMail somewhere writable for its files; the empty
        // override at the end restores the normal folder for later tests.
        ProgramFolder::setOverride(dir.path());
        NoProgramsLauncher launcher;
        const IniDocument settings = IniDocument::parse(QStringLiteral("[Mail Programs]\r\nPrograms=a.exe;b.exe\r\n"
                                                                       "[Web Addresses]\r\nWeb Mail=https://mail.example.org/\r\n"));
        QVERIFY(HandOff::sendByMail(launcher, settings, QStringLiteral("/docs/a.rtf"), QStringLiteral("Body")).ok());
        // Both entries of the semicolon-separated Programs value are tried, in order, and only
        // then is the Web Mail address opened.
        QCOMPARE(launcher.programs, (QStringList{"a.exe", "b.exe"}));
        QCOMPARE(launcher.addresses, QStringList{"https://mail.example.org/"});
        ProgramFolder::setOverride({});
    }

    void nothingStartsWhenTheFilesCannotBeWritten()
    {
        QTemporaryDir dir;
        // This folder is never created, so writing Forward.dat fails; the error must name that
        // file and nothing may be started or opened.
        ProgramFolder::setOverride(dir.filePath("missing-folder"));
        RecordingLauncher launcher;
        const Status sent = HandOff::sendByMail(launcher, IniDocument(), QStringLiteral("/docs/a.rtf"), QStringLiteral("Body"));
        QVERIFY(!sent.ok());
        QVERIFY(sent.error().contains("Forward.dat"));
        QVERIFY(launcher.programs.isEmpty());
        QVERIFY(launcher.addresses.isEmpty());
        ProgramFolder::setOverride({});
    }
};

QTEST_GUILESS_MAIN(TestHandOff)
#include "tst_handoff.moc"
