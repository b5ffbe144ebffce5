/*
 * Holds the user-facing texts of the protect and unprotect commands and the checks made before
 * them. The refusal functions return the text for the first condition that fails, or nothing when
 * the command may go ahead. characterCount and isValidPassword set the password length rule used
 * by TCryptFile.
 */
#include "ProtectionRules.h"

namespace orvane {

QString ProtectionRules::protectCommandText()
{
    return QStringLiteral("Protect Document...");
}

QString ProtectionRules::unprotectCommandText()
{
    return QStringLiteral("UnProtect Document...");
}

// neverSaved is checked first, so an unsaved document reports that even if it is also protected.
std::optional<QString> ProtectionRules::refusalBeforeProtect(bool neverSaved, bool alreadyProtected)
{
    if (neverSaved)
        return QStringLiteral("Document must already be saved before protecting it!");
    if (alreadyProtected)
        return alreadyProtectedText();
    return std::nullopt;
}

// As with protecting, an unsaved document is reported before any unsaved changes.
std::optional<QString> ProtectionRules::refusalBeforeUnprotect(bool neverSaved, bool modified)
{
    if (neverSaved)
        return QStringLiteral("Document must already be saved before unprotecting it!");
    if (modified)
        return QStringLiteral("Save Document before Protection");
    return std::nullopt;
}

QString ProtectionRules::examplePassword()
{
    return QStringLiteral("%7&K");
}

ProtectionRules::PasswordBox ProtectionRules::protectPasswordBox()
{
    return {QStringLiteral("Protect Document"),
            QStringLiteral("Enter any four Characters: eg. ") + examplePassword(), QString(), QString()};
}

ProtectionRules::PasswordBox ProtectionRules::unprotectPasswordBox()
{
    // The example sits in the box as placeholder text, so the answer starts
    // empty instead of holding a text the user has to clear.
    return {QStringLiteral("Unprotect Document"), QStringLiteral("Please enter your four Character password."),
            QString(), QStringLiteral("Enter Password - eg. ") + examplePassword()};
}

QString ProtectionRules::protectConfirmation()
{
    return QStringLiteral("Continue with Protection?");
}

QString ProtectionRules::unprotectConfirmation()
{
    return QStringLiteral("Continue with Unprotection?");
}

qsizetype ProtectionRules::characterCount(const QString &text)
{
    // Counts UTF-16 units but skips a low surrogate that follows a high one, so a surrogate pair
    // counts once. For example, a letter followed by one emoji has size 3 and count 2. A lone
    // surrogate still counts as one.
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!(text[i].isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate()))
            ++count;
    return count;
}

bool ProtectionRules::isValidPassword(const QString &answer)
{
    const qsizetype characters = characterCount(answer);
    // An empty answer is refused; the upper bound is the same one setPassword enforces.
    return characters >= 1 && characters <= maxPasswordLength;
}

QString ProtectionRules::invalidPasswordText()
{
    return QStringLiteral("Invalid Password. Password must be four Characters Long!");
}

QString ProtectionRules::rememberPasswordText()
{
    return QStringLiteral("Do not forget your password!");
}

QString ProtectionRules::reopenText()
{
    return QStringLiteral("Re-open your Document for viewing.");
}

QString ProtectionRules::badPasswordText()
{
    return QStringLiteral("Bad password !");
}

QString ProtectionRules::alreadyProtectedText()
{
    return QStringLiteral("Document is already protected.");
}

QString ProtectionRules::maxLengthText()
{
    // Built from the constant, so the text follows its value.
    return QStringLiteral("Max. length %1 characters").arg(maxPasswordLength);
}

QString ProtectionRules::damagedText()
{
    return QStringLiteral("The protected document is damaged.");
}

QString ProtectionRules::protectedStatusText()
{
    return QStringLiteral("Protected document");
}

QString ProtectionRules::targetExistsQuestion(const QString &fileName)
{
    // Uses \r as the line break; the double \r leaves a blank line before the question.
    return QStringLiteral("The target file : ") + fileName + QStringLiteral("\ralready exists.\rAny data will be lost.\r\rProceed ?");
}

} // namespace orvane
