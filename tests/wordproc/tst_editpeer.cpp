// LibreOffice opens what the editing commands put into a saved RTF file: an
// inserted picture and a link to a file. Skipped when soffice is not installed.
#include "EmbeddedFile.h"
#include "LinkRules.h"
#include "PictureFiles.h"
#include "RtfWriter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

// Builds a document with a picture and a link to a file, saves it as RTF, has soffice convert that
// RTF to HTML, and checks that the page holds an image, a link to the target and one picture file
// of the source size.
class TestEditPeer : public QObject {
    Q_OBJECT
    QString soffice_;
    // Holds every file the test makes: the picture, the link target, the saved RTF, the soffice
    // profile and the conversion output.
    QTemporaryDir dir_;

private slots:
    void initTestCase()
    {
        // findExecutable searches PATH. Skipping inside initTestCase skips every test of the
        // class, so nothing below runs without soffice.
        soffice_ = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (soffice_.isEmpty())
            QSKIP("soffice is not installed");
    }

    void writerReadsPictureAndLink()
    {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(QColor(10, 120, 200));
        QVERIFY(image.save(dir_.filePath(QStringLiteral("blue.png")), "PNG"));
        QFile target(dir_.filePath(QStringLiteral("My Doc.rtf")));
        QVERIFY(target.open(QIODevice::WriteOnly));
        target.write("{\\rtf1 x}");
        target.close();

        QTextDocument doc;
        QTextCursor c(&doc);
        c.insertText(QStringLiteral("Picture: "));
        const auto picture = PictureFiles::load(dir_.filePath(QStringLiteral("blue.png")));
        QVERIFY(picture.ok());
        PictureFiles::insert(c, picture.value());
        c.insertBlock();
        c.insertText(QStringLiteral("Link: "));
        // The same link text is both the anchor's href and the visible text of the link.
        const QString link = LinkRules::linkText(target.fileName());
        QTextCharFormat linked;
        linked.setAnchor(true);
        linked.setAnchorHref(link);
        c.insertText(link, linked);
        const QString rtfPath = dir_.filePath(QStringLiteral("saved.rtf"));
        QFile rtf(rtfPath);
        QVERIFY(rtf.open(QIODevice::WriteOnly));
        rtf.write(RtfWriter::write(doc));
        rtf.close();

        // A profile of its own, so a LibreOffice the user runs does not take the job.
        const QString out = dir_.filePath(QStringLiteral("out"));
        QDir().mkpath(out);
        QProcess p;
        // UserInstallation takes a URL rather than a plain path, so the profile folder goes
        // through QUrl::fromLocalFile.
        p.start(soffice_, {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(dir_.filePath(QStringLiteral("profile"))).toString(),
                           QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("html"),
                           QStringLiteral("--outdir"), out, rtfPath});
        // Waits up to 180000 ms, three minutes. A timeout makes waitForFinished return false and
        // fails the test.
        QVERIFY(p.waitForFinished(180000));
        // --convert-to names its output after the input file, so saved.rtf in out becomes
        // saved.html.
        QFile html(out + QStringLiteral("/saved.html"));
        // If no page was written, the failure message shows what soffice printed on standard
        // error.
        QVERIFY2(html.open(QIODevice::ReadOnly), qPrintable(QString::fromLocal8Bit(p.readAllStandardError())));
        const QByteArray page = html.readAll();
        QVERIFY2(page.contains("<img"), page.left(2000).constData());
        QVERIFY2(page.contains("My%20Doc.rtf"), page.constData());
        QVERIFY(page.contains("href="));
        // The picture came out as a file of its own, at its size.
        const QStringList images = QDir(out).entryList({QStringLiteral("*.png"), QStringLiteral("*.gif"), QStringLiteral("*.jpg")});
        // Only one picture file may appear among the png, gif and jpg files in out, and it must
        // keep the 64 by 48 pixels of blue.png.
        QCOMPARE(images.size(), 1);
        QCOMPARE(QImage(out + u'/' + images.first()).size(), QSize(64, 48));
    }
};

QTEST_MAIN(TestEditPeer)
#include "tst_editpeer.moc"
