/*
 * Builds file links from paths and decides what following a link does. linkText and resolve are
 * inverses for the path: characters that would end or hide in a link are percent-encoded on the
 * way in and decoded on the way out. resolve then sorts the target by host, existence, file type
 * and extension, and linkAround finds a link's text around a click.
 */
#include "LinkRules.h"

#include <QFileInfo>

namespace LinkRules {

QString linkText(const QString &path)
{
    // "%" first, then what would end the link or hide in it.
    QString out;
    for (QChar c : path) {
        // Each such character becomes the percent-encoding of its UTF-8 bytes, so "/a b%.txt"
        // becomes "file:/a%20b%25.txt", which resolve decodes back exactly.
        if (c == u'%' || c.isSpace() || c.category() == QChar::Other_Control || c == u'"')
            out += QString::fromLatin1(QUrl::toPercentEncoding(QString(c)));
        else
            out += c;
    }
    return QStringLiteral("file:") + out;
}

bool opensInEditor(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const int dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return false;
    // Only the last dot counts and the comparison is case-sensitive, so "notes.TXT" and "Makefile"
    // both give false.
    const QString extension = name.mid(dot);
    for (const char *own : {".rtf", ".pas", ".txt", ".cpp", ".h", ".rtc", ".sql"})
        if (extension == QLatin1String(own))
            return true;
    return false;
}

Target resolve(const QString &link)
{
    Target t;
    const QString text = link.trimmed();
    if (text.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        QString rest = text.mid(5);
        // "file:///path" and "file://localhost/path" name the same file as "file:/path".
        if (rest.startsWith(QLatin1String("//"))) {
            const int slash = rest.indexOf(u'/', 2);
            const QString host = rest.mid(2, slash < 0 ? -1 : slash - 2);
            if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0) {
                t.message = QStringLiteral("The link \"%1\" names a file on another computer and is not followed.").arg(link);
                return t;
            }
            rest = slash < 0 ? QString() : rest.mid(slash);
        }
        const QString path = QUrl::fromPercentEncoding(rest.toUtf8());
        const QFileInfo info(path);
        if (path.isEmpty() || !info.exists()) {
            t.message = QStringLiteral("The linked file \"%1\" does not exist.").arg(path);
            return t;
        }
        if (!info.isFile()) {
            t.message = QStringLiteral("The link \"%1\" does not name a file.").arg(path);
            return t;
        }
        t.path = info.absoluteFilePath();
        // Tested before the program check, so one of the editor's own types opens in the editor
        // even when it is marked executable.
        if (opensInEditor(path)) {
            t.kind = Target::Kind::EditorDocument;
            return t;
        }
        // Programs and desktop entries are never started from a link.
        if (info.isExecutable() || info.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) == 0) {
            t.message = QStringLiteral("The link \"%1\" names a program and is not followed.").arg(path);
            return t;
        }
        t.kind = Target::Kind::Document;
        return t;
    }
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // A web address needs a host, while mailto is accepted without one.
    const bool web = (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
    if (url.isValid() && (web || scheme == QLatin1String("mailto"))) {
        t.kind = Target::Kind::Address;
        t.address = url;
        return t;
    }
    t.message = QStringLiteral("The link \"%1\" is not a file, web or mail address and is not followed.").arg(link);
    return t;
}

QString linkAround(const QString &paragraph, int position)
{
    if (position < 0 || position > paragraph.size())
        return {};
    int start = position;
    while (start > 0 && !paragraph[start - 1].isSpace())
        --start;
    int end = position;
    while (end < paragraph.size() && !paragraph[end].isSpace())
        ++end;
    if (end == start)
        return {};
    const QString word = paragraph.mid(start, end - start);
    for (const char *scheme : {"file:", "http:", "https:", "mailto:", "ftp:", "news:", "telnet:"})
        if (word.startsWith(QLatin1String(scheme), Qt::CaseInsensitive) && word.size() > int(qstrlen(scheme)))
            return word;
    return {};
}

}
