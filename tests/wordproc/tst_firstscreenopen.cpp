// Opening a long RTF file: its beginning shows while the whole file is read
// on a worker thread, and the result is the document the plain reader gives.
#include "DocumentEditor.h"
#include "FirstScreenOpen.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

class TestFirstScreenOpen : public QObject {
    Q_OBJECT
private slots:
    void firstPartOfTheBytes_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QString>("text"); // empty: no first part
        // The head stops inside open groups, and "Thr" has no paragraph mark after it, so only
        // "One" and "Two" are expected; the font table adds no text.
        QTest::newRow("cut inside open groups") << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\b One\\par Two}\\par Thr")
                                                << QStringLiteral("One\nTwo");
        // The escaped braces and the doubled backslash become literal characters, so they neither
        // open nor close a group.
        QTest::newRow("escaped braces do not count") << QByteArray("{\\rtf1 a\\{b\\}c\\\\\\par d\\par e")
                                                     << QStringLiteral("a{b}c\\\nd");
        QTest::newRow("no paragraph mark yet") << QByteArray("{\\rtf1 just words") << QString();
        QTest::newRow("not RTF") << QByteArray("plain words\\par more") << QString();
    }

    void firstPartOfTheBytes()
    {
        QFETCH(QByteArray, head);
        QFETCH(QString, text);
        const auto part = FirstScreenOpen::firstPart(head);
        // A null part must go with an empty expected text, and a returned part with a non-empty
        // one.
        QCOMPARE(part != nullptr, !text.isEmpty());
        if (part)
            QCOMPARE(part->toPlainText().trimmed(), text);
    }

    void aLongFileShowsItsBeginningWhileItIsRead()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("long.rtf"));
        QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 ";
        // The loop grows the file until it is 1000 bytes past kBackgroundSize, so read() must take
        // the worker-thread path.
        for (int i = 0; rtf.size() < FirstScreenOpen::kBackgroundSize + 1000; ++i)
            rtf += "{\\b Paragraph} " + QByteArray::number(i) + " holds words enough to wrap a line or two.\\par ";
        rtf += "}";
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(rtf) == rtf.size());
        f.close();

        DocumentEditor editor;
        editor.resize(500, 400);
        editor.show();
        bool partShown = false;
        // A zero-delay timer fires only while events are processed, and the test runs no event
        // loop of its own, so it can fire only inside read(); a true flag means the editor was
        // showing text during the read.
        QTimer::singleShot(0, &editor, [&] { partShown = editor.showsText(); });
        DocumentReadResult read = FirstScreenOpen::read(path, editor);
        QVERIFY(read.ok());
        QVERIFY(partShown);
        // The editor's own (empty) document is still the one it holds.
        QVERIFY(!editor.showsText());
        // A character count of 1 is Qt's empty document: only the closing paragraph separator.
        QCOMPARE(editor.document()->characterCount(), 1);
        QCOMPARE(read.document->toPlainText(), DocumentReader::read(path).document->toPlainText());
        // The editor takes ownership here; read.document is empty after the move.
        editor.setDocument(std::move(read.document));
        QVERIFY(editor.document()->toPlainText().startsWith(QStringLiteral("Paragraph 0 holds")));
    }
};

QTEST_MAIN(TestFirstScreenOpen)
#include "tst_firstscreenopen.moc"
