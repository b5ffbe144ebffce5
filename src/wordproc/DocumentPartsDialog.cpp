/*
 * Lets the user browse and edit header and footer parts, chosen by section and kind, on a private
 * copy of the parts. A change in either combo box first stores the editor's text into the part
 * shown so far, then records the new section and kind and loads that part. The edited_ flag is set
 * by the editor and cleared after each load, and it decides whether the shown part is written
 * back. parts() does this once more before returning the copy.
 */
#include "DocumentPartsDialog.h"

#include "RtfFormatProperties.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

DocumentPartsDialog::DocumentPartsDialog(const RtfDocumentParts &parts, int sections, QWidget *parent)
    : QDialog(parent), parts_(parts)
{
    setWindowTitle(QStringLiteral("Headers and Footers"));
    sectionBox_ = new QComboBox(this);
    // At least one section is listed, even when the count is zero or negative.
    for (int s = 0; s < qMax(1, sections); ++s)
        sectionBox_->addItem(QStringLiteral("Section %1").arg(s + 1));
    kindBox_ = new QComboBox(this);
    for (int k = 0; k < RtfDocumentParts::KindCount; ++k)
        kindBox_->addItem(RtfDocumentParts::title(RtfDocumentParts::Kind(k)));
    editor_ = new QTextEdit(this);
    editor_->setAcceptRichText(true);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Section:"), sectionBox_);
    form->addRow(QStringLiteral("&Part:"), kindBox_);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(editor_);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(editor_, &QTextEdit::textChanged, this, [this] { edited_ = true; });
    // keepEdited must run before shownSection_ and shownKind_ change, or the typed text would be
    // stored into the newly picked part.
    auto changed = [this] {
        keepEdited();
        shownSection_ = sectionBox_->currentIndex();
        shownKind_ = RtfDocumentParts::Kind(kindBox_->currentIndex());
        showSelected();
    };
    connect(sectionBox_, &QComboBox::currentIndexChanged, this, changed);
    connect(kindBox_, &QComboBox::currentIndexChanged, this, changed);
    showSelected();
}

int DocumentPartsDialog::sectionCount(const QTextDocument &doc)
{
    int sections = 1;
    // Example: two blocks marked with a section break after them give three sections, unless the
    // parts name more.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        if (b.blockFormat().boolProperty(RtfProperty::SectionBreakAfter))
            ++sections;
    return qMax(sections, RtfDocumentParts::of(doc).sectionCount());
}

void DocumentPartsDialog::select(int section, RtfDocumentParts::Kind kind)
{
    // Changing an index emits currentIndexChanged, which stores the edited text and reloads;
    // picking the index that is already current changes nothing.
    sectionBox_->setCurrentIndex(qBound(0, section, sectionBox_->count() - 1));
    kindBox_->setCurrentIndex(kind);
}

RtfDocumentParts DocumentPartsDialog::parts()
{
    keepEdited();
    return parts_;
}

void DocumentPartsDialog::keepEdited()
{
    // Only a part the user changed is replaced: one merely looked at keeps
    // everything the file gave it.
    if (!edited_)
        return;
    // An editor that was emptied passes a default, empty fragment to setPart.
    QTextDocumentFragment content;
    if (!editor_->document()->isEmpty())
        content = QTextDocumentFragment(editor_->document());
    parts_.setPart(shownSection_, shownKind_, content);
    edited_ = false;
}

void DocumentPartsDialog::showSelected()
{
    // Signals are blocked so that clearing and loading the part do not set edited_ through
    // textChanged.
    const QSignalBlocker block(editor_);
    editor_->clear();
    const QTextDocumentFragment content = parts_.part(shownSection_, shownKind_);
    if (!content.isEmpty())
        QTextCursor(editor_->document()).insertFragment(content);
    edited_ = false;
}
