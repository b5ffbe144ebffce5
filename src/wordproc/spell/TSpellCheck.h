#pragma once
// The spell-checker control the document windows drive: the window writes
// one word at a time to CheckText; a word the dictionary lacks goes to the
// misspelled-word popup (suggestions, ignore, ignore all, change, change
// all, add, cancel) and the control raises its events before CheckText
// returns. A replacement is reported once per word: OnMisspelled for a word
// changed by an earlier "change all" (no popup), OnAfterPopup after the
// popup. "Ignore all" and "change all" hold for the control's lifetime;
// added words hold for every control on the same dictionary.
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class HunspellDictionary;

struct SpellChoice {
    enum Action { Ignore, IgnoreAll, Change, ChangeAll, Add, Cancel };
    Action action = Ignore;
    QString replacement; // for Change and ChangeAll
};

// The misspelled-word dialog, or a script standing in for it.
class SpellPopup {
public:
    virtual ~SpellPopup() = default;
    virtual SpellChoice ask(const QString &word, const QStringList &suggestions) = 0;
};

// Windows use the installed popup when there is one (tests install a
// scripted one), their own dialog otherwise.
namespace SpellPopups {
void install(SpellPopup *popup);
SpellPopup *installed();
}

class TSpellCheck {
public:
    static constexpr int kCancelled = -3;
    static constexpr int kError = -1;

    TSpellCheck();
    ~TSpellCheck();

    // Loads the language's dictionary (shared by every control using it).
    // False, with the reason in lastError(), when the table lacks the
    // language or its dictionary is not installed.
    bool setLanguage(const QString &language);
    QString language() const { return language_; }
    bool isReady() const { return dictionary_ != nullptr; }
    QString lastError() const { return lastError_; }

    // Without a popup misspelled words are only counted.
    void setPopup(SpellPopup *popup) { popup_ = popup; }
    // Shows the control's error message (PopupError).
    void setErrorReporter(std::function<void(const QString &)> report) { reportError_ = std::move(report); }

    void ClearCounts();
    void CheckText(const QString &word);
    int ResultCode() const { return resultCode_; }
    QString ReplacementWord() const { return replacement_; }
    int WordCount() const { return wordCount_; }
    int ReplaceCount() const { return replaceCount_; }
    int MisspelledCount() const { return misspelledCount_; }
    void PopupError();

    // Asks the dictionary alone, without popup, counters or events.
    bool isCorrect(const QString &word);
    QStringList suggestions(const QString &word);

    std::function<void()> OnMisspelled;
    std::function<void()> OnBeforePopup; // the word is about to be shown
    std::function<void()> OnAfterPopup;
    std::function<void()> OnComplete;
    std::function<void()> OnCheckStatus;
    std::function<void()> OnCheckError;

private:
    static void raise(const std::function<void()> &event)
    {
        if (event)
            event();
    }
    std::shared_ptr<HunspellDictionary> dictionary_;
    QString language_;
    QString lastError_;
    SpellPopup *popup_ = nullptr;
    std::function<void(const QString &)> reportError_;
    QSet<QString> ignoreAll_;
    QHash<QString, QString> changeAll_;
    int resultCode_ = 0;
    QString replacement_;
    int wordCount_ = 0;
    int replaceCount_ = 0;
    int misspelledCount_ = 0;
};
