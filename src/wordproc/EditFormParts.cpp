// The document's headers and footers, edited in their own dialog.
#include "TEditForm.h"

#include "DocumentEditor.h"
#include "DocumentPartsDialog.h"

#include <QTextDocument>

void TEditForm::editHeadersAndFooters()
{
    QTextDocument *doc = Editor->document();
    DocumentPartsDialog dialog(RtfDocumentParts::of(*doc), DocumentPartsDialog::sectionCount(*doc), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const RtfDocumentParts edited = dialog.parts();
    // Accepting with nothing changed leaves the document and its modified flag alone; only a real
    // difference is applied and marks the window modified.
    if (edited == RtfDocumentParts::of(*doc))
        return;
    edited.applyTo(*doc);
    setModified(true);
}
