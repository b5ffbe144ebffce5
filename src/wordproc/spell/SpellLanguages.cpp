/*
 * Maps the spelling-language names stored in the options to Hunspell dictionary names through a
 * fixed table, and finds each dictionary's .aff and .dic files. Names are trimmed and compared
 * without regard to case. Several names can share one dictionary: "British", "English" and "UK
 * English" all give en_GB. findDictionary walks searchFolders in order and returns the first
 * folder that holds both readable files. A process-wide override list, set by tests, replaces the
 * system folders while it is non-empty.
 */
#include "SpellLanguages.h"

#include <QDir>
#include <QFileInfo>

namespace {

struct Language {
    const char *name;
    const char *dictionary;
};

// Names as the options record stores them. A language of the table without
// an installed dictionary is reported, never swapped for another one.
constexpr Language kLanguages[] = {
    {"British", "en_GB"},
    {"English", "en_GB"},
    {"UK English", "en_GB"},
    {"American", "en_US"},
    {"US English", "en_US"},
    {"Australian", "en_AU"},
    {"Canadian", "en_CA"},
    {"South African", "en_ZA"},
    {"Afrikaans", "af_ZA"},
    {"Dutch", "nl_NL"},
    {"French", "fr_FR"},
    {"German", "de_DE"},
    {"Italian", "it_IT"},
    {"Portuguese", "pt_PT"},
    {"Brazilian", "pt_BR"},
    {"Spanish", "es_ES"},
    {"Swedish", "sv_SE"},
    {"Danish", "da_DK"},
    {"Norwegian", "nb_NO"},
    {"Finnish", "fi_FI"},
    {"Polish", "pl_PL"},
    {"Czech", "cs_CZ"},
    {"Hungarian", "hu_HU"},
    {"Russian", "ru_RU"},
    {"Greek", "el_GR"},
    {"Turkish", "tr_TR"},
};

// A function-local static, built on first use and shared by every caller in the process.
QStringList &overrideFolders()
{
    static QStringList folders;
    return folders;
}

}

namespace SpellLanguages {

QString effectiveLanguage(const QString &stored)
{
    const QString name = stored.trimmed();
    // A name of only spaces counts as empty, so " " gives "British".
    return name.isEmpty() ? QStringLiteral("British") : name;
}

QString dictionaryFor(const QString &language)
{
    const QString name = language.trimmed();
    // The first match in table order wins.
    for (const Language &l : kLanguages)
        if (name.compare(QLatin1String(l.name), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(l.dictionary);
    // An empty result means the name is not in the table.
    return {};
}

QStringList languages()
{
    QStringList out;
    for (const Language &l : kLanguages)
        out << QString::fromLatin1(l.name);
    return out;
}

QStringList searchFolders()
{
    // An empty override list falls back to the system folders.
    if (!overrideFolders().isEmpty())
        return overrideFolders();
    return {QStringLiteral("/usr/share/hunspell"), QStringLiteral("/usr/share/myspell"),
            QStringLiteral("/usr/share/myspell/dicts")};
}

void setSearchFoldersForTesting(const QStringList &folders)
{
    overrideFolders() = folders;
}

std::optional<DictionaryFiles> findDictionary(const QString &dictionaryName)
{
    // The name comes from the fixed table, never from a file or the user, so
    // it cannot lead out of the folders searched.
    if (dictionaryName.isEmpty() || dictionaryName.contains(u'/') || dictionaryName.contains(QLatin1String("..")))
        return std::nullopt;
    // Folder order sets priority: a dictionary in an earlier folder wins even when a later folder
    // also has it.
    for (const QString &folder : searchFolders()) {
        const QDir dir(folder);
        const QFileInfo aff(dir.filePath(dictionaryName + QLatin1String(".aff")));
        const QFileInfo dic(dir.filePath(dictionaryName + QLatin1String(".dic")));
        // Both files must be regular, readable files in the same folder; a folder holding only one
        // of them is skipped.
        if (aff.isFile() && aff.isReadable() && dic.isFile() && dic.isReadable())
            return DictionaryFiles{aff.absoluteFilePath(), dic.absoluteFilePath()};
    }
    return std::nullopt;
}

QString missingDictionaryMessage(const QString &language)
{
    // The language is shown as given, not trimmed or looked up.
    return QStringLiteral("No spelling dictionary is installed for the language \"%1\".").arg(language);
}

}
