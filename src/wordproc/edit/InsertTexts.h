#pragma once
// The fixed texts the Insert menu puts at the caret: letter phrases and
// special characters, in menu order. An empty caption marks a separator.
#include <QList>
#include <QString>

namespace InsertTexts {

struct PhraseMenu {
    QString title;
    QStringList items; // each inserts its own caption; "" is a separator
};
// "Afrikaanse Skrif" › "Brief Inleiding", "Brief Afsluiting"; "English Text" › "Salutations", "Letter Ending".
QList<PhraseMenu> afrikaansPhrases();
QList<PhraseMenu> englishPhrases();

struct SpecialCharacter {
    QString caption; // empty for a separator
    QString text;    // what is inserted
};
// The "Special Characters" submenu and the drop-down of its tool button.
QList<SpecialCharacter> specialCharactersMenu();
QList<SpecialCharacter> specialCharactersDropDown();
}
