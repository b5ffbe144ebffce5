// The document window's spell check and word count.
#include "TEditForm.h"

#include "DocumentEditor.h"
#include "QuillmarkFrame.h"
#include "SpellDialog.h"
#include "SpellRun.h"
#include "TSpellCheck.h"
#include "WordCount.h"
#include "WordCountForm.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTextDocument>

namespace {

// The words of a run live in the editor. Only a word the popup shows is
// selected (selecting every checked word would make a long document's run
// crawl), and the screen is kept alive between words without letting a
// keystroke through: the editor is read-only for the run, and any change of
// the text that is not one of the run's own replacements ends the run,
// since the snapshot would no longer match the text.
class EditorSpellTarget : public SpellTarget {
public:
    explicit EditorSpellTarget(DocumentEditor &editor) : editor_(&editor), document_(editor.document())
    {
        watch_ = QObject::connect(document_, &QTextDocument::contentsChange, document_, [this](int, int removed, int added) {
            if (!ownChange_ && (removed || added))
                foreignChange_ = true;
        });
        sinceEvents_.start();
    }
    ~EditorSpellTarget() override { QObject::disconnect(watch_); }

    void select(qsizetype position, qsizetype length) override
    {
        if (!intact())
            return;
        QTextCursor c(document_);
        c.setPosition(int(position));
        c.setPosition(int(position + length), QTextCursor::KeepAnchor);
        editor_->setTextCursor(c);
        editor_->focusText();
    }

    bool replace(qsizetype position, qsizetype length, const QString &replacement) override
    {
        if (!intact())
            return false;
        QTextCursor c(document_);
        c.setPosition(int(position));
        c.setPosition(int(position + length), QTextCursor::KeepAnchor);
        if (editor_->refuseProtected(c))
            return false;
        ownChange_ = true;
        c.insertText(replacement);
        ownChange_ = false;
        editor_->setTextCursor(c);
        return true;
    }

    bool keepRunning() override
    {
        // Pending events run a few times a second, not after every word.
        if (sinceEvents_.elapsed() >= 40) {
            QCoreApplication::processEvents();
            sinceEvents_.restart();
        }
        return intact();
    }

private:
    bool intact() const { return editor_ && editor_->document() == document_ && !foreignChange_; }
    QPointer<DocumentEditor> editor_;
    QPointer<QTextDocument> document_;
    QMetaObject::Connection watch_;
    QElapsedTimer sinceEvents_;
    bool ownChange_ = false;
    bool foreignChange_ = false;
};

}

void TEditForm::checkSpelling()
{
    if (spellRunning_)
        return;
    Editor->finishLayout();
    QTextDocument *document = Editor->document();
    if (document->isEmpty()) {
        prompter_.message(QStringLiteral("There are no text to spell check."));
        return;
    }
    if (!SpellCheck1)
        SpellCheck1 = std::make_shared<TSpellCheck>();
    if (!SpellCheck1->isReady() && !SpellCheck1->setLanguage(spellingLanguage_)) {
        prompter_.message(SpellCheck1->lastError());
        return;
    }
    SpellCheck1->setErrorReporter([this](const QString &text) { prompter_.message(text); });

    QTextCursor start(document);
    Editor->setTextCursor(start);
    spellSummary_.clear();
    const QString snapshot = spellSnapshotOfRawText(document->toRawText());

    QPointer<SpellDialog> dialog = new SpellDialog(this);
    SpellCheck1->setPopup(SpellPopups::installed() ? SpellPopups::installed() : dialog.data());
    const bool wasReadOnly = Editor->isReadOnly();
    Editor->setReadOnly(true);
    spellRunning_ = true;
    const std::shared_ptr<TSpellCheck> control = SpellCheck1; // outlives the window if it closes meanwhile
    QPointer<TEditForm> self(this);
    EditorSpellTarget target(*Editor);
    SpellRun run(*control, target);
    const SpellRun::End end = run.run(snapshot);
    control->setPopup(nullptr);
    delete dialog.data();
    if (!self)
        return;
    spellRunning_ = false;
    Editor->setReadOnly(wasReadOnly);
    if (end == SpellRun::End::Completed && Editor->document() == document)
        Editor->setTextCursor(QTextCursor(document));
    Editor->focusText();
    spellSummary_ = run.summary();
    if (control->ReplaceCount() > 0)
        refreshAfterEdit();
    prompter_.information(spellSummary_);
}

void TEditForm::wordCount()
{
    TWordCountForm &form = TWordCountForm::of(&frame_);
    const QTextCursor c = Editor->textCursor();
    QString text;
    if (c.hasSelection()) {
        form.setTitle(QStringLiteral("Selected Text - Word Count"));
        text = c.selectedText();
    } else {
        form.setTitle(QStringLiteral("Document Word Properties"));
        text = Editor->document()->toPlainText();
    }
    // Line and paragraph breaks count as CR LF, as in the status bar's count.
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    text.replace(u'\n', QLatin1String("\r\n"));
    text.replace(QChar::Nbsp, u' ');
    form.showCounts(CountWords(text), Editor->lineCount());
    form.adjustSize();
    form.move(frame_.geometry().center() - form.rect().center());
    form.exec();
}
