#pragma once
// Page size and margins of a document in twips, kept in the properties of
// its root frame so they travel with the document (and its clones).
class QTextDocument;

struct RtfPageSetup {
    int paperWidth = 12240;   // US Letter, the RTF default
    int paperHeight = 15840;
    int marginLeft = 1800;
    int marginRight = 1800;
    int marginTop = 1440;
    int marginBottom = 1440;
    bool landscape = false;

    static RtfPageSetup of(const QTextDocument &doc);
    void applyTo(QTextDocument &doc) const;
    bool operator==(const RtfPageSetup &) const = default;
};
