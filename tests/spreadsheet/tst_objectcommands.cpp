// Drawing objects, charts, pictures and data sources as a user reaches them
// in a workbook window, offscreen, with a scripted prompter and scripted
// object dialogs: drawing and moving with the mouse, undo, exact refusal
// texts, pictures that are not pictures, and an ODBC session against the
// SQLite driver.
#include "TabulonWindowTest.h"
#include "DrawingObjects.h"
#include "GridBook.h"
#include "GridView.h"
#include "ObjectCommands.h"
#include "OptionsRecord.h"
#include "ProgramFolder.h"
#include "RecordingLauncher.h"
#include "ScriptedPrompter.h"
#include "TWorkbookForm.h"
#include "TabulonFrame.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using orvane::engine::ObjectKind;
using orvane::engine::sheetObjects;
using tabulon::ObjectCommands;
using tabulon::TabulonFrame;
using tabulon::TWorkbookForm;

namespace {

// Replaces the object dialogs with fixed replies. connect and query return whatever the test last
// stored in connection and sql, and the chart, line and fill dialogs return nullopt.
// importProgress keeps an import going until cancelAfterRows is reached.
class ScriptedDialogs : public tabulon::ObjectDialogs {
public:
    std::optional<Connection> connection;
    std::optional<QString> sql;
    // A negative value means importProgress returns true for any row count.
    int cancelAfterRows = -1;
    std::optional<Connection> connect(QWidget *, const std::vector<orvane::odbc::DataSource> &) override { return connection; }
    std::optional<QString> query(QWidget *, const QString &) override { return sql; }
    std::optional<orvane::charts::ChartStyle> chartOptions(QWidget *, const orvane::charts::ChartStyle &) override { return std::nullopt; }
    std::optional<orvane::engine::ObjectFormat> lineStyle(QWidget *, const orvane::engine::ObjectFormat &) override { return std::nullopt; }
    std::optional<orvane::engine::ObjectFormat> patternAndFill(QWidget *, const orvane::engine::ObjectFormat &) override { return std::nullopt; }
    // For example, with cancelAfterRows = 100 the call returns true up to 99 rows and false from
    // 100 on.
    bool importProgress(QWidget *, long long rows) override { return cancelAfterRows < 0 || rows < cancelAfterRows; }
    void importDone() override {}
};

// Searches the menu depth-first, submenus included, and returns the first action whose text is
// exactly the caption, or nullptr. The comparison is exact, so a caption with a mnemonic must be
// given with its '&'.
QAction *menuItem(QMenu *menu, const QString &caption)
{
    for (QAction *a : menu->actions()) {
        if (a->text() == caption) return a;
        if (a->menu())
            if (QAction *inner = menuItem(a->menu(), caption)) return inner;
    }
    return nullptr;
}

} // namespace

// Its start() installs a ScriptedDialogs in the first workbook window. dialogs_ keeps a non-owning
// pointer to it, so tests can change the replies while the ObjectCommands holds the object.
class TestObjectCommands : public TabulonWindowTest {
    Q_OBJECT
    ScriptedDialogs *dialogs_ = nullptr;

    // Shadows the base fixture's start() so that every test here runs with the scripted dialogs.
    std::unique_ptr<TabulonFrame> start()
    {
        auto frame = std::make_unique<TabulonFrame>(prompter_, launcher_, QStringList{});
        // The window state is cleared so the resize below sets the frame's size.
        frame->setWindowState(Qt::WindowNoState);
        frame->resize(1200, 800);
        frame->show();
        QApplication::setActiveWindow(frame.get());
        // The wait for the first workbook window only warns, so a missing window shows up as the
        // test's own failures.
        if (!QTest::qWaitFor([&] { return frame->documentCount() >= 1; }, 5000))
            qWarning("the workbook window did not appear");
        // Only the window active at this point gets the scripted dialogs; windows made later do
        // not.
        auto d = std::make_unique<ScriptedDialogs>();
        dialogs_ = d.get();
        active(*frame)->objectCommands()->setDialogs(std::move(d));
        return frame;
    }
    // The cell's rectangle centre is used as a viewport position for the mouse events below.
    static QPoint centreOf(TWorkbookForm *w, int row, int col) { return w->editor()->cellRect(row, col).center(); }

private slots:
    void init() { prepare(); }
    void cleanup() { release(); }

    // A rectangle drawn with the mouse, selected with Ctrl and the primary
    // button, moved, made transparent, and every step undone.
    void drawingSelectingMovingAndUndo()
    {
        auto frame = start();
        TWorkbookForm *w = active(*frame);
        ObjectCommands *c = w->objectCommands();
        QWidget *vp = w->editor()->viewport();
        // Choosing Rectangle puts the commands in mode 2; after one shape is drawn they return to
        // mode 0.
        menuItem(c->drawMenu(), QStringLiteral("Rectangle"))->trigger();
        QCOMPARE(c->mode(), 2);
        // The drag goes from the centre of B3 to the centre of D8.
        const QPoint from = centreOf(w, 3, 2), to = centreOf(w, 8, 4);
        QTest::mousePress(vp, Qt::LeftButton, {}, from);
        QTest::mouseMove(vp, to);
        QTest::mouseRelease(vp, Qt::LeftButton, {}, to);
        QCOMPARE(c->mode(), 0); // one shape per choice of the tool
        // The list is held by reference and read again after each later step, so moves, undo and
        // redo show up in it.
        const auto &list = sheetObjects(w->book());
        QCOMPARE(list.size(), 1);
        const QRectF drawn = list.at(0).box;
        QCOMPARE(list.at(0).kind, ObjectKind::Rectangle);
        // Only a lower bound on the stored box's size is checked, not exact values.
        QVERIFY(drawn.width() > 1000 && drawn.height() > 1000);

        // Without Ctrl a click goes to the cells and leaves the object.
        QTest::mouseClick(vp, Qt::LeftButton, {}, centreOf(w, 5, 3));
        // After a plain click no object is selected and the active cell moves to row 5.
        QCOMPARE(c->selectedObject(), 0);
        QCOMPARE(w->book().Row(), 5);
        // Ctrl and the primary button select it and drag it.
        const QPoint grab = centreOf(w, 5, 3), drop = centreOf(w, 7, 5);
        // The Ctrl press alone selects the object, before any move.
        QTest::mousePress(vp, Qt::LeftButton, Qt::ControlModifier, grab);
        QCOMPARE(c->selectedObject(), list.at(0).id);
        QTest::mouseMove(vp, drop);
        QTest::mouseRelease(vp, Qt::LeftButton, Qt::ControlModifier, drop);
        // The drag toward F7 moves the box right and down and keeps its size.
        QVERIFY(list.at(0).box.left() > drawn.left() && list.at(0).box.top() > drawn.top());
        QCOMPARE(list.at(0).box.size(), drawn.size());
        c->makeTransparent();
        // makeTransparent sets the fill pattern to 0; the first undo below brings back 1.
        QCOMPARE(list.at(0).format.fillPattern, 0);

        // Undo reverses the three steps in the opposite order: transparency, then the move, then
        // the drawing itself.
        w->undo();
        QCOMPARE(list.at(0).format.fillPattern, 1);
        w->undo();
        QCOMPARE(list.at(0).box, drawn);
        w->undo();
        QCOMPARE(list.size(), 0);
        // Redo brings the rectangle back as one step.
        w->redo();
        QCOMPARE(list.size(), 1);
    }

    void commandsWithoutASelectedObjectSayHowToSelectOne()
    {
        auto frame = start();
        ObjectCommands *c = active(*frame)->objectCommands();
        // The five commands are called in turn through member pointers, with no object selected.
        for (auto command : {&ObjectCommands::makeTransparent, &ObjectCommands::removeBorder, &ObjectCommands::sendToBack,
                             &ObjectCommands::bringToFront, &ObjectCommands::objectName})
            (c->*command)();
        // QStringList(5, text) is five copies, so each command shows the same hint once and
        // nothing else.
        QCOMPARE(prompter_.shown, QStringList(5, QStringLiteral("To Select an Object Press Ctrl + Primary Mouse Button.")));
    }

    void insertingACharts_data()
    {
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QString>("message");
        // Rows with a message expect a refusal; the empty message in the numbers row means a chart
        // is expected.
        QTest::newRow("empty selection") << QStringList{} << orvane::engine::noCellsToChartText();
        QTest::newRow("text only") << QStringList{"a", "b", "c"} << orvane::engine::noNumbersToChartText();
        QTest::newRow("numbers") << QStringList{"1", "2", "3"} << QString();
    }

    void insertingACharts()
    {
        QFETCH(QStringList, cells);
        QFETCH(QString, message);
        auto frame = start();
        TWorkbookForm *w = active(*frame);
        for (int i = 0; i < cells.size(); ++i) w->book().setCellEntryAt(i + 1, 1, cells[i]);
        w->book().SelectRange(1, 1, 3, 1);
        // F6 on the grid is the key these rows use to insert a chart over A1:A3.
        QTest::keyClick(w->editor(), Qt::Key_F6);
        const auto &list = sheetObjects(w->book());
        // A refusal shows exactly the one message and adds no object.
        if (!message.isEmpty()) {
            QCOMPARE(prompter_.shown, QStringList{message});
            QCOMPARE(list.size(), 0);
            return;
        }
        QVERIFY(prompter_.shown.isEmpty());
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.at(0).kind, ObjectKind::Chart);
        // The new chart is selected, and one undo removes it.
        QCOMPARE(w->objectCommands()->selectedObject(), list.at(0).id);
        w->undo();
        QCOMPARE(list.size(), 0);
    }

    void picturesThatAreNotPictures()
    {
        auto frame = start();
        TWorkbookForm *w = active(*frame);
        ObjectCommands *c = w->objectCommands();
        // Three files are made in the test folder: text named as a PNG, an image too wide, and a
        // small real picture.
        const QString bad = folder_->filePath("bad.png"), wide = folder_->filePath("wide.png"), good = folder_->filePath("good.png");
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("this is not a picture at all");
        f.close();
        // 30000 by 1 pixels is a valid image that both commands refuse as too large.
        QImage(30000, 1, QImage::Format_RGB32).save(wide);
        QImage small(40, 20, QImage::Format_RGB32);
        small.fill(Qt::red);
        small.save(good);
        // Cancelling inserts nothing and says nothing.
        prompter_.files.enqueue(std::nullopt);
        c->pngFromFile();
        // The file dialog's title and filter are recorded even when the choice is cancelled. The
        // filter uses the "description|pattern" form.
        QCOMPARE(prompter_.fileDialogs.back().title, QStringLiteral("Select PNG Image to insert..."));
        QCOMPARE(prompter_.fileDialogs.back().filters, QStringLiteral("Portable Network Graphic (*.png)|*.png"));
        prompter_.files.enqueue(Prompter::FileChoice{bad, 1});
        c->pngFromFile();
        prompter_.files.enqueue(Prompter::FileChoice{wide, 1});
        c->pngFromFile();
        prompter_.files.enqueue(Prompter::FileChoice{bad, 1});
        c->pictureFromFile();
        prompter_.files.enqueue(Prompter::FileChoice{wide, 1});
        c->pictureFromFile();
        // The same file gets different texts from the two commands: bad.png is "PNG invalid" for
        // the PNG command but "not a picture", with its path, for the general one.
        QCOMPARE(prompter_.shown, (QStringList{ObjectCommands::pngInvalidText(), ObjectCommands::pictureTooLargeText(),
                                               ObjectCommands::notAPictureText(bad), ObjectCommands::pictureTooLargeText()}));
        // None of the four refusals added an object.
        QCOMPARE(sheetObjects(w->book()).size(), 0);
        prompter_.files.enqueue(Prompter::FileChoice{good, 1});
        c->pngFromFile();
        prompter_.files.enqueue(Prompter::FileChoice{good, 1});
        c->pictureFromFile();
        QCOMPARE(sheetObjects(w->book()).size(), 2);
        // The second object, from pictureFromFile, keeps the picture's 40 by 20 pixels.
        QCOMPARE(sheetObjects(w->book()).at(1).picture.size(), QSize(40, 20));
        // Its box is 15 units per pixel: 40 × 15 = 600 and 20 × 15 = 300.
        QCOMPARE(sheetObjects(w->book()).at(1).box.size(), QSizeF(600, 300));
    }

    void copyingAndPastingAnObject()
    {
        auto frame = start();
        TWorkbookForm *w = active(*frame);
        ObjectCommands *c = w->objectCommands();
        // The object created here is an oval, as the kind of its pasted copy shows.
        const int id = orvane::engine::CreateDrawingObject(w->book(), 3, 2, 2, 4, 6);
        c->selectObject(id);
        c->copyObject();
        // pasteObject returns whether a copy was added. The copy is the same box moved 150 units
        // right and down, with a different name.
        QVERIFY(c->pasteObject());
        const auto &list = sheetObjects(w->book());
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.at(1).kind, ObjectKind::Oval);
        QCOMPARE(list.at(1).box, list.at(0).box.translated(150, 150));
        QVERIFY(list.at(1).name != list.at(0).name);
        // deleteObject leaves one object of the two.
        c->deleteObject();
        QCOMPARE(list.size(), 1);
    }

    void dataSourceSession()
    {
        // When this driver path does not exist, the test is skipped instead of failing.
        const char *driver = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";
        if (!QFile::exists(QString::fromLatin1(driver))) QSKIP("the SQLite ODBC driver (libsqliteodbc) is not installed");
        // odbcinst.ini names a driver entry and odbc.ini names a data source that uses it, with
        // its database file in the test folder.
        QFile inst(folder_->filePath("odbcinst.ini")), ini(folder_->filePath("odbc.ini"));
        QVERIFY(inst.open(QIODevice::WriteOnly) && ini.open(QIODevice::WriteOnly));
        inst.write(QByteArray("[Orvane SQLite]\nDriver=") + driver + "\n");
        ini.write("[OrvaneWindow]\nDriver=Orvane SQLite\nDatabase=" + folder_->filePath("w.db").toUtf8() + "\n");
        inst.close();
        ini.close();
        // ODBCSYSINI and ODBCINI point the unixODBC driver manager at these two files. They are
        // set before start() so the connection below reads them.
        qputenv("ODBCSYSINI", folder_->path().toUtf8());
        qputenv("ODBCINI", ini.fileName().toUtf8());

        auto frame = start();
        TWorkbookForm *w = active(*frame);
        ObjectCommands *c = w->objectCommands();
        QAction *query = menuItem(c->databaseMenu(), QStringLiteral("Query ODBC Data Source..."));
        QAction *disconnect = menuItem(c->databaseMenu(), QStringLiteral("Disconnect from ODBC Data Source"));
        QVERIFY(query && disconnect);
        // Before any connection both the query and disconnect items are disabled.
        QVERIFY(!query->isEnabled() && !disconnect->isEnabled());

        // A data source name missing from odbc.ini fails with the driver message and leaves Query
        // disabled. takeLast removes each checked message so later checks see only new ones.
        dialogs_->connection = tabulon::ObjectDialogs::Connection{QStringLiteral("NoSuchSource"), {}, {}};
        c->connectDataSource();
        QCOMPARE(prompter_.shown.takeLast(), QStringLiteral("No ODBC Driver Found"));
        QVERIFY(!query->isEnabled());

        dialogs_->connection = tabulon::ObjectDialogs::Connection{QStringLiteral("OrvaneWindow"), QStringLiteral("me"), QStringLiteral("secret")};
        c->connectDataSource();
        QCOMPARE(prompter_.shown.takeLast(), QStringLiteral("Connected to selected data source."));
        QVERIFY(query->isEnabled() && disconnect->isEnabled());
        // Statements that return no rows are run one per query and show nothing, as the empty
        // message list below confirms.
        for (const char *sql : {"CREATE TABLE t (a TEXT, b REAL)", "INSERT INTO t VALUES ('=SUM(1,2)', 2.5)", "INSERT INTO t VALUES ('x', 4)"}) {
            dialogs_->sql = QString::fromLatin1(sql);
            c->queryDataSource();
        }
        QVERIFY2(prompter_.shown.isEmpty(), qPrintable(prompter_.shown.join(u'|')));
        dialogs_->sql = QStringLiteral("SELECT a, b FROM t ORDER BY b");
        // A1 is given a value so that the query's overwrite, and its undo, can be seen.
        w->book().setCellEntryAt(1, 1, QStringLiteral("old"));
        c->queryDataSource();
        auto &b = w->book();
        // Row 1 holds the column names. Data follows from row 2 in the ORDER BY b order:
        // ('=SUM(1,2)', 2.5), then ('x', 4).
        QCOMPARE(b.CellTextAt(1, 1), QStringLiteral("a"));
        QCOMPARE(b.CellTextAt(2, 1), QStringLiteral("=SUM(1,2)"));
        // Text that looks like a formula is stored with a leading apostrophe, so it shows as text
        // and is not computed.
        QCOMPARE(b.CellFormulaAt(2, 1), QStringLiteral("'=SUM(1,2)"));
        QCOMPARE(b.CellNumberAt(3, 2), 4.0);
        // The query is one undo step.
        w->undo();
        QCOMPARE(b.CellTextAt(1, 1), QStringLiteral("old"));
        dialogs_->sql = QStringLiteral("SELECT * FROM missing");
        c->queryDataSource();
        // An error from the driver is reported with "The query failed:" and a newline before the
        // driver's own text.
        QVERIFY(prompter_.shown.takeLast().startsWith(QStringLiteral("The query failed:\n")));
        menuItem(c->databaseMenu(), QStringLiteral("Disconnect from ODBC Data Source"))->trigger();
        QCOMPARE(prompter_.shown.takeLast(), QStringLiteral("Disconnected From Database"));
        // After the disconnect both items are disabled again.
        QVERIFY(!query->isEnabled() && !disconnect->isEnabled());
    }
};

// QTEST_MAIN runs each private slot as a test in its own application.
QTEST_MAIN(TestObjectCommands)
#include "tst_objectcommands.moc"
