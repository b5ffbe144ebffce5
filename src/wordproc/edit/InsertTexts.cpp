/*
 * Builds the fixed phrase and special-character menus as plain lists, made anew on each call, with
 * empty entries where the menus show separators. Accented letters come from letter, which indents
 * the caption and inserts only the character. The other characters are constants shared by the
 * submenu and the drop-down, so their captions and texts match in both.
 */
#include "InsertTexts.h"

namespace InsertTexts {

QList<PhraseMenu> afrikaansPhrases()
{
    // Each QString() in a list is a separator, so the Afrikaans closing menu has two separators
    // among its twelve phrases.
    return {
        {QStringLiteral("Brief Inleiding"),
         {QStringLiteral("Heil die leser"), QStringLiteral("HEIL DIE LESER"), QStringLiteral("Geagte Heer/Dame"), QString(),
          QStringLiteral("Beste"), QStringLiteral("Geagte"), QString(), QStringLiteral("Liewe"), QStringLiteral("My beste vriend")}},
        {QStringLiteral("Brief Afsluiting"),
         {QStringLiteral("Die uwe"), QStringLiteral("Opreg die uwe"), QStringLiteral("Vriendskaplik die uwe"),
          QStringLiteral("Hoogagtend die uwe"), QString(), QStringLiteral("Groete"), QStringLiteral("Hartlike groete"),
          QStringLiteral("Opregte groete"), QStringLiteral("Groete aan almal"), QStringLiteral("Vriendelike groete"),
          QStringLiteral("Vriendskaplik en hoogagtend"), QString(), QStringLiteral("Jou opregte vriend"),
          QStringLiteral("Sterkte en voorspoed")}},
    };
}

QList<PhraseMenu> englishPhrases()
{
    return {
        {QStringLiteral("Salutations"),
         {QStringLiteral("Dear"), QStringLiteral("Dear Sir"), QStringLiteral("Dear Madam"), QStringLiteral("Dear Sir/Madam"),
          QStringLiteral("To Whom it May Concern")}},
        {QStringLiteral("Letter Ending"),
         {QStringLiteral("Yours truly"), QStringLiteral("Yours faithfully"), QStringLiteral("Cordially yours"),
          QStringLiteral("Respectfully yours"), QString(), QStringLiteral("Regards"), QStringLiteral("Kind regards"),
          QStringLiteral("Yours sincerely"), QStringLiteral("Sincerely yours"), QStringLiteral("Kind personal regards"), QString(),
          QStringLiteral("Take care"), QStringLiteral("Always your sincere friend"), QStringLiteral("Sincere personal greetings")}},
    };
}

namespace {
SpecialCharacter letter(char16_t c, int spaces = 5)
{
    return {QString(spaces, u' ') + QChar(c), QString(QChar(c))};
}
const SpecialCharacter kApostropheN{QStringLiteral("'n"), QStringLiteral("'n")};
const SpecialCharacter kRegistered{QStringLiteral("Registered \u00AE"), QStringLiteral("\u00AE")};
const SpecialCharacter kTrademark{QStringLiteral("Trademark TM"), QStringLiteral("\u2122")};
const SpecialCharacter kCopyright{QStringLiteral("Copyright \u00A9"), QStringLiteral("\u00A9")};
const SpecialCharacter kOpenQuote{QStringLiteral("Opening Smart Quote"), QStringLiteral("\u201C")};
const SpecialCharacter kCloseQuote{QStringLiteral("Closing Smart Quote"), QStringLiteral("\u201D")};
// Default-constructed, so its caption is empty, which marks a separator; its text is empty as
// well.
const SpecialCharacter kSeparator{};
}

QList<SpecialCharacter> specialCharactersMenu()
{
    return {kApostropheN, letter(u'\u00EA'), letter(u'\u00EB'), letter(u'\u00EF'), letter(u'\u00E9'), letter(u'\u00E8'),
            kSeparator, kRegistered, kTrademark, kCopyright, kSeparator, kOpenQuote, kCloseQuote};
}

// Uses the same constants as the submenu in another order, adds more accented letters, and builds
// one of them with six blanks instead of five.
QList<SpecialCharacter> specialCharactersDropDown()
{
    return {kApostropheN, letter(u'\u00EA'), kSeparator,
            letter(u'\u00E0'), letter(u'\u00E1'), letter(u'\u00E8'), letter(u'\u00E9'), kSeparator,
            letter(u'\u00E4'), letter(u'\u00EB'), letter(u'\u00EF', 6), letter(u'\u00F6'), letter(u'\u00FC'), kSeparator,
            kOpenQuote, kCloseQuote, kSeparator, kRegistered, kTrademark, kCopyright};
}

}
