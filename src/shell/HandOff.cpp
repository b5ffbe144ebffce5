/*
 * Reads the hand-off addresses and mail program names from the "Web Addresses" and "Mail Programs"
 * settings, each with a built-in default. The mail hand-off writes two files in the program folder
 * through AtomicSave. It then tries the listed programs in order, and opens the web mail page when
 * none starts.
 */
#include "HandOff.h"

#include "IniDocument.h"
#include "Launcher.h"
#include "ProgramFolder.h"

#include "AtomicSave.h"

namespace HandOff {

namespace {
const QString kAddresses = QStringLiteral("Web Addresses");

Status writeLine(const QString &name, const QString &line)
{
    const QString path = ProgramFolder::file(name);
    orvane::AtomicSave file(path);
    if (!file.open())
        return Status::failure(QStringLiteral("Cannot create \"%1\": %2").arg(path, file.errorString()));
    // The line ends in CRLF and is written as UTF-8; a failed write and a failed commit give the
    // same "Cannot write" message with the file's error string.
    if (!file.write((line + QStringLiteral("\r\n")).toUtf8()) || !file.commit())
        return Status::failure(QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString()));
    return Status::success();
}
}

QString address(const IniDocument &settings, Page page)
{
    switch (page) {
    case Page::Dropbox: return settings.string(kAddresses, QStringLiteral("Dropbox"), QStringLiteral("https://www.dropbox.com/login"));
    case Page::OneDrive: return settings.string(kAddresses, QStringLiteral("OneDrive"), QStringLiteral("https://onedrive.live.com/login/"));
    case Page::WebMail: return settings.string(kAddresses, QStringLiteral("Web Mail"), QStringLiteral("https://outlook.live.com/mail/"));
    }
    // Reached only for a value outside the enum, which gets an empty address.
    return {};
}

QStringList mailPrograms(const IniDocument &settings)
{
    const QString list = settings.string(QStringLiteral("Mail Programs"), QStringLiteral("Programs"),
                                         QStringLiteral("msimn.exe;wlmail.exe;outlook.exe;thunderbird.exe;Mailbird.exe"));
    // SkipEmptyParts drops the empty entries left by doubled or trailing semicolons; entries are
    // not trimmed here, and sendByMail trims each one.
    return list.split(u';', Qt::SkipEmptyParts);
}

Status sendByMail(Launcher &launcher, const IniDocument &settings, const QString &documentName, const QString &bodyLine)
{
    // Forward.dat is written first; when it fails, BodyText.txt is not attempted.
    if (const Status forward = writeLine(QStringLiteral("Forward.dat"), documentName); !forward)
        return forward;
    if (const Status body = writeLine(QStringLiteral("BodyText.txt"), bodyLine); !body)
        return body;
    // The first program whose start reports ok ends the search; when none starts, the status of
    // opening the web mail page is returned.
    for (const QString &program : mailPrograms(settings))
        if (launcher.startProgram(program.trimmed()).ok())
            return Status::success();
    return launcher.openAddress(QUrl(address(settings, Page::WebMail)));
}

}
