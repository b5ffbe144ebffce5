#pragma once
// "Document Template Library" and "Add a Document Template": categories on
// the right, the current category's templates on the left; adding and
// removing categories and templates, and opening a template as a new
// document. The editor supplies the two steps that need a document window.
#include "TemplateLibrary.h"

#include <QDialog>
#include <functional>

class Prompter;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

struct TemplateHost {
    // Gives the active document the path and saves it; false when that failed.
    std::function<bool(const QString &path)> saveActiveAs;
    // Opens the template as a new document (tab caption given); false when that failed.
    std::function<bool(const QString &path, const QString &tabCaption)> openAsNew;
    // Shows the online window with a title and an address.
    std::function<void(const QString &title, const QString &address)> showOnline;
};

class TfrmTemplateLibrary;

class TfrmAddTemplate : public QDialog {
    Q_OBJECT
public:
    TfrmAddTemplate(TfrmTemplateLibrary &library, QWidget *parent = nullptr);

    QRadioButton *currentDocument() const { return rdbCurrent; }
    QRadioButton *existingFile() const { return rdbExisting; }
    QLineEdit *nameField() const { return edtName; }
    QPushButton *addButton() const { return btnAdd; }
    QPushButton *openButton() const { return btnOpen; }

    void chooseCurrentDocument();
    void chooseExistingFile();
    void addClick();
    void openClick();
    void reset();

protected:
    void done(int result) override;

private:
    TfrmTemplateLibrary &library_;
    QRadioButton *rdbCurrent = nullptr, *rdbExisting = nullptr;
    QButtonGroup *group_ = nullptr;
    QLabel *lblName = nullptr;
    QLineEdit *edtName = nullptr;
    QPushButton *btnAdd = nullptr, *btnOpen = nullptr, *btnCancel = nullptr;
};

class TfrmTemplateLibrary : public QDialog {
    Q_OBJECT
public:
    TfrmTemplateLibrary(TemplateFlavour flavour, Prompter &prompter, TemplateHost host, QWidget *parent = nullptr);
    ~TfrmTemplateLibrary() override;

    // Reads the files and shows the library modally; false (after the
    // message) when the files could not be read.
    bool showLibrary();
    // Reads the files into the lists without showing; the same message on failure.
    bool loadLibrary();
    // Writes the files; the message when that failed.
    void closeLibrary();

    TemplateLibrary &library() { return library_; }
    Prompter &prompter() { return prompter_; }
    QListWidget *categoryList() const { return ListBox2; }
    QListWidget *templateList() const { return ListBox1; }
    TfrmAddTemplate &addDialog() { return *add_; }
    QString currentCategory() const;

    void addCategoryClick();
    void deleteCategoryClick();
    void addTemplateClick();
    void removeClick();
    void clearListClick();
    void openClick();
    void onlineTemplatesClick();

    // Steps of the add dialog.
    bool addCurrentDocument(const QString &name);
    void addExistingTemplates();

protected:
    void done(int result) override;

private:
    void fillTemplateList();
    void selectCategory(int row);

    TemplateLibrary library_;
    Prompter &prompter_;
    TemplateHost host_;
    QListWidget *ListBox1 = nullptr; // templates
    QListWidget *ListBox2 = nullptr; // categories
    QLabel *lblOnline = nullptr;
    TfrmAddTemplate *add_ = nullptr;
    bool open_ = false;
};
