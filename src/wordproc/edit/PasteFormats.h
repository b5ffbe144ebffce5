#pragma once
// Paste Special: the forms the clipboard really offers for the text, named
// for the user, and pasting one of them.
#include <QList>
#include <QString>

class QMimeData;
class QTextCursor;

namespace PasteFormats {

enum class Form { RichText, Html, PlainText, Picture };

struct Offer {
    Form form;
    QString caption;
};

// In order of richness; empty when nothing on the clipboard can be pasted.
QList<Offer> offered(const QMimeData *data);

// Pastes the chosen form at the cursor (replacing its selection); false
// when the clipboard does not hold it (any more) or it cannot be read.
bool paste(QTextCursor &cursor, const QMimeData *data, Form form);
}
