#pragma once
// Edits the headers and footers a document keeps (RtfDocumentParts): pick
// a section and a kind (all pages, first page, left or right pages), edit
// its text; switching keeps what was typed. OK hands the parts back whole,
// so the parts not touched stay exactly as the file gave them.
#include "RtfDocumentParts.h"

#include <QDialog>

class QComboBox;
class QTextEdit;
class QTextDocument;

class DocumentPartsDialog : public QDialog {
    Q_OBJECT
public:
    DocumentPartsDialog(const RtfDocumentParts &parts, int sections, QWidget *parent = nullptr);

    // The number of sections of a document: one more than its section breaks,
    // and at least as many as its parts name.
    static int sectionCount(const QTextDocument &doc);

    void select(int section, RtfDocumentParts::Kind kind);
    QTextEdit *editor() const { return editor_; }
    // The parts with the text now in the editor taken in.
    RtfDocumentParts parts();

private:
    void keepEdited();
    void showSelected();

    RtfDocumentParts parts_;
    QComboBox *sectionBox_ = nullptr;
    QComboBox *kindBox_ = nullptr;
    QTextEdit *editor_ = nullptr;
    int shownSection_ = 0;
    RtfDocumentParts::Kind shownKind_ = RtfDocumentParts::Header;
    bool edited_ = false;
};
