/*
 * Switches anti-aliasing for the whole program. It stores the flag in TextSmoothing, which page
 * painting reads, and sets a matching style strategy on the application font, on widgets' own
 * fonts and on the documents of text editors.
 */
#include "FontSmoothing.h"

#include "TextSmoothing.h"

#include <QApplication>
#include <QTextDocument>
#include <QTextEdit>
#include <QPlainTextEdit>
#include <QWidget>

namespace FontSmoothing {

bool enabled() { return TextSmoothing::enabled(); }

void apply(bool on)
{
    TextSmoothing::setEnabled(on);
    const QFont::StyleStrategy strategy = on ? QFont::PreferAntialias : QFont::NoAntialias;
    QFont font = QApplication::font();
    font.setStyleStrategy(strategy);
    QApplication::setFont(font);
    // Widgets and documents with fonts of their own take the switch too.
    for (QWidget *w : QApplication::allWidgets()) {
        // WA_SetFont marks a font set on the widget itself; the strategy goes onto a copy of that
        // font, so its other settings stay.
        if (w->testAttribute(Qt::WA_SetFont)) {
            QFont own = w->font();
            own.setStyleStrategy(strategy);
            w->setFont(own);
        }
        QTextDocument *doc = nullptr;
        if (auto *edit = qobject_cast<QTextEdit *>(w))
            doc = edit->document();
        else if (auto *plain = qobject_cast<QPlainTextEdit *>(w))
            doc = plain->document();
        if (doc) {
            QFont base = doc->defaultFont();
            base.setStyleStrategy(strategy);
            doc->setDefaultFont(base);
        }
        w->update();
    }
}

}
