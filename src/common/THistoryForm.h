#pragma once
// The "Document History" dialog: type filters, the owner-drawn list of the
// shown entries, the properties of the current document, and Open, Remove,
// Clear and Search. It works on the editor's HistoryLists and opens a
// document through the editor's own load operation.
#include <QDialog>
#include <functional>

class HistoryLists;
class Prompter;
class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;

class THistoryForm : public QDialog {
    Q_OBJECT
public:
    // Opens a document in a new document window; false when that failed.
    using OpenDocument = std::function<bool(const QString &path)>;

    THistoryForm(HistoryLists &lists, Prompter &prompter, OpenDocument open, QWidget *parent = nullptr);
    ~THistoryForm() override;

    // Shows the dialog modally over the editor's main window.
    int showModal();

    // The commands, as the buttons and keys run them.
    void openSelected();
    void openFromKeyboard();
    void removeSelected();
    void clearList();
    void search();
    void applyFilter(int index);
    void toggleProperties();
    void refreshProperties();

    struct PanelTexts {
        QString caption, size, created, modified, accessed, association, online, visible;
    };
    PanelTexts panelTexts() const;
    bool propertiesVisible() const;
    QListWidget *list() const;
    QPushButton *propertiesButton() const;
    QToolButton *filterButton(int index) const;
    // Screens lower than 1050 pixels leave no room for the properties panel.
    void setScreenHeightForTesting(int height);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Ui;
    void fillList();
    void selectCurrent();
    void onCurrentRowChanged(int row);
    void placeOverParent();
    void updatePropertiesButton();
    QList<int> selectedRows() const;

    HistoryLists &lists_;
    Prompter &prompter_;
    OpenDocument open_;
    std::unique_ptr<Ui> ui_;
    bool firstShow_ = false;
    bool filling_ = false;
    bool showing_ = false;
    bool opening_ = false;
    int screenHeight_ = -1;
};
