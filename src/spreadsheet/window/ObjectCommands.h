#pragma once
// The drawing, chart, picture and data source commands of a workbook
// window: the Draw and Database menus, the object items of the Insert,
// Format and Edit menus, drawing objects with the mouse on the grid
// (Ctrl and the primary button select, move and resize them), and the
// connection to an ODBC data source. The rules live in the engine
// (DrawingObjects, ObjectCodec), the chart renderer and src/spreadsheet/odbc.
#include "ChartModel.h"
#include "OdbcSession.h"
#include "SheetObjects.h"

#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>

class QAction;
class QMenu;
class QWidget;
class Prompter;

namespace orvane::spreadsheet {
class GridView;
}

namespace tabulon {

class TWorkbookForm;

// The object dialogs, replaceable so tests can answer them.
class ObjectDialogs {
public:
    virtual ~ObjectDialogs() = default;
    struct Connection {
        QString dataSource, user, password; // the password is used once and dropped
    };
    virtual std::optional<Connection> connect(QWidget *parent, const std::vector<orvane::odbc::DataSource> &sources) = 0;
    virtual std::optional<QString> query(QWidget *parent, const QString &previous) = 0;
    virtual std::optional<orvane::charts::ChartStyle> chartOptions(QWidget *parent, const orvane::charts::ChartStyle &now) = 0;
    virtual std::optional<orvane::engine::ObjectFormat> lineStyle(QWidget *parent, const orvane::engine::ObjectFormat &now) = 0;
    virtual std::optional<orvane::engine::ObjectFormat> patternAndFill(QWidget *parent, const orvane::engine::ObjectFormat &now) = 0;
    // Progress of a long query: `rows` placed so far; false when the user cancelled.
    virtual bool importProgress(QWidget *parent, long long rows) = 0;
    virtual void importDone() = 0;
};

std::unique_ptr<ObjectDialogs> makeQtObjectDialogs(::Prompter &prompter);

class ObjectCommands : public QObject {
    Q_OBJECT
public:
    explicit ObjectCommands(TWorkbookForm &form);
    ~ObjectCommands() override;

    void setDialogs(std::unique_ptr<ObjectDialogs> dialogs);
    int mode() const { return mode_; }
    int polyEditMode() const { return polyEditMode_; }
    int selectedObject() const { return selected_; }
    void selectObject(int id);
    bool connected() const { return session_.connected(); }
    QMenu *drawMenu() const { return drawMenu_; }
    QMenu *databaseMenu() const { return databaseMenu_; }

    // The commands, as their menu items run them.
    void setMode(int mode);
    void insertChart();
    void pictureFromFile();
    void pngFromFile();
    void pictureFromScanner();
    void patternAndFill();
    void lineStyle();
    void objectOptions();
    void objectName();
    void makeTransparent();
    void removeBorder();
    void sendToBack();
    void bringToFront();
    void copyObject();
    bool pasteObject();
    void deleteObject();
    void connectDataSource();
    void queryDataSource();
    void disconnectDataSource();

    // Texts the commands show.
    static QString selectObjectHint();         // "To Select an Object Press Ctrl + Primary Mouse Button."
    static QString pngInvalidText();           // "Imported PNG format invalid!"
    static QString pictureTooLargeText();
    static QString notAPictureText(const QString &path);
    static QString nameTakenText();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Drag;
    TWorkbookForm &w_;
    std::unique_ptr<ObjectDialogs> dialogs_;
    orvane::odbc::OdbcSession session_;
    QString lastQuery_;
    int mode_ = 0;
    int polyEditMode_ = 0;
    int selected_ = 0;
    std::unique_ptr<Drag> drag_;
    QMenu *drawMenu_ = nullptr, *databaseMenu_ = nullptr;
    QAction *query_ = nullptr, *disconnect_ = nullptr;
    std::vector<QPointer<QWidget>> overlays_;

    void buildMenus();
    orvane::spreadsheet::GridView *view() const;
    orvane::engine::SheetObject *selected();
    // Keeps the sheet's objects as they are for Undo, then lets `change` run.
    void recordUndo(const QString &name);
    void changed();
    bool insertPicture(const QImage &picture);
    void applyFormat(const std::function<void(orvane::engine::ObjectFormat &)> &edit, const QString &name);
    bool mouse(orvane::spreadsheet::GridView *view, QEvent *event);
    friend class ObjectOverlay;
};

} // namespace tabulon
