// "Protect Document..." and "UnProtect Document...": a saved document's
// file is sealed with a password, or opened again, in place.
#include "TEditForm.h"

#include "CryptFile.h"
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

// The password hash's cost is a setting; the default suits interactive use.
KdfLimits configuredLimits()
{
    const KdfLimits fallback = KdfLimits::interactive();
    const auto read = SettingsFile::traylet().read();
    const IniDocument settings = read.ok() ? read.value() : IniDocument();
    KdfLimits limits;
    limits.opsLimit = quint64(std::max(0, settings.integer(SettingsKeys::kProtection, QStringLiteral("KDF Passes"),
                                                           int(fallback.opsLimit))));
    limits.memLimit = quint64(std::max(0, settings.integer(SettingsKeys::kProtection, QStringLiteral("KDF Memory KiB"),
                                                           int(fallback.memLimit / 1024))))
                      * 1024;
    return limits.acceptable() ? limits : fallback;
}

// Protection always works on the document's own file, in place.
TCryptFile documentFileCrypt(const QString &path, const QString &password)
{
    TCryptFile crypt(configuredLimits());
    crypt.setPassword(password);
    crypt.setInfile(path);
    crypt.setOutfile(path);
    return crypt;
}

}

std::optional<QString> TEditForm::askProtectionPassword(bool protecting)
{
    const auto box = protecting ? ProtectionRules::protectPasswordBox() : ProtectionRules::unprotectPasswordBox();
    // Cancel leaves the answer empty, which the password rule then refuses.
    const QString answer = prompter_.input(box.caption, box.prompt, box.initialAnswer, true, box.placeholder).value_or(QString());
    if (protecting && ProtectionRules::isValidPassword(answer)) {
        const QString again = prompter_.input(box.caption, PasswordConfirmation::prompt(), QString(), true, QString()).value_or(QString());
        if (again != answer) {
            prompter_.message(PasswordConfirmation::mismatch());
            return std::nullopt;
        }
    }
    const QString confirmation = protecting ? ProtectionRules::protectConfirmation() : ProtectionRules::unprotectConfirmation();
    if (prompter_.ask(confirmation, Prompter::Icon::Question, Prompter::Buttons::YesNo) != Prompter::Answer::Yes)
        return std::nullopt;
    if (!ProtectionRules::isValidPassword(answer)) {
        prompter_.message(ProtectionRules::invalidPasswordText());
        return std::nullopt;
    }
    return answer;
}

void TEditForm::protectDocument()
{
    const bool neverSaved = documentName_ == QLatin1String("Untitled");
    if (const auto refusal = ProtectionRules::refusalBeforeProtect(neverSaved, protected_)) {
        prompter_.message(*refusal);
        return;
    }
    if (Editor->isModified() && !save())
        return;
    const auto password = askProtectionPassword(true);
    if (!password)
        return;
    const auto result = documentFileCrypt(documentName_, *password).encrypt();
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
    if (const auto refusal = ProtectionRules::refusalBeforeUnprotect(neverSaved, Editor->isModified())) {
        prompter_.message(*refusal);
        return;
    }
    const auto password = askProtectionPassword(false);
    if (!password)
        return;
    const auto result = documentFileCrypt(documentName_, *password).decrypt();
    if (!result.ok())
        prompter_.message(result.message);
    prompter_.message(ProtectionRules::reopenText());
    Editor->setModified(false);
    closeWindow();
}
