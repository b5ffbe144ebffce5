#pragma once
// One spell-check run over a snapshot of a text: each word of the snapshot
// goes to the control in turn; a replacement the control reports is applied
// to the target exactly once, and the words after it move with it. The
// summary starts empty on every run.
#include "SpellScanner.h"

#include <QString>
#include <optional>

class TSpellCheck;

// Where the checked words live: a document in an editor, or a plain string.
class SpellTarget {
public:
    virtual ~SpellTarget() = default;
    // The word about to be shown in the misspelled-word popup.
    virtual void select(qsizetype position, qsizetype length) { Q_UNUSED(position); Q_UNUSED(length); }
    // Puts `replacement` over `length` characters at `position`; false when
    // the text there cannot change (then nothing moves).
    virtual bool replace(qsizetype position, qsizetype length, const QString &replacement) = 0;
    // Lets the user interface run; false stops the run as a cancel does.
    virtual bool keepRunning() { return true; }
};

class SpellRun {
public:
    enum class End { Completed, Cancelled };

    SpellRun(TSpellCheck &control, SpellTarget &target) : control_(control), target_(target) {}

    End run(QStringView snapshot);
    QString summary() const { return summary_; }
    bool completedOnce() const { return completion_.has_value(); }

    // "*** Document Spell-Check Completed ***" with the counts, or
    // "Spelling check Canceled" for any result code but 0.
    static QString summaryText(int resultCode, int wordsChecked, int wordsReplaced);

private:
    void applyReplacement();
    TSpellCheck &control_;
    SpellTarget &target_;
    SpellScanner *scanner_ = nullptr;
    SpellScanner::Word word_;
    bool replacementDone_ = false;
    // The counts of the control's last completion event; the summary text
    // is made from them once, when the run ends.
    struct Completion {
        int resultCode = 0, words = 0, replaced = 0;
    };
    std::optional<Completion> completion_;
    QString summary_;
};

// A target over a plain string, changed in place.
class StringSpellTarget : public SpellTarget {
public:
    explicit StringSpellTarget(QString text) : text_(std::move(text)) {}
    bool replace(qsizetype position, qsizetype length, const QString &replacement) override;
    const QString &text() const { return text_; }
    bool changed() const { return changed_; }

private:
    QString text_;
    bool changed_ = false;
};

// The snapshot of a plain string for a StringSpellTarget, whose positions
// count every character.
QString spellSnapshotOfPlainText(const QString &text);

// The snapshot of a document's raw text (QTextDocument::toRawText): each
// paragraph separator becomes CR LF, every other character stays as the one
// editor position it takes (soft line breaks, pictures, table marks).
QString spellSnapshotOfRawText(QStringView raw);
