/*
 * Implements the spell-check control, a program-wide cache of loaded dictionaries by name, and the
 * popup that SpellPopups installs. CheckText sorts one word into a case and raises its events in a
 * fixed order. A word in the change-all table is replaced without a popup. A word in the
 * ignore-all set, or one the dictionary accepts, completes at once. Otherwise the popup's choice
 * updates the tables, the dictionary, the replacement or the result code, and every path ends in
 * OnComplete.
 */
#include "TSpellCheck.h"

#include "HunspellDictionary.h"
#include "SpellLanguages.h"

#include <QMap>

namespace {
SpellPopup *&installedPopup()
{
    static SpellPopup *popup = nullptr;
    return popup;
}

// One loaded dictionary per dictionary name for the whole program: loading
// takes a moment, and words added in one window count in all.
std::shared_ptr<HunspellDictionary> sharedDictionary(const QString &name, QString *error, const QString &language)
{
    // A failed load is not stored, so a later call tries the files again.
    static QMap<QString, std::shared_ptr<HunspellDictionary>> loaded;
    if (auto it = loaded.constFind(name); it != loaded.cend())
        return *it;
    const auto files = SpellLanguages::findDictionary(name);
    std::shared_ptr<HunspellDictionary> d;
    if (files)
        d = HunspellDictionary::open(files->affix, files->dictionary);
    if (!d) {
        *error = SpellLanguages::missingDictionaryMessage(language);
        return nullptr;
    }
    loaded.insert(name, d);
    return d;
}

// Nothing to check in a word without a letter of its own language.
bool hasLetter(const QString &word)
{
    for (QChar c : word)
        if (c.isLetter())
            return true;
    return false;
}
}

namespace SpellPopups {
void install(SpellPopup *popup) { installedPopup() = popup; }
SpellPopup *installed() { return installedPopup(); }
}

TSpellCheck::TSpellCheck() = default;
TSpellCheck::~TSpellCheck() = default;

bool TSpellCheck::setLanguage(const QString &language)
{
    language_ = SpellLanguages::effectiveLanguage(language);
    lastError_.clear();
    const QString name = SpellLanguages::dictionaryFor(language_);
    // An empty dictionary name leaves dictionary_ null without touching the cache; the check below
    // then supplies the missing-dictionary message.
    dictionary_ = name.isEmpty() ? nullptr : sharedDictionary(name, &lastError_, language_);
    if (!dictionary_ && lastError_.isEmpty())
        lastError_ = SpellLanguages::missingDictionaryMessage(language_);
    return dictionary_ != nullptr;
}

void TSpellCheck::ClearCounts()
{
    wordCount_ = 0;
    replaceCount_ = 0;
    misspelledCount_ = 0;
    resultCode_ = 0;
    replacement_.clear();
}

bool TSpellCheck::isCorrect(const QString &word)
{
    // With no dictionary, or for a word with no letter such as "1999", the answer is correct.
    return !dictionary_ || !hasLetter(word) || dictionary_->isCorrect(word);
}

QStringList TSpellCheck::suggestions(const QString &word)
{
    return dictionary_ ? dictionary_->suggestions(word) : QStringList();
}

void TSpellCheck::CheckText(const QString &word)
{
    // Clearing these first means ResultCode and ReplacementWord describe only this word.
    resultCode_ = 0;
    replacement_.clear();
    // Without a dictionary the word is not counted. The result is kError, and OnCheckError fires
    // before OnComplete.
    if (!dictionary_) {
        resultCode_ = kError;
        if (lastError_.isEmpty())
            lastError_ = SpellLanguages::missingDictionaryMessage(SpellLanguages::effectiveLanguage(language_));
        raise(OnCheckError);
        raise(OnComplete);
        return;
    }
    ++wordCount_;
    raise(OnCheckStatus);
    // A change-all hit is counted as checked, misspelled and replaced, and is reported through
    // OnMisspelled alone.
    if (const auto it = changeAll_.constFind(word); it != changeAll_.cend()) {
        ++misspelledCount_;
        replacement_ = *it;
        ++replaceCount_;
        raise(OnMisspelled);
        raise(OnComplete);
        return;
    }
    // Ignore-all is consulted before the dictionary.
    if (ignoreAll_.contains(word) || isCorrect(word)) {
        raise(OnComplete);
        return;
    }
    ++misspelledCount_;
    // Without a popup a misspelled word is only counted, and no replacement is made.
    if (!popup_) {
        raise(OnComplete);
        return;
    }
    raise(OnBeforePopup);
    const SpellChoice choice = popup_->ask(word, dictionary_->suggestions(word));
    switch (choice.action) {
    case SpellChoice::Ignore:
        break;
    case SpellChoice::IgnoreAll:
        ignoreAll_.insert(word);
        break;
    case SpellChoice::Add:
        dictionary_->add(word);
        break;
    case SpellChoice::Change:
    case SpellChoice::ChangeAll:
        // Changing a word into itself, or into nothing, changes nothing.
        if (choice.replacement.isEmpty() || choice.replacement == word)
            break;
        // Only ChangeAll remembers the pair; later occurrences then take the change-all branch
        // above.
        if (choice.action == SpellChoice::ChangeAll)
            changeAll_.insert(word, choice.replacement);
        replacement_ = choice.replacement;
        ++replaceCount_;
        break;
    case SpellChoice::Cancel:
        // Cancel leaves replacement_ empty, and OnAfterPopup and OnComplete still fire.
        resultCode_ = kCancelled;
        break;
    }
    raise(OnAfterPopup);
    raise(OnComplete);
}

void TSpellCheck::PopupError()
{
    // Nothing is shown without a reporter or a message.
    if (reportError_ && !lastError_.isEmpty())
        reportError_(lastError_);
}
