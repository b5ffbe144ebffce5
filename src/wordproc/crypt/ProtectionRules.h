#pragma once

#include <QString>

#include <optional>

namespace orvane {

// What the document window's "Protect Document..." and "UnProtect
// Document..." commands ask, check and say. The window shows these texts
// through its prompter and calls TCryptFile for the file itself.
class ProtectionRules {
public:
    // One to four characters as the prompts suggest, or a passphrase: a
    // four-character password alone falls to an offline search however
    // slow the key derivation.
    static constexpr int maxPasswordLength = 128;

    // An input box for the password; input is always hidden.
    struct PasswordBox {
        QString caption;
        QString prompt;
        QString initialAnswer;
        QString placeholder;
    };

    // Menu "&Tools" › "Document Protection".
    static QString protectCommandText();   // "Protect Document...", F10
    static QString unprotectCommandText(); // "UnProtect Document...", F11

    // Refusals before anything is asked. `neverSaved`: the document is
    // still "Untitled". A modified document is saved before protecting,
    // but must be saved by the user before unprotecting.
    static std::optional<QString> refusalBeforeProtect(bool neverSaved, bool alreadyProtected);
    static std::optional<QString> refusalBeforeUnprotect(bool neverSaved, bool modified);

    static PasswordBox protectPasswordBox();
    static PasswordBox unprotectPasswordBox();
    static QString protectConfirmation();   // Yes/No, question icon
    static QString unprotectConfirmation(); // Yes/No, question icon

    // One to 128 characters (a character outside the basic plane counts
    // once). Checked after the confirmation, before any file is touched.
    // An empty or longer answer gets invalidPasswordText().
    static bool isValidPassword(const QString &answer);
    static qsizetype characterCount(const QString &text);
    static QString invalidPasswordText();

    static QString rememberPasswordText(); // after protecting; the window then closes
    static QString reopenText();           // after unprotecting, even after a bad password
    static QString badPasswordText();
    static QString damagedText();          // a protected file that is not whole
    static QString alreadyProtectedText();
    static QString maxLengthText();        // a password over 128 characters given to TCryptFile
    static QString protectedStatusText();  // status panel 1 of a protected document
    static QString targetExistsQuestion(const QString &fileName); // warning, Yes/No

private:
    static QString examplePassword();
};

} // namespace orvane
