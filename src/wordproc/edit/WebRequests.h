#pragma once
// The web pages the word processor opens: addresses from the settings file
// (section "Web Addresses", with built-in defaults) and the translation and
// search requests built from selected text, percent-encoded as UTF-8.
#include "Result.h"

#include <QString>
#include <QUrl>

class IniDocument;

namespace WebRequests {

enum class Page {
    Tutorials, Dictionary, Translations, OcrScanning, FileConversions, NationalMail, InternationalMail,
    WebSearch, Updates, OnlineEdition
};

QString settingsKey(Page page);
QString defaultAddress(Page page);
// The page's address from the settings (its default when the key is absent),
// refused unless it is an http or https address.
Result<QUrl> address(const IniDocument &settings, Page page);

// "sl=auto", "tl=en", "text=<selection>", "op=translate" as the query.
QUrl translation(const QUrl &page, const QString &selection);
// "gsc.tab=0", "gsc.sort=", "gsc.q=<selection>" as the fragment.
QUrl webSearch(const QUrl &page, const QString &selection);
}
