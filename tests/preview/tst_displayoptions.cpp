// Presentation and display options: the presentation options dialog, the
// viewing-time dialog, font smoothing that changes how text is drawn, and
// the RTF code view's round trip.
#include "DocumentPages.h"
#include "FontSmoothing.h"
#include "FontSmoothingDialog.h"
#include "PresentationOptionsDialog.h"
#include "RtfCode.h"
#include "RtfCodeView.h"
#include "ScriptedPrompter.h"
#include "ViewingTimeDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>
#include <QTextDocument>

class tst_DisplayOptions : public QObject {
    Q_OBJECT
private slots:
    void presentationSizes();
    void presentationDialog();
    void viewingTime();
    void fontSmoothingChangesTheText();
    void rtfCodeRoundTrip_data();
    void rtfCodeRoundTrip();
    void rtfCodeViewButtons();
};

// Two larger() steps reach "1000 x 750" and a third stays there. From there, four smaller() steps
// stop at "800 x 600". surface() follows pageSize: Full and Half give presentation surfaces, while
// Screen gives the surface for the current screen size.
void tst_DisplayOptions::presentationSizes()
{
    PresentationSettings s;
    QCOMPARE(s.surface(), PageGeometry::Surface::PresentationFull);
    s.larger();
    s.larger();
    QCOMPARE(s.screenSize, QStringLiteral("1000 x 750"));
    s.larger();
    QCOMPARE(s.screenSize, QStringLiteral("1000 x 750"));
    s.pageSize = PresentationSettings::PageSize::Screen;
    QCOMPARE(s.surface(), PageGeometry::Surface::Screen1000);
    for (int i = 0; i < 4; ++i)
        s.smaller();
    QCOMPARE(s.screenSize, QStringLiteral("800 x 600"));
    QCOMPARE(s.surface(), PageGeometry::Surface::Screen800);
    s.pageSize = PresentationSettings::PageSize::Half;
    QCOMPARE(s.surface(), PageGeometry::Surface::PresentationHalf);
}

void tst_DisplayOptions::presentationDialog()
{
    PresentationSettings settings;
    ScriptedPrompter prompter;
    PresentationOptionsDialog dialog(settings, prompter);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const auto background = [](QWidget *w) { return w->palette().color(QPalette::Window); };
    const QColor selected(0, 128, 192), unselected(255, 210, 94);
    // The full-page option (Panel1) starts selected, shown with the selected colour.
    QCOMPARE(background(dialog.Panel1), selected);
    // The lower "Half Page" picture selects both.
    QTest::mouseClick(dialog.Panel3, Qt::LeftButton);
    QCOMPARE(settings.pageSize, PresentationSettings::PageSize::Half);
    QCOMPARE(background(dialog.Panel2), selected);
    QCOMPARE(background(dialog.Panel3), selected);
    QCOMPARE(background(dialog.Panel1), unselected);
    QCOMPARE(dialog.Panel2->palette().color(QPalette::WindowText), QColor(Qt::white));
    // The arrows change the size without selecting the option.
    dialog.larger();
    QCOMPARE(dialog.Label3->text(), QStringLiteral("900 x 675"));
    QCOMPARE(settings.pageSize, PresentationSettings::PageSize::Half);
    QTest::mouseClick(dialog.Label3, Qt::LeftButton);
    QCOMPARE(settings.surface(), PageGeometry::Surface::Screen900);
    QCOMPARE(dialog.Label3->palette().color(QPalette::WindowText), QColor(Qt::white));
    // A value of 70 leaves settings.seconds at 60.
    dialog.RxSpinEdit1->setValue(70);
    QCOMPARE(settings.seconds, 60);
    dialog.chkFrame->setChecked(true);
    // The colour queued on the scripted prompter answers the colour dialog that chooseFrameColour
    // opens. The frame is then on, and Panel5 shows the chosen colour.
    prompter.colours.enqueue(QColor(10, 20, 30));
    dialog.chooseFrameColour();
    QVERIFY(settings.frame);
    QCOMPARE(settings.frameColour, QColor(10, 20, 30));
    QCOMPARE(background(dialog.Panel5), QColor(10, 20, 30));
    // Hovering Panel1 shows frame 1. Hiding and showing the dialog again resets it to 0.
    QTest::mouseMove(dialog.Panel1);
    QCOMPARE(dialog.shownFrame(), 1);
    dialog.hide();
    dialog.show();
    QCOMPARE(dialog.shownFrame(), 0);
}

void tst_DisplayOptions::viewingTime()
{
    ViewingTimeDialog dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Viewing Time Interval"));
    // The interval starts at 5 seconds, and a spin value of 2 does not change seconds().
    QCOMPARE(dialog.seconds(), 5);
    dialog.RxSpinEdit1->setValue(2);
    QCOMPARE(dialog.seconds(), 5);
}

void tst_DisplayOptions::fontSmoothingChangesTheText()
{
    QTextDocument doc;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(30);
    doc.setDefaultFont(font);
    doc.setPlainText(QStringLiteral("Smooth curves: O S g @"));
    // Anti-aliased text has grey edge pixels; without smoothing every pixel
    // is black or white.
    const auto greys = [&] {
        auto pages = DocumentPages::create(doc, PageGeometry::Surface::Png).value();
        QImage img(pages->surface().toSize(), QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        pages->paintText(p, 0);
        p.end();
        int n = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb c = img.pixel(x, y);
                n += c != qRgb(0, 0, 0) && c != qRgb(255, 255, 255);
            }
        return n;
    };
    ScriptedPrompter prompter;
    FontSmoothingDialog dialog(prompter);
    dialog.show();
    QVERIFY(dialog.chkAnti->isChecked());
    QVERIFY(greys() > 50);
    // Unticking turns smoothing off for the whole application (the font strategy becomes
    // NoAntialias), and the grey count drops to 0. A second click turns it back on.
    dialog.chkAnti->click();
    QVERIFY(!FontSmoothing::enabled());
    QCOMPARE(QApplication::font().styleStrategy(), QFont::NoAntialias);
    QCOMPARE(greys(), 0);
    dialog.chkAnti->click();
    QVERIFY(greys() > 50);
    dialog.showHelp();
    // The help text goes through the prompter, which records every message it is asked to show.
    QVERIFY(prompter.shown.value(0).startsWith(QStringLiteral("This is a short help tutorial.\r\n\r\nTo turn on/off")));
    QVERIFY(!dialog.btnChange->isEnabled());
}

void tst_DisplayOptions::rtfCodeRoundTrip_data()
{
    QTest::addColumn<QString>("edit");     // how the shown code is edited
    QTest::addColumn<int>("outcome");      // 0 unchanged, 1 reloaded, 2 refused
    QTest::addColumn<QString>("text");     // the document's text afterwards
    QTest::newRow("closed without changes") << "none" << 0 << "Hello world";
    QTest::newRow("a word changed") << "replace" << 1 << "Hello there";
    QTest::newRow("not RTF") << "plain" << 2 << "Hello world";
    QTest::newRow("a group left open") << "unbalanced" << 2 << "Hello world";
    QTest::newRow("emptied") << "empty" << 2 << "Hello world";
}

// reload compares the edited code with the original. Identical code gives 0 and leaves the
// document alone. Changed valid RTF gives 1 and reloads the document. Anything not accepted as RTF
// gives an error and keeps "Hello world".
void tst_DisplayOptions::rtfCodeRoundTrip()
{
    QFETCH(QString, edit);
    QFETCH(int, outcome);
    QFETCH(QString, text);
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("Hello world"));
    const QString original = RtfCode::codeOf(doc);
    QVERIFY(original.startsWith(QStringLiteral("{\\rtf")));
    QString edited = original;
    if (edit == QLatin1String("replace"))
        edited.replace(QStringLiteral("world"), QStringLiteral("there"));
    else if (edit == QLatin1String("plain"))
        edited = QStringLiteral("Hello there");
    else if (edit == QLatin1String("unbalanced"))
        edited.remove(edited.lastIndexOf(u'}'), 1);
    else if (edit == QLatin1String("empty"))
        edited.clear();
    const auto result = RtfCode::reload(doc, original, edited);
    if (outcome == 2) {
        QVERIFY(!result.ok());
        QVERIFY(result.error().startsWith(QStringLiteral("The code is not valid RTF")));
    } else {
        QVERIFY(result.ok());
        QCOMPARE(int(result.value()), outcome);
    }
    QCOMPARE(doc.toPlainText(), text);
}

void tst_DisplayOptions::rtfCodeViewButtons()
{
    ScriptedPrompter prompter;
    RtfCodeView view(prompter);
    QCOMPARE(view.windowTitle(), QStringLiteral("RTF Raw Code Editor - Preview Text Stream..."));
    view.setCode(QStringLiteral("{\\rtf1 AB}"));
    // In "{\rtf1 AB}" positions 0–5 are "{\rtf1", 6 is the space and 7 is "A", so positions 7 to 8
    // select just "A".
    QTextCursor c = view.RichEdit1->textCursor();
    c.setPosition(7);
    c.setPosition(8, QTextCursor::KeepAnchor); // the "A"
    view.RichEdit1->setTextCursor(c);
    // insertSpacing(2) replaces the selection with \expndtw30. insertSpacing(0) then inserts
    // \expndtw0 at the cursor, right after it.
    view.insertSpacing(2);
    QCOMPARE(view.code(), QStringLiteral("{\\rtf1 \\expndtw30B}"));
    view.insertSpacing(0);
    QCOMPARE(view.code(), QStringLiteral("{\\rtf1 \\expndtw30\\expndtw0B}"));
    view.showTutorial();
    QVERIFY(prompter.shown.value(0).startsWith(QStringLiteral("\\par\t - Marks the end of a paragraph.\r\n\r\n\\pard\t")));
    QVERIFY(prompter.shown.value(0).endsWith(QStringLiteral("\\expndtw0 - right after a word but before a \\par")));
}

QTEST_MAIN(tst_DisplayOptions)
#include "tst_displayoptions.moc"
