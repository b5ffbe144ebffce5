/*
 * Keeps an INI file as its list of lines and answers lookups by scanning them. A section runs from
 * its header to the next header, and a key is the first line in it whose trimmed text before '='
 * matches. setValue edits or inserts a single line, so serialize returns every other line as it
 * was read.
 */
#include "IniDocument.h"

#include <QRegularExpression>

namespace {

bool isSectionHeader(const QString &line, QString *name = nullptr)
{
    const QString t = line.trimmed();
    if (t.size() < 2 || !t.startsWith(u'[') || !t.endsWith(u']'))
        return false;
    if (name)
        *name = t.mid(1, t.size() - 2).trimmed();
    return true;
}

bool splitKey(const QString &line, QString *key, QString *value)
{
    const int eq = line.indexOf(u'=');
    // No '=' (index -1) or '=' as the first character means the line is not a key, and a key of
    // only spaces is refused after trimming; the value keeps its spaces.
    if (eq <= 0)
        return false;
    *key = line.left(eq).trimmed();
    if (value)
        *value = line.mid(eq + 1);
    return !key->isEmpty();
}

}

IniDocument IniDocument::parse(const QString &text)
{
    IniDocument doc;
    doc.lines_ = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // A final line break leaves one empty element: "a\r\nb\r\n" splits into a, b and an empty
    // string, which is dropped so serialize does not add a blank line on each round.
    if (!doc.lines_.isEmpty() && doc.lines_.last().isEmpty())
        doc.lines_.removeLast();
    return doc;
}

QString IniDocument::serialize() const
{
    QString out;
    for (const QString &line : lines_) {
        out += line;
        out += QStringLiteral("\r\n");
    }
    return out;
}

int IniDocument::findSection(const QString &section) const
{
    QString name;
    for (int i = 0; i < lines_.size(); ++i)
        if (isSectionHeader(lines_[i], &name) && name.compare(section, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int IniDocument::sectionEnd(int sectionLine) const
{
    int i = sectionLine + 1;
    while (i < lines_.size() && !isSectionHeader(lines_[i]))
        ++i;
    return i;
}

int IniDocument::findKey(int sectionLine, const QString &key) const
{
    const int end = sectionEnd(sectionLine);
    QString name;
    for (int i = sectionLine + 1; i < end; ++i)
        if (splitKey(lines_[i], &name, nullptr) && name.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

std::optional<QString> IniDocument::value(const QString &section, const QString &key) const
{
    const int s = findSection(section);
    if (s < 0)
        return std::nullopt;
    const int k = findKey(s, key);
    if (k < 0)
        return std::nullopt;
    QString name, value;
    splitKey(lines_[k], &name, &value);
    return value;
}

void IniDocument::setValue(const QString &section, const QString &key, const QString &value)
{
    const QString line = key + u'=' + value;
    int s = findSection(section);
    // A new section goes at the end, behind one blank line unless the file already ends with one.
    if (s < 0) {
        if (!lines_.isEmpty() && !lines_.last().trimmed().isEmpty())
            lines_.append(QString());
        lines_.append(u'[' + section + u']');
        lines_.append(line);
        return;
    }
    const int k = findKey(s, key);
    if (k >= 0) {
        lines_[k] = line;
        return;
    }
    // Append after the section's last non-blank line.
    int insertAt = sectionEnd(s);
    // Blank lines stay between this section and the next header: with [A], x=1, a blank line and
    // [B], y=2 goes in at index 2, right after x=1.
    while (insertAt > s + 1 && lines_[insertAt - 1].trimmed().isEmpty())
        --insertAt;
    lines_.insert(insertAt, line);
}

QString IniDocument::string(const QString &section, const QString &key, const QString &fallback) const
{
    return value(section, key).value_or(fallback);
}

int IniDocument::integer(const QString &section, const QString &key, int fallback) const
{
    const auto v = value(section, key);
    if (!v)
        return fallback;
    bool ok = false;
    const QString t = v->trimmed();
    int n = t.toInt(&ok, 10);
    // Decimal is tried first; only when that fails are "$1F" (31) and "0x10" (16) read as
    // hexadecimal. Any other text, an overflowing number included, gives the fallback.
    if (!ok && (t.startsWith(u'$') || t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)))
        n = t.mid(t.startsWith(u'$') ? 1 : 2).toInt(&ok, 16);
    return ok ? n : fallback;
}

bool IniDocument::boolean(const QString &section, const QString &key, bool fallback) const
{
    // A value that is not a number, such as "yes", gives the fallback; any nonzero number is true.
    return integer(section, key, fallback ? 1 : 0) != 0;
}
