// "About.dll": the suite's about box, shared by both editors.
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

// Exported unmangled with default visibility so that PluginLibrary can resolve "ShowForm" by name.
// It returns only when the modal dialog closes, before the caller unloads the library.
extern "C" __attribute__((visibility("default"))) void ShowForm()
{
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("About Orvane Office"));
    // The layout, label and buttons are owned by the stack dialog and are destroyed with it when
    // the function returns.
    auto *layout = new QVBoxLayout(&dialog);
    auto *text = new QLabel(QStringLiteral(
        "<h2>Orvane Office HD+</h2>"
        "<p>Quillmark, the word processor; Tabulon, the spreadsheet; Startdeck, the launcher.</p>"
        "<p>Built with Qt %1.</p>").arg(QString::fromLatin1(qVersion())));
    text->setTextFormat(Qt::RichText);
    layout->addWidget(text);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    dialog.exec();
}
