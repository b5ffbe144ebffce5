/*
 * Implements Prompter with Qt dialogs made modal to parent_: each call builds one dialog, runs it
 * with exec() and maps its result to the suite's answers, with std::nullopt when the user cancels.
 * The suite writes file filters as "Name (*.ext)|*.ext|...", so qtFilterList turns them into Qt's
 * name filters. runFileDialog then serves both Open and Save, translating between the suite's
 * 1-based filter index and the position in that list.
 */
#include "QtPrompter.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

// Takes name and pattern entries in pairs; an unpaired trailing entry is dropped, and an empty
// string gives an empty list. For example, "Text (*.txt)|*.txt;*.log|All (*.*)|*.*" gives "Text
// (*.txt *.log)" and "All (*.*)".
QStringList qtFilterList(const QString &suiteFilters)
{
    const QStringList parts = suiteFilters.split(u'|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        QString name = parts[i];
        // Qt reads the patterns from the last parentheses of the name.
        const int paren = name.lastIndexOf(u'(');
        // A name that begins with "(" has paren 0 and is kept whole; any other name loses its own
        // pattern text, so that the patterns from the second entry are the only ones Qt sees.
        if (paren > 0)
            name = name.left(paren).trimmed();
        out << QStringLiteral("%1 (%2)").arg(name, patterns);
    }
    return out;
}

QtPrompter::QtPrompter(QWidget *parent) : parent_(parent) {}

void QtPrompter::setParent(QWidget *parent) { parent_ = parent; }

void QtPrompter::message(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok, parent_);
    box.exec();
}

Prompter::Answer QtPrompter::ask(const QString &text, Icon icon, Buttons buttons, const QString &caption)
{
    QMessageBox::Icon qtIcon = QMessageBox::NoIcon;
    QString title = caption;
    // A caption passed by the caller always wins. Otherwise each icon has its own title, and
    // Icon::None leaves the title empty so that the application name is used.
    switch (icon) {
    case Icon::None: break;
    case Icon::Information: qtIcon = QMessageBox::Information; if (title.isEmpty()) title = QStringLiteral("Information"); break;
    case Icon::Warning: qtIcon = QMessageBox::Warning; if (title.isEmpty()) title = QStringLiteral("Warning"); break;
    case Icon::Error: qtIcon = QMessageBox::Critical; if (title.isEmpty()) title = QStringLiteral("Error"); break;
    case Icon::Question: qtIcon = QMessageBox::Question; if (title.isEmpty()) title = QStringLiteral("Confirm"); break;
    }
    if (title.isEmpty())
        title = QApplication::applicationName();
    QMessageBox::StandardButtons qtButtons = QMessageBox::Ok;
    if (buttons == Buttons::YesNo)
        qtButtons = QMessageBox::Yes | QMessageBox::No;
    else if (buttons == Buttons::YesNoCancel)
        qtButtons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    QMessageBox box(qtIcon, title, text, qtButtons, parent_);
    // exec() returns the standard button that was clicked; any other result becomes Cancel.
    switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Ok: return Answer::Ok;
    default: return Answer::Cancel;
    }
}

std::optional<QString> QtPrompter::input(const QString &caption, const QString &prompt, const QString &initial,
                                         bool hidden, const QString &placeholder)
{
    QInputDialog dialog(parent_);
    dialog.setWindowTitle(caption);
    // The label names the text box as its buddy, so a single "&" would be
    // taken for a mnemonic and vanish from the prompt.
    dialog.setLabelText(QString(prompt).replace(u'&', QLatin1String("&&")));
    dialog.setTextValue(initial);
    dialog.setTextEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
    // The placeholder goes to the line edit found among the dialog's children; when none is found,
    // it is silently skipped.
    if (!placeholder.isEmpty())
        if (auto *edit = dialog.findChild<QLineEdit *>())
            edit->setPlaceholderText(placeholder);
    // A rejected dialog gives std::nullopt, so an accepted empty text can be told apart from a
    // cancel.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

std::optional<Prompter::FileChoice> QtPrompter::runFileDialog(const FileDialog &d, bool save)
{
    QFileDialog dialog(parent_, d.title, d.folder);
    const QStringList filters = qtFilterList(d.filters);
    dialog.setNameFilters(filters);
    // An index outside 1 to the number of filters leaves the dialog's own initial choice.
    if (d.filterIndex >= 1 && d.filterIndex <= filters.size())
        dialog.selectNameFilter(filters[d.filterIndex - 1]);
    dialog.setDefaultSuffix(d.defaultSuffix);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!d.fileName.isEmpty())
        dialog.selectFile(d.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    FileChoice choice;
    choice.path = dialog.selectedFiles().first();
    // indexOf gives -1 when the chosen filter is not in the list, for example when there are no
    // filters, and max turns that into 1. If the user picked the second filter, indexOf gives 1
    // and the result is 2.
    choice.filterIndex = std::max<int>(1, filters.indexOf(dialog.selectedNameFilter()) + 1);
    return choice;
}

std::optional<Prompter::FileChoice> QtPrompter::openFile(const FileDialog &dialog) { return runFileDialog(dialog, false); }

std::optional<Prompter::FileChoice> QtPrompter::saveFile(const FileDialog &dialog) { return runFileDialog(dialog, true); }

std::optional<QFont> QtPrompter::font(const QFont &initial, const std::function<void(const QFont &)> &apply)
{
    QFontDialog dialog(initial, parent_);
    dialog.setOption(QFontDialog::DontUseNativeDialog); // our own buttons need Qt's dialog
    if (apply) {
        // If no button box is found, the dialog runs without an Apply button.
        if (auto *buttons = dialog.findChild<QDialogButtonBox *>()) {
            QPushButton *applyButton = buttons->addButton(QDialogButtonBox::Apply);
            // Apply hands over currentFont() because selectedFont() is only set when the dialog is
            // accepted. The reference captures are used only while exec() runs, when apply and
            // dialog both exist.
            QObject::connect(applyButton, &QPushButton::clicked, &dialog, [&] { apply(dialog.currentFont()); });
        }
    }
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedFont();
}

std::optional<QColor> QtPrompter::colour(const QColor &initial)
{
    // getColor returns an invalid colour when the dialog is cancelled, and that becomes
    // std::nullopt.
    const QColor c = QColorDialog::getColor(initial, parent_, QString(), QColorDialog::DontUseNativeDialog);
    if (!c.isValid())
        return std::nullopt;
    return c;
}
