#pragma once
// Spelling languages by the names the options record stores ("British",
// "American" ...), each mapped by a fixed table to a Hunspell dictionary
// ("en_GB"), and where that dictionary's files are.
#include <QString>
#include <QStringList>
#include <optional>

namespace SpellLanguages {

// The language a stored name asks for: an empty name means the default,
// "British".
QString effectiveLanguage(const QString &stored);

// The dictionary name for a language name (case-insensitive), or an empty
// string when the table has no such language.
QString dictionaryFor(const QString &language);

// Every language name the table knows, in table order.
QStringList languages();

struct DictionaryFiles {
    QString affix;      // ".aff"
    QString dictionary; // ".dic"
};
// The first folder of the search list holding both files of the dictionary.
std::optional<DictionaryFiles> findDictionary(const QString &dictionaryName);

// The folders searched for dictionaries: the system's Hunspell folders.
QStringList searchFolders();
// Tests point the search at their own folders; an empty list restores the default.
void setSearchFoldersForTesting(const QStringList &folders);

// Shown when the language has no installed dictionary; no check starts.
QString missingDictionaryMessage(const QString &language);

}
