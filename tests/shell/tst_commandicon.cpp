// Command pictures come from the desktop's icon theme by their freedesktop
// names; commands without one keep the drawn glyph.
#include "CommandIcon.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

// Checks how commands get their pictures. themeName turns a caption or tool tip into a freedesktop
// icon name; make builds a themed icon, or a drawn glyph in the given colour when no name is
// found; decorate walks menus and their submenus to fill in pictures. The theme is chosen once in
// initTestCase before any lookup. Tests that need real theme icons skip on machines whose theme
// lacks them.
class TestCommandIcon : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { CommandIcon::chooseTheme(); }

    void namesByCaption_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("name");
        QTest::newRow("tool tip") << "New Blank Document" << "document-new";
        // Mnemonic ampersands, trailing dots and trailing spaces are stripped before the caption
        // is matched.
        QTest::newRow("menu caption with dots") << "Print Preview..." << "document-print-preview";
        QTest::newRow("mnemonic") << "&Save As..." << "document-save-as";
        QTest::newRow("trailing space") << "Open " << "document-open";
        QTest::newRow("format") << "Bold" << "format-text-bold";
        QTest::newRow("zoom") << "Zoom Out" << "zoom-out";
        // A caption with no standard name maps to empty text.
        QTest::newRow("no standard name") << "Decrease Hanging Indent" << "";
    }

    void namesByCaption()
    {
        QFETCH(QString, command);
        QFETCH(QString, name);
        QCOMPARE(CommandIcon::themeName(command), name);
    }

    void themedWhereTheThemeHasThePicture()
    {
        if (!QIcon::hasThemeIcon(QStringLiteral("document-save")))
            QSKIP("no icon theme with document-save on this machine");
        // The themed icon keeps its theme name. The drawn fallback has no name but still renders a
        // real 24-pixel picture.
        QCOMPARE(CommandIcon::make(QStringLiteral("Save"), QStringLiteral("S"), Qt::blue).name(), QStringLiteral("document-save"));
        const QIcon drawn = CommandIcon::make(QStringLiteral("Decrease Hanging Indent"), QStringLiteral("\u21A4"), Qt::blue);
        QVERIFY(drawn.name().isEmpty());
        QVERIFY(!drawn.pixmap(24, 24).isNull());
    }

    void menusGetThemePicturesButKeepTheirOwn()
    {
        if (!QIcon::hasThemeIcon(QStringLiteral("edit-undo")))
            QSKIP("no icon theme with edit-undo on this machine");
        QMenu edit, sub;
        QAction *undo = edit.addAction(QStringLiteral("Undo"));
        QAction *own = edit.addAction(QStringLiteral("Copy"));
        QPixmap red(16, 16);
        red.fill(Qt::red);
        own->setIcon(QIcon(red));
        sub.setTitle(QStringLiteral("More"));
        QAction *zoom = sub.addAction(QStringLiteral("Zoom In"));
        QAction *plain = sub.addAction(QStringLiteral("Scramble Text"));
        edit.addMenu(&sub);
        // decorate gives a theme icon to each named action that has no icon, and reaches Zoom In
        // through the submenu. It leaves Copy's red square alone and leaves Scramble Text without
        // a picture.
        CommandIcon::decorate({&edit});
        QCOMPARE(undo->icon().name(), QStringLiteral("edit-undo"));
        QVERIFY(own->icon().name().isEmpty());
        QCOMPARE(zoom->icon().name(), QStringLiteral("zoom-in"));
        QVERIFY(plain->icon().isNull());
    }
};

QTEST_MAIN(TestCommandIcon)
#include "tst_commandicon.moc"
