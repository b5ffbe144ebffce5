#pragma once
// The parts of a document that lie outside its body text: the headers and
// footers of each section, and RTF groups the editor cannot show (document
// information, themes, generator data), kept byte for byte so that saving
// writes them back. They travel in the properties of the document's root
// frame, like its page setup, so clones carry them and clearing the
// document drops them.
#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QTextDocumentFragment>

class QTextDocument;

struct RtfDocumentParts {
    // The kinds Word writes: all pages, first page, left and right pages.
    enum Kind : int {
        Header = 0, HeaderFirst, HeaderLeft, HeaderRight,
        Footer, FooterFirst, FooterLeft, FooterRight,
        KindCount
    };

    struct Part {
        int section = 0;
        Kind kind = Header;
        QTextDocumentFragment content;
    };

    QList<Part> parts;           // in the order they were read or set
    QList<QByteArray> keptGroups;  // whole "{...}" groups of the document level
    int endnoteNumbering = 2;      // RtfListLabels format of endnote marks (Word: lower roman)

    // The RTF destination word of a kind, without the backslash ("headerf").
    static const char *controlWord(Kind kind);
    // What the header/footer dialog calls a kind ("First page header").
    static QString title(Kind kind);

    static RtfDocumentParts of(const QTextDocument &doc);
    void applyTo(QTextDocument &doc) const;

    bool isEmpty() const { return parts.isEmpty() && keptGroups.isEmpty() && endnoteNumbering == 2; }
    int sectionCount() const;
    // The content of a part; an empty fragment when the document has none.
    QTextDocumentFragment part(int section, Kind kind) const;
    // Sets or replaces a part; an empty fragment removes it.
    void setPart(int section, Kind kind, const QTextDocumentFragment &content);

    bool operator==(const RtfDocumentParts &other) const;
};

Q_DECLARE_METATYPE(RtfDocumentParts)
