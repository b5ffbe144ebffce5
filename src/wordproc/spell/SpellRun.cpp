/*
 * Runs one spell check over a snapshot of a text. SpellScanner yields each word with its editor
 * position, and the run passes it to the TSpellCheck control. While the run lasts, the control's
 * events are pointed at this run: they select the word before the popup and write any replacement
 * into the SpellTarget, then tell the scanner the word's new length so later positions shift. The
 * run ends on a target stop, a control cancel or error, or the last word. It then restores the
 * control's handlers and builds the summary from the last completion counts.
 */
#include "SpellRun.h"

#include "TSpellCheck.h"

#include <tuple>
#include <utility>

QString SpellRun::summaryText(int resultCode, int wordsChecked, int wordsReplaced)
{
    // Any nonzero code gives the cancel text, kCancelled (-3) and kError (-1) included, even when
    // words were replaced.
    if (resultCode != 0)
        return QStringLiteral("Spelling check Canceled");
    // Each count line starts with fourteen spaces, and lines end in CR LF.
    const QString indent(14, u' ');
    return QStringLiteral("*** Document Spell-Check Completed ***\r\n\r\n") + indent + QString::number(wordsChecked)
           + QStringLiteral(" words checked.\r\n\r\n") + indent + QString::number(wordsReplaced)
           + QStringLiteral(" words replaced.");
}

void SpellRun::applyReplacement()
{
    // Both replacement events may report the same word; it changes once.
    const QString replacement = control_.ReplacementWord();
    // replacementDone_ is reset before each CheckText, so a word changes at most once. scanner_ is
    // null outside run(), so an event raised then changes nothing.
    if (replacementDone_ || replacement.isEmpty() || !scanner_)
        return;
    replacementDone_ = true;
    // Only a successful replace moves later words. A 4-character word at 10 replaced by 6
    // characters sets the scanner to 16 instead of 14, so every following word sits 2 positions
    // later.
    if (target_.replace(word_.position, word_.length, replacement))
        scanner_->replaced(replacement.size());
}

SpellRun::End SpellRun::run(QStringView snapshot)
{
    // Each run starts with an empty summary, no recorded completion and zeroed control counts.
    summary_.clear();
    completion_.reset();
    control_.ClearCounts();
    SpellScanner scanner(snapshot);
    // This points at a local object, so it is nulled again before run() returns.
    scanner_ = &scanner;

    // The run's own handlers for the control's events, put back afterwards.
    auto saved = std::make_tuple(control_.OnMisspelled, control_.OnAfterPopup, control_.OnComplete,
                                 control_.OnBeforePopup, control_.OnCheckError);
    control_.OnMisspelled = [this] { applyReplacement(); };
    control_.OnAfterPopup = [this] { applyReplacement(); };
    // Every CheckText ends with OnComplete, so this holds the counts as of the latest word.
    control_.OnComplete = [this] {
        completion_ = Completion{control_.ResultCode(), control_.WordCount(), control_.ReplaceCount()};
    };
    control_.OnBeforePopup = [this] { target_.select(word_.position, word_.length); };
    control_.OnCheckError = [this] { control_.PopupError(); };

    End end = End::Completed;
    while (true) {
        // A target that refuses to go on ends the run as a cancel and records kCancelled, so the
        // summary reads as canceled.
        if (!target_.keepRunning()) {
            end = End::Cancelled;
            completion_ = Completion{TSpellCheck::kCancelled, control_.WordCount(), control_.ReplaceCount()};
            break;
        }
        const auto word = scanner.next();
        if (!word)
            break;
        word_ = *word;
        replacementDone_ = false;
        control_.CheckText(word_.text);
        // The completion recorded by this word's OnComplete already carries the cancel or error
        // code into the summary.
        if (control_.ResultCode() == TSpellCheck::kCancelled || control_.ResultCode() == TSpellCheck::kError) {
            end = End::Cancelled;
            break;
        }
    }
    // The handlers are restored before the summary is built, so the control's other users get
    // their own handlers back.
    std::tie(control_.OnMisspelled, control_.OnAfterPopup, control_.OnComplete, control_.OnBeforePopup,
             control_.OnCheckError) = saved;
    scanner_ = nullptr;
    // A text without a single word still gets its summary.
    if (!completion_)
        completion_ = Completion{control_.ResultCode(), control_.WordCount(), control_.ReplaceCount()};
    summary_ = summaryText(completion_->resultCode, completion_->words, completion_->replaced);
    return end;
}

bool StringSpellTarget::replace(qsizetype position, qsizetype length, const QString &replacement)
{
    if (position < 0 || length < 0 || position + length > text_.size())
        return false;
    text_.replace(position, length, replacement);
    changed_ = true;
    return true;
}

QString spellSnapshotOfPlainText(const QString &text)
{
    // In a plain string every character is one position, a CR too; the
    // scanner gives a CR no position, so CRs become spaces here.
    QString out = text;
    out.replace(u'\r', u' ');
    return out;
}

QString spellSnapshotOfRawText(QStringView raw)
{
    qsizetype breaks = 0;
    for (QChar c : raw)
        breaks += c == QChar::ParagraphSeparator;
    QString out;
    // Each separator grows from one character to two (CR LF), so the size is the raw size plus one
    // per separator.
    out.reserve(raw.size() + breaks);
    for (QChar c : raw) {
        if (c == QChar::ParagraphSeparator)
            out += QLatin1String("\r\n");
        else
            out += c;
    }
    return out;
}
