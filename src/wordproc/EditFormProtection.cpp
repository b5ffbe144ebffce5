// "Protect Document..." and "UnProtect Document...": a saved document's
// file is sealed with a password, or opened again, in place.
#include "TEditForm.h"

#include "CryptFile.h"
#include "CryptTask.h"
#include "DocumentEditor.h"
#include "FrameSettings.h"
#include "PasswordConfirmation.h"
#include "ProtectionRules.h"
#include "SettingsFile.h"

using orvane::CryptOutcome;
using orvane::KdfLimits;
using orvane::ProtectionRules;
using orvane::TCryptFile;

namespace {

// The password hash's cost is a setting, never below the default; one above
// the ceiling is refused when protecting.
KdfLimits configuredLimits()
{
    // The interactive limits serve twice: as the whole answer when the settings file cannot be
    // read, and as the default for each missing key. Memory is stored in KiB, so a memLimit of
    // 67108864 bytes becomes a default of 65536.
    const KdfLimits fallback = KdfLimits::interactive();
    const auto read = SettingsFile::traylet().read();
    // A failed read gives an empty settings document, so both keys fall back to their defaults.
    const IniDocument settings = read.ok() ? read.value() : IniDocument();
    return KdfLimits::fromSettings(
        settings.integer(SettingsKeys::kProtection, QStringLiteral("KDF Passes"), int(fallback.opsLimit)),
        settings.integer(SettingsKeys::kProtection, QStringLiteral("KDF Memory KiB"), int(fallback.memLimit / 1024)));
}

// Protection always works on the document's own file, in place, off the
// window's thread; the password is wiped when the job is done.
orvane::CryptResult runOnDocumentFile(const QString &path, QString &password, bool protecting)
{
    const KdfLimits limits = configuredLimits();
    // The job captures the password by reference; the wipe below only comes after runCryptJob has
    // returned its result.
    const orvane::CryptResult result = orvane::runCryptJob([&] {
        TCryptFile crypt(limits);
        crypt.setPassword(password);
        // Input and output name the same file, so the sealed or opened file replaces the one it
        // was read from.
        crypt.setInfile(path);
        crypt.setOutfile(path);
        return protecting ? crypt.encrypt() : crypt.decrypt();
    });
    orvane::wipePassword(password);
    return result;
}

}

std::optional<QString> TEditForm::askProtectionPassword(bool protecting)
{
    const auto box = protecting ? ProtectionRules::protectPasswordBox() : ProtectionRules::unprotectPasswordBox();
    // Cancel leaves the answer empty, which the password rule then refuses.
    QString answer = prompter_.input(box.caption, box.prompt, box.initialAnswer, true, box.placeholder).value_or(QString());
    // The second entry is asked only when protecting and the first answer already passes the rule;
    // an invalid or cancelled first answer goes straight to the Yes/No question and is refused
    // after it.
    if (protecting && ProtectionRules::isValidPassword(answer)) {
        QString again = prompter_.input(box.caption, PasswordConfirmation::prompt(), QString(), true, QString()).value_or(QString());
        const bool same = again == answer;
        // The repeated entry is wiped whether or not it matched.
        orvane::wipePassword(again);
        if (!same) {
            orvane::wipePassword(answer);
            prompter_.message(PasswordConfirmation::mismatch());
            return std::nullopt;
        }
    }
    const QString confirmation = protecting ? ProtectionRules::protectConfirmation() : ProtectionRules::unprotectConfirmation();
    // Any answer but Yes wipes the password and gives up.
    if (prompter_.ask(confirmation, Prompter::Icon::Question, Prompter::Buttons::YesNo) != Prompter::Answer::Yes) {
        orvane::wipePassword(answer);
        return std::nullopt;
    }
    // This check also covers unprotecting, so an empty answer from Cancel ends here with the
    // invalid-password message.
    if (!ProtectionRules::isValidPassword(answer)) {
        orvane::wipePassword(answer);
        prompter_.message(ProtectionRules::invalidPasswordText());
        return std::nullopt;
    }
    // The caller now holds the only copy; runOnDocumentFile wipes it after the job.
    return answer;
}

void TEditForm::protectDocument()
{
    const bool neverSaved = documentName_ == QLatin1String("Untitled");
    if (const auto refusal = ProtectionRules::refusalBeforeProtect(neverSaved, protected_)) {
        prompter_.message(*refusal);
        return;
    }
    // Unsaved edits are written first so the file sealed on disk holds what the window shows; a
    // failed save stops protection.
    if (Editor->isModified() && !save())
        return;
    auto password = askProtectionPassword(true);
    if (!password)
        return;
    // documentName_ is a real path here, since a never-saved document was refused above.
    const auto result = runOnDocumentFile(documentName_, *password, true);
    if (!result.ok()) {
        prompter_.message(result.message);
        focusEditor();
        return;
    }
    prompter_.message(ProtectionRules::rememberPasswordText());
    Editor->setModified(false);
    closeWindow();
}

void TEditForm::unprotectDocument()
{
    const bool neverSaved = documentName_ == QLatin1String("Untitled");
    // Unlike protecting, a modified document is refused here rather than saved.
    if (const auto refusal = ProtectionRules::refusalBeforeUnprotect(neverSaved, Editor->isModified())) {
        prompter_.message(*refusal);
        return;
    }
    auto password = askProtectionPassword(false);
    if (!password)
        return;
    const auto result = runOnDocumentFile(documentName_, *password, false);
    if (!result.ok())
        prompter_.message(result.message);
    prompter_.message(ProtectionRules::reopenText());
    Editor->setModified(false);
    closeWindow();
}
