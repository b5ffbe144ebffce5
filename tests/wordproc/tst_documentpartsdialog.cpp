// The headers and footers dialog: switching between parts keeps what was
// typed, a part only looked at stays exactly as it was, an emptied part goes.
#include "DocumentPartsDialog.h"
#include "RtfFormatProperties.h"

#include <QApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QtTest>

class TestDocumentPartsDialog : public QObject {
    Q_OBJECT
private slots:
    void editsAreKeptAcrossParts();
    void emptiedPartIsRemoved();
    void sectionsOfADocument();
};

namespace {
// Parses UTF-8 HTML into a fragment, the form setPart takes.
QTextDocumentFragment html(const char *text)
{
    return QTextDocumentFragment::fromHtml(QString::fromUtf8(text));
}
}

void TestDocumentPartsDialog::editsAreKeptAcrossParts()
{
    RtfDocumentParts parts;
    parts.setPart(0, RtfDocumentParts::Header, html("<b>Head</b> line"));
    parts.setPart(1, RtfDocumentParts::FooterFirst, html("Second footer"));
    // Kept as HTML so the last check can prove the header came back unchanged, formatting
    // included, after only being shown.
    const QString headerBefore = parts.part(0, RtfDocumentParts::Header).toHtml();
    DocumentPartsDialog dialog(parts, 2);
    // The dialog opens on section 0's header.
    QCOMPARE(dialog.editor()->toPlainText(), QStringLiteral("Head line"));

    // Section 0 has no footer yet, so the editor starts empty.
    dialog.select(0, RtfDocumentParts::Footer);
    QVERIFY(dialog.editor()->toPlainText().isEmpty());
    QTest::keyClicks(dialog.editor(), QStringLiteral("Foot"));
    // Going away and back must bring "Foot" back, so the dialog keeps the edit of each part it
    // leaves.
    dialog.select(1, RtfDocumentParts::FooterFirst);
    QCOMPARE(dialog.editor()->toPlainText(), QStringLiteral("Second footer"));
    dialog.select(0, RtfDocumentParts::Footer);
    QCOMPARE(dialog.editor()->toPlainText(), QStringLiteral("Foot"));

    const RtfDocumentParts result = dialog.parts();
    // Three parts: the two given plus the new footer of section 0.
    QCOMPARE(result.parts.size(), 3);
    QCOMPARE(result.part(0, RtfDocumentParts::Footer).toPlainText(), QStringLiteral("Foot"));
    // Looked at, not changed: the header keeps its formatting as it came.
    QCOMPARE(result.part(0, RtfDocumentParts::Header).toHtml(), headerBefore);
    QCOMPARE(result.part(1, RtfDocumentParts::FooterFirst).toPlainText(), QStringLiteral("Second footer"));
}

void TestDocumentPartsDialog::emptiedPartIsRemoved()
{
    RtfDocumentParts parts;
    parts.setPart(0, RtfDocumentParts::Header, html("Head"));
    DocumentPartsDialog dialog(parts, 1);
    // Clearing the only part's text removes the part rather than keeping an empty one.
    dialog.editor()->selectAll();
    QTest::keyClick(dialog.editor(), Qt::Key_Delete);
    QVERIFY(dialog.parts().parts.isEmpty());
}

void TestDocumentPartsDialog::sectionsOfADocument()
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("one\ntwo\nthree"));
    // Three blocks and no break property: one section.
    QCOMPARE(DocumentPartsDialog::sectionCount(doc), 1);
    QTextCursor c(doc.begin());
    QTextBlockFormat f;
    // Marking the first block to break after it splits the text into two sections.
    f.setProperty(RtfProperty::SectionBreakAfter, true);
    c.mergeBlockFormat(f);
    QCOMPARE(DocumentPartsDialog::sectionCount(doc), 2);
    RtfDocumentParts parts;
    // After applyTo, a part for section 4 makes the document reach five sections, numbered 0 to 4.
    parts.setPart(4, RtfDocumentParts::Header, html("Late"));
    parts.applyTo(doc);
    QCOMPARE(DocumentPartsDialog::sectionCount(doc), 5);
}

QTEST_MAIN(TestDocumentPartsDialog)
#include "tst_documentpartsdialog.moc"
