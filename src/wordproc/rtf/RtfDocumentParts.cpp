/*
 * Keeps a document's headers and footers as fragments keyed by section and kind. They are stored
 * as a property of the root frame's format, so they travel with the document: of reads them back,
 * and applyTo writes them, or removes the property when there are none. Each kind also has an RTF
 * control word and a display title.
 */
#include "RtfDocumentParts.h"

#include "RtfFormatProperties.h"

#include <QTextDocument>
#include <QTextFrame>

// The words follow Kind's order, so the array and the enum must change together. A kind out of
// range writes "header".
const char *RtfDocumentParts::controlWord(Kind kind)
{
    static const char *words[] = {"header", "headerf", "headerl", "headerr",
                                  "footer", "footerf", "footerl", "footerr"};
    return kind >= 0 && kind < KindCount ? words[kind] : "header";
}

QString RtfDocumentParts::title(Kind kind)
{
    switch (kind) {
    case Header: return QStringLiteral("Header");
    case HeaderFirst: return QStringLiteral("First page header");
    case HeaderLeft: return QStringLiteral("Left page header");
    case HeaderRight: return QStringLiteral("Right page header");
    case Footer: return QStringLiteral("Footer");
    case FooterFirst: return QStringLiteral("First page footer");
    case FooterLeft: return QStringLiteral("Left page footer");
    case FooterRight: return QStringLiteral("Right page footer");
    default: return QString();
    }
}

// A document without the property, or holding one that cannot convert, gives no parts.
RtfDocumentParts RtfDocumentParts::of(const QTextDocument &doc)
{
    const QVariant v = doc.rootFrame()->frameFormat().property(RtfProperty::DocumentParts);
    return v.canConvert<RtfDocumentParts>() ? v.value<RtfDocumentParts>() : RtfDocumentParts();
}

void RtfDocumentParts::applyTo(QTextDocument &doc) const
{
    QTextFrameFormat f = doc.rootFrame()->frameFormat();
    if (isEmpty())
        f.clearProperty(RtfProperty::DocumentParts);
    else
        f.setProperty(RtfProperty::DocumentParts, QVariant::fromValue(*this));
    doc.rootFrame()->setFrameFormat(f);
}

// One more than the highest section used: parts only in sections 0 and 3 give 4.
int RtfDocumentParts::sectionCount() const
{
    int n = 0;
    for (const Part &p : parts)
        n = qMax(n, p.section + 1);
    return n;
}

QTextDocumentFragment RtfDocumentParts::part(int section, Kind kind) const
{
    for (const Part &p : parts)
        if (p.section == section && p.kind == kind)
            return p.content;
    return QTextDocumentFragment();
}

// At most one part exists per section and kind. Empty content removes that part, and setting empty
// content on a pair that has none changes nothing.
void RtfDocumentParts::setPart(int section, Kind kind, const QTextDocumentFragment &content)
{
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (parts.at(i).section == section && parts.at(i).kind == kind) {
            if (content.isEmpty())
                parts.removeAt(i);
            else
                parts[i].content = content;
            return;
        }
    }
    if (!content.isEmpty())
        parts.append(Part{section, kind, content});
}

// Parts are compared in order, so the same parts held in a different order compare unequal.
// Fragments are compared through their HTML.
bool RtfDocumentParts::operator==(const RtfDocumentParts &other) const
{
    if (keptGroups != other.keptGroups || parts.size() != other.parts.size()
        || endnoteNumbering != other.endnoteNumbering)
        return false;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const Part &a = parts.at(i), &b = other.parts.at(i);
        if (a.section != b.section || a.kind != b.kind || a.content.toHtml() != b.content.toHtml())
            return false;
    }
    return true;
}
