#pragma once
// The online window shows web pages only: an address is accepted when its
// scheme is http or https and it names a host. Local files, "javascript:",
// "data:" and every other scheme are refused, whether they come from a
// caller, a setting or a link inside a page.
#include "Result.h"

#include <QUrl>

namespace OnlineAddress {
Result<QUrl> check(const QString &address);
bool isAllowed(const QUrl &url);
QString refusalText(const QString &address);

// The suite's online template page, and the title the library gives it.
QString templatesTitle();
QString templatesAddress(); // the "Web Addresses" setting "Online Templates", or the default
}
