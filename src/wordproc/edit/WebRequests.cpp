/*
 * Turns the settings file's web-address entries into checked URLs and builds translation and
 * search requests from selected text. `address` looks up the page's key in the "Web Addresses"
 * section, using the page's built-in address as the fallback, and accepts only absolute http or
 * https URLs with a host. `translation` and `webSearch` take such a URL and add the
 * percent-encoded selection.
 */
#include "WebRequests.h"

#include "IniDocument.h"

namespace {
// toPercentEncoding encodes the text as UTF-8 and leaves only unreserved characters bare: "a b&c"
// becomes "a%20b%26c".
QString encoded(const QString &text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }
}

namespace WebRequests {

// The key names under which each page's address is looked up in the settings.
QString settingsKey(Page page)
{
    switch (page) {
    case Page::Tutorials: return QStringLiteral("Tutorials");
    case Page::Dictionary: return QStringLiteral("Dictionary");
    case Page::Translations: return QStringLiteral("Translations");
    case Page::OcrScanning: return QStringLiteral("OCR Scanning");
    case Page::FileConversions: return QStringLiteral("File Conversions");
    case Page::NationalMail: return QStringLiteral("National Mail Search");
    case Page::InternationalMail: return QStringLiteral("International Mail Search");
    case Page::WebSearch: return QStringLiteral("Web Search");
    case Page::Updates: return QStringLiteral("Updates");
    case Page::OnlineEdition: return QStringLiteral("Quillmark Online");
    }
    return {};
}

QString defaultAddress(Page page)
{
    switch (page) {
    case Page::Tutorials: return QStringLiteral("https://orvane.example.org/tutorials/");
    case Page::Dictionary: return QStringLiteral("https://www.merriam-webster.com/");
    case Page::Translations: return QStringLiteral("https://translate.google.com/");
    case Page::OcrScanning: return QStringLiteral("https://www.onlineocr.net/");
    case Page::FileConversions: return QStringLiteral("https://www.online-convert.com/");
    case Page::NationalMail: return QStringLiteral("https://www.parcelsapp.com/");
    case Page::InternationalMail: return QStringLiteral("https://www.17track.net/");
    case Page::WebSearch: return QStringLiteral("https://orvane.example.org/search/");
    case Page::Updates: return QStringLiteral("https://orvane.example.org/updates/");
    case Page::OnlineEdition: return QStringLiteral("https://orvane.example.org/online/quillmark/");
    }
    return {};
}

// Surrounding spaces are trimmed before parsing in strict mode, so a malformed escape makes the
// URL invalid instead of being repaired.
Result<QUrl> address(const IniDocument &settings, Page page)
{
    const QString text = settings.string(QStringLiteral("Web Addresses"), settingsKey(page), defaultAddress(page)).trimmed();
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // A relative entry such as "example" has no host and is refused. So is a "file" or "ftp"
    // address, even when it is valid.
    if (!url.isValid() || url.host().isEmpty() || !(scheme == QLatin1String("http") || scheme == QLatin1String("https")))
        return Result<QUrl>::failure(QStringLiteral("\"%1\" is not a web address.").arg(text));
    return url;
}

// Any query already in the page address is replaced, not merged. The selection is encoded before
// it is joined, so a '&' in it cannot start a new field.
QUrl translation(const QUrl &page, const QString &selection)
{
    QUrl url = page;
    url.setQuery(QStringLiteral("sl=auto&tl=en&text=") + encoded(selection) + QStringLiteral("&op=translate"),
                 QUrl::StrictMode);
    return url;
}

QUrl webSearch(const QUrl &page, const QString &selection)
{
    QUrl url = page;
    // The selection goes into the fragment, so it is never sent to the server in the request line.
    // Any fragment already present is replaced.
    url.setFragment(QStringLiteral("gsc.tab=0&gsc.sort=&gsc.q=") + encoded(selection), QUrl::StrictMode);
    return url;
}

}
