/*
 * Decides which addresses the online window may show and supplies the templates page. check trims
 * and strictly parses the text, isAllowed applies the scheme and host rule, and a refusal quotes
 * the caller's text as given.
 */
#include "OnlineAddress.h"

#include "SettingsFile.h"

namespace OnlineAddress {

bool isAllowed(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    // Lowercased so "HTTPS" passes too; a URL with no host has already been refused above.
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

QString refusalText(const QString &address)
{
    return QStringLiteral("\"%1\" is not a web address; only http and https pages are shown.").arg(address);
}

Result<QUrl> check(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!isAllowed(url))
        return Result<QUrl>::failure(refusalText(address));
    return url;
}

QString templatesTitle() { return QStringLiteral("Orvane Free Online Templates"); }

QString templatesAddress()
{
    return SettingsFile::traylet().readString(QStringLiteral("Web Addresses"), QStringLiteral("Online Templates"),
                                              QStringLiteral("https://orvane.example.org/templates/"));
}

}
