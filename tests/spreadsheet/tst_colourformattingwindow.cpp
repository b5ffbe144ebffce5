// The colour commands of a workbook window, offscreen, with a scripted
// prompter: the Format menu's items and tool bar drop-downs, the sidebar
// tabs "Table", "Data" and "Mapping", the value prompts with their exact
// texts, refusals, and undo and redo through the window.
#include "TabulonWindowTest.h"
#include "ColourFormatting.h"
#include "GridBook.h"
#include "GridView.h"
#include "OptionsRecord.h"
#include "ProgramFolder.h"
#include "RecordingLauncher.h"
#include "ScriptedPrompter.h"
#include "TWorkbookForm.h"
#include "TabulonFrame.h"
#include "Workbook.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <memory>

using tabulon::TabulonFrame;
using tabulon::TWorkbookForm;

namespace {
// The row, column and active sheet are turned into zero-based style indexes. A fill counts only
// when its pattern is 1, and its palette colour is returned without alpha so it compares with
// qRgb(...) & 0xFFFFFF; otherwise the result is 0.
QRgb fillOf(orvane::engine::GridBook &b, int row, int col)
{
    const auto &s = b.book().cellStyle(b.Sheet() - 1, row - 1, col - 1);
    return s.fillPattern == 1 ? b.PaletteColour(s.fillFg) & 0xFFFFFF : 0;
}
// Matches the whole action text; the result is null when no item matches, and subMenu is also null
// when the item has no submenu.
QAction *menuItem(QMenu *menu, const QString &text)
{
    for (QAction *a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}
QMenu *subMenu(QMenu *menu, const QString &title)
{
    QAction *a = menuItem(menu, title);
    return a ? a->menu() : nullptr;
}
} // namespace

// This start() hides the base-class one and differs only in not resetting the window state first.
class TestColourFormattingWindow : public TabulonWindowTest {
    Q_OBJECT

    std::unique_ptr<TabulonFrame> start()
    {
        auto frame = std::make_unique<TabulonFrame>(prompter_, launcher_, QStringList{});
        frame->resize(1200, 800);
        frame->show();
        QApplication::setActiveWindow(frame.get());
        if (!QTest::qWaitFor([&] { return frame->documentCount() >= 1; }, 5000))
            qWarning("the workbook window did not appear");
        return frame;
    }
    static QMenu *formatMenu(TWorkbookForm &w)
    {
        for (QMenu *m : w.leadingMenus())
            if (m->title() == QLatin1String("F&ormat"))
                return m;
        return nullptr;
    }
    static QWidget *tab(TWorkbookForm &w, const QString &name)
    {
        // Returns the page whose tab text matches exactly, or null; the window must hold a
        // QTabWidget.
        auto *tabs = w.findChild<QTabWidget *>();
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == name)
                return tabs->widget(i);
        return nullptr;
    }

private slots:
    void init() { prepare(); }
    void cleanup() { release(); }

    void menusToolBarAndSidebarTabs()
    {
        auto frame = start();
        TWorkbookForm *w = active(*frame);
        QMenu *format = formatMenu(*w);
        QVERIFY(format);
        QStringList titles;
        for (const char *t : {"Colour Stripes", "Colour and White Stripes", "Conditional Data Formatting",
                              "Conditional Table Formatting"})
            QVERIFY2(subMenu(format, QString::fromLatin1(t)), t);
        QVERIFY(w->action("Clear Conditional Formatting")->isEnabled());
        // The Colour Stripes submenu must hold exactly nine items.
        QCOMPARE(subMenu(format, "Colour Stripes")->actions().size(), 9);
        QVERIFY(w->action("Restore Colour Palette"));
        QVERIFY(w->action("Highlight Duplicate Value"));
        QVERIFY(w->action("0 Value Split - Red / Green"));
        // The tool bar's drop-downs hold the same menus.
        int dropDowns = 0;
        // Buttons are matched by menu identity, so the drop-downs must share the very same QMenu
        // objects as the Format menu, one button for each submenu.
        for (QToolBar *bar : w->findChildren<QToolBar *>())
            for (QToolButton *b : bar->findChildren<QToolButton *>())
                if (b->menu() == subMenu(format, "Conditional Data Formatting")
                    || b->menu() == subMenu(format, "Conditional Table Formatting"))
                    ++dropDowns;
        QCOMPARE(dropDowns, 2);

        QWidget *table = tab(*w, "Table"), *data = tab(*w, "Data"), *mapping = tab(*w, "Mapping");
        QVERIFY(table && data && mapping);
        QVERIFY(table->findChild<QToolButton *>("Sea Blue - Table Stripes"));
        QVERIFY(data->findChild<QToolButton *>("Highlight Unique Values"));
        auto *split = mapping->findChild<QToolButton *>("Custom % Split - Red / Green");
        QVERIFY(split);
        QCOMPARE(split->toolTip(), QStringLiteral("Custom Value Split"));
        QVERIFY(mapping->findChild<QCheckBox *>());
        QCOMPARE(mapping->findChild<QCheckBox *>()->text(), QStringLiteral("Low Intensity Mapping"));
        // "Text and Table Formatting Sidebar" shows the Table tab.
        w->action("Text and Table Formatting Sidebar")->trigger();
        QCOMPARE(w->findChild<QTabWidget *>()->currentWidget(), table);
    }

    void scaleUndoAndRedo()
    {
        auto frame = start();
        TWorkbookForm *w = active(*frame);
        auto &b = w->book();
        for (int r = 1; r <= 4; ++r)
            b.setCellNumberAt(r, 1, r * 10);
        b.SelectRange(1, 1, 4, 1);
        w->action("Green Scale - Single Colour Palette")->trigger();
        // Over 10 to 40, the lowest value gets pure green and the highest gets 0, 130, 0.
        QCOMPARE(fillOf(b, 1, 1), qRgb(0, 255, 0) & 0xFFFFFF);
        QCOMPARE(fillOf(b, 4, 1), qRgb(0, 130, 0) & 0xFFFFFF);
        QCOMPARE(w->undoSteps().undoName(), QStringLiteral("Green Scale - Single Colour Palette"));
        QVERIFY(b.Modified());
        // Undo clears the fills and must also put palette slot 56 back to its default colour.
        w->undo();
        QCOMPARE(fillOf(b, 4, 1), QRgb(0));
        QCOMPARE(b.PaletteColour(56), orvane::engine::Workbook::defaultPaletteColour(56));
        w->redo();
        QCOMPARE(fillOf(b, 4, 1), qRgb(0, 130, 0) & 0xFFFFFF);
        QVERIFY(prompter_.shown.isEmpty());
    }

    void promptsAndTheirAnswers()
    {
        auto frame = start();
        TWorkbookForm *w = active(*frame);
        auto &b = w->book();
        for (int r = 1; r <= 4; ++r)
            b.setCellNumberAt(r, 1, r * 10); // 10..40: starting answer 10 + 10 < 30
        b.SelectRange(1, 1, 4, 1);

        // An answer that is not a number shows the prompt and then the error, and adds no undo
        // step.
        prompter_.inputs.enqueue(QStringLiteral("abc"));
        w->action("Values Between...   X <  > Y")->trigger();
        QCOMPARE(prompter_.shown, (QStringList{"Find values between: e.g. 20 < 30",
                                               "'abc' is not a valid floating point value"}));
        QCOMPARE(w->undoSteps().undoCount(), 0);

        prompter_.shown.clear();
        // With "10 < 20", both 10 and 20 are filled and 30 is not.
        prompter_.inputs.enqueue(QStringLiteral("10 < 20"));
        w->action("Values Between...   X <  > Y")->trigger();
        QVERIFY(fillOf(b, 1, 1) != 0 && fillOf(b, 2, 1) != 0);
        QCOMPARE(fillOf(b, 3, 1), QRgb(0));

        // The custom split asks again until the answer is 1 to 99; a non-integer ends it.
        prompter_.shown.clear();
        // 150 and 0 are refused and asked again, and 75 is taken, so the prompt is shown three
        // times.
        prompter_.inputs.enqueue(QStringLiteral("150"));
        prompter_.inputs.enqueue(QStringLiteral("0"));
        prompter_.inputs.enqueue(QStringLiteral("75"));
        w->action("Custom % Split - Red / Blue")->trigger();
        QCOMPARE(prompter_.shown.size(), 3);
        QCOMPARE(prompter_.shown.first(), QStringLiteral("Enter your custom value: 1% - 99%"));
        QCOMPARE(fillOf(b, 4, 1), qRgb(226, 0, 0) & 0xFFFFFF); // grade 99 against 75: 128 x -0.24, red
        prompter_.shown.clear();
        prompter_.inputs.enqueue(QStringLiteral("5.5"));
        // The count is taken before both commands: the bad "5.5" ends the first, and the second
        // finds no queued input, so neither may add a step.
        const int steps = w->undoSteps().undoCount();
        w->action("Custom % Value...")->trigger();
        QCOMPARE(prompter_.shown.last(), QStringLiteral("'5.5' is not a valid integer value"));
        w->action("Values Less Than...   <  X")->trigger(); // cancelled
        QCOMPARE(w->undoSteps().undoCount(), steps);

        // Text only: said at once, nothing asked.
        prompter_.shown.clear();
        // C1:C3 holds one text cell and two empty ones, so both commands report at once that there
        // are no numbers and ask nothing.
        b.setCellTextAt(1, 3, QStringLiteral("north"));
        b.SelectRange(1, 3, 3, 3);
        w->action("Values Equal To...   =  X")->trigger();
        w->action("Sun Flower Scale - Single Colour Palette")->trigger();
        QCOMPARE(prompter_.shown, (QStringList{"The selected cells hold no numbers.", "The selected cells hold no numbers."}));
    }

    void sidebarButtonsAndLowIntensity()
    {
        auto frame = start();
        TWorkbookForm *w = active(*frame);
        auto &b = w->book();
        b.setCellNumberAt(1, 1, 1);
        b.setCellNumberAt(2, 1, 2);
        b.SelectRange(1, 1, 2, 1);
        QWidget *mapping = tab(*w, "Mapping");
        w->action("Data Filters and Conditional Formatting Sidebar")->trigger();
        auto *low = mapping->findChild<QCheckBox *>();
        // With Low Intensity Mapping checked, the same green scale gives a near-white fill instead
        // of pure green.
        low->click();
        QVERIFY(low->isChecked());
        mapping->findChild<QToolButton *>("Green Scale - Single Colour Palette")->click();
        QCOMPARE(fillOf(b, 1, 1), qRgb(254, 255, 254) & 0xFFFFFF); // pale, not pure green

        tab(*w, "Table")->findChild<QToolButton *>("Light Green - Colour and White Stripes")->click();
        QCOMPARE(b.book().cellStyle(0, 0, 0).fontColour, 43); // the sidebar's button writes a font colour
        // Undo removes only the stripes, so A1 keeps the low-intensity fill from the step before.
        w->undo();
        QCOMPARE(fillOf(b, 1, 1), qRgb(254, 255, 254) & 0xFFFFFF);

        QMenu *white = subMenu(formatMenu(*w), "Colour and White Stripes");
        menuItem(white, "Light Green")->trigger();
        QCOMPARE(b.book().cellStyle(0, 0, 0).fontColour, 0); // the menu item leaves the font
        QCOMPARE(fillOf(b, 2, 1), QRgb(0xFFFFFF));            // white rows

        // The Data tab's first push button must record its step under the same name as the Clear
        // Conditional Formatting command, and clear A1's fill.
        tab(*w, "Data")->findChildren<QPushButton *>().first()->click(); // "Clear Formatting"
        QCOMPARE(fillOf(b, 1, 1), QRgb(0));
        QCOMPARE(w->undoSteps().undoName(), QStringLiteral("Clear Conditional Formatting"));
    }
};

QTEST_MAIN(TestColourFormattingWindow)
#include "tst_colourformattingwindow.moc"
