#pragma once
// Links to files in the text and what a click on one does. A link is the
// text "file:" followed by the path, percent-encoded so that every path
// (spaces and "%" included) comes back exactly. Following a link checks and
// removes its "file:" prefix and decodes the path; a document is opened only
// when it names an existing regular file that is not a program; web
// addresses open only with http or https, mail with mailto; anything else
// is refused.
#include <QString>
#include <QUrl>

namespace LinkRules {

QString linkText(const QString &path);

struct Target {
    enum class Kind {
        EditorDocument, // one of the editor's own file types: opens in a new document window
        Document,       // another existing file: handed to the desktop
        Address,        // a web or mail address
        Refused,        // message says why
    } kind = Kind::Refused;
    QString path;
    QUrl address;
    QString message;
};

Target resolve(const QString &link);

// The editor's own extensions (".rtf", ".pas", ".txt", ".cpp", ".h", ".rtc", ".sql"), exactly as written.
bool opensInEditor(const QString &path);

// A link that starts at or around a position of a paragraph's text: the run
// of non-blank characters there when it starts with a scheme ("file:",
// "http:", "https:", "mailto:", and the "ftp:", "news:" and "telnet:" a click
// refuses); empty otherwise.
QString linkAround(const QString &paragraph, int position);
}
