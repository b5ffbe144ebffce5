#pragma once
// Handing a document to other programs: cloud storage sign-in pages and the
// e-mail hand-over files with the start of a mail program. Addresses and
// mail program names are settings; only web addresses are opened and only
// programs of the program folder are started.
#include "Result.h"

#include <QString>
#include <QStringList>

class IniDocument;
class Launcher;

namespace HandOff {
enum class Page { Dropbox, OneDrive, WebMail };
QString address(const IniDocument &settings, Page page);
QStringList mailPrograms(const IniDocument &settings);

// Writes "Forward.dat" (the document name) and "BodyText.txt" (one body
// line) in the program folder, then starts the first mail program that
// starts, or opens the web mail page. When the files cannot be written no
// mail program is started and the error is returned.
Status sendByMail(Launcher &launcher, const IniDocument &settings, const QString &documentName, const QString &bodyLine);
}
