#pragma once
// Every contact with the user that waits for an answer: message boxes with
// exact texts, input boxes and file and colour dialogs. Windows get one
// injected; tests use a scripted one that records texts and returns queued
// answers, so no test blocks on a real dialog.
#include <QColor>
#include <QFont>
#include <functional>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

class Prompter {
public:
    enum class Icon { None, Information, Warning, Error, Question };
    enum class Buttons { Ok, YesNo, YesNoCancel };
    enum class Answer { Ok, Yes, No, Cancel };

    struct FileDialog {
        QString title;
        QString folder;          // initial folder
        QString fileName;        // initial file name
        QString filters;         // "Name (*.ext)|*.ext|..." as the suite writes them
        int filterIndex = 1;     // 1-based entry chosen initially
        QString defaultSuffix;   // without the dot
        bool mustExist = true;   // Open: the file and its folder must exist
    };
    struct FileChoice {
        QString path;
        int filterIndex = 1;     // 1-based entry the user chose
    };

    virtual ~Prompter() = default;

    // Plain message: text, OK, no icon, the application title as caption.
    virtual void message(const QString &text) = 0;
    // Typed message box.
    virtual Answer ask(const QString &text, Icon icon, Buttons buttons, const QString &caption = {}) = 0;
    virtual std::optional<QString> input(const QString &caption, const QString &prompt,
                                         const QString &initial, bool hidden = false,
                                         const QString &placeholder = {}) = 0;
    virtual std::optional<FileChoice> openFile(const FileDialog &dialog) = 0;
    virtual std::optional<FileChoice> saveFile(const FileDialog &dialog) = 0;
    virtual std::optional<QColor> colour(const QColor &initial) = 0;
    // Font dialog. With apply given, the dialog has an Apply button that
    // hands over the font shown while the dialog stays open.
    virtual std::optional<QFont> font(const QFont &initial, const std::function<void(const QFont &)> &apply = {}) = 0;

    void information(const QString &text) { ask(text, Icon::Information, Buttons::Ok); }
    void warning(const QString &text) { ask(text, Icon::Warning, Buttons::Ok); }
    void error(const QString &text) { ask(text, Icon::Error, Buttons::Ok); }
};

// Converts the suite's "Name (*.ext)|*.ext|..." filter lists to Qt's form.
QStringList qtFilterList(const QString &suiteFilters);
