/*
 * Keeps page size, margins and the landscape flag as properties of the document's root frame. of
 * copies each stored integer over the twip defaults, so a document without them gives US Letter.
 * applyTo writes every field back, whether or not it differs from the default.
 */
#include "RtfPageSetup.h"

#include "RtfFormatProperties.h"

#include <QTextDocument>
#include <QTextFrame>

RtfPageSetup RtfPageSetup::of(const QTextDocument &doc)
{
    RtfPageSetup p;
    const QTextFrameFormat f = doc.rootFrame()->frameFormat();
    auto get = [&](int id, int &field) {
        if (f.hasProperty(id))
            field = f.intProperty(id);
    };
    get(RtfProperty::PaperWidth, p.paperWidth);
    get(RtfProperty::PaperHeight, p.paperHeight);
    get(RtfProperty::MarginLeft, p.marginLeft);
    get(RtfProperty::MarginRight, p.marginRight);
    get(RtfProperty::MarginTop, p.marginTop);
    get(RtfProperty::MarginBottom, p.marginBottom);
    // boolProperty gives false when the property is absent, so no presence check is needed here.
    p.landscape = f.boolProperty(RtfProperty::Landscape);
    return p;
}

void RtfPageSetup::applyTo(QTextDocument &doc) const
{
    QTextFrameFormat f = doc.rootFrame()->frameFormat();
    f.setProperty(RtfProperty::PaperWidth, paperWidth);
    f.setProperty(RtfProperty::PaperHeight, paperHeight);
    f.setProperty(RtfProperty::MarginLeft, marginLeft);
    f.setProperty(RtfProperty::MarginRight, marginRight);
    f.setProperty(RtfProperty::MarginTop, marginTop);
    f.setProperty(RtfProperty::MarginBottom, marginBottom);
    f.setProperty(RtfProperty::Landscape, landscape);
    // f is a copy; the frame changes only when the format is set back on it.
    doc.rootFrame()->setFrameFormat(f);
}
