/*
 * Lists the clipboard's forms and pastes one of them at a cursor. offered and paste test the
 * clipboard the same way, with RTF looked up by rtfOf under either MIME name. paste checks the
 * chosen form again and returns false when it is gone or cannot be read, so a listed form can
 * still fail.
 */
#include "PasteFormats.h"

#include "RtfReader.h"

#include <QImage>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace {

const QString kRtf = QStringLiteral("text/rtf");
const QString kRtfAlias = QStringLiteral("application/rtf");

QByteArray rtfOf(const QMimeData *data)
{
    // text/rtf wins when both names are present.
    if (data->hasFormat(kRtf))
        return data->data(kRtf);
    if (data->hasFormat(kRtfAlias))
        return data->data(kRtfAlias);
    return {};
}

}

namespace PasteFormats {

QList<Offer> offered(const QMimeData *data)
{
    QList<Offer> offers;
    if (!data)
        return offers;
    if (!rtfOf(data).isEmpty())
        offers << Offer{Form::RichText, QStringLiteral("Rich Text Format")};
    if (data->hasHtml())
        offers << Offer{Form::Html, QStringLiteral("Formatted Text (HTML)")};
    if (data->hasText())
        offers << Offer{Form::PlainText, QStringLiteral("Unformatted Text")};
    if (data->hasImage())
        offers << Offer{Form::Picture, QStringLiteral("Picture (Bitmap)")};
    return offers;
}

bool paste(QTextCursor &cursor, const QMimeData *data, Form form)
{
    if (!data)
        return false;
    switch (form) {
    case Form::RichText: {
        const QByteArray rtf = rtfOf(data);
        if (rtf.isEmpty())
            return false;
        // Parsed into a separate document first, so RTF that fails to read inserts nothing.
        QTextDocument parsed;
        if (!RtfReader::read(rtf, parsed))
            return false;
        cursor.insertFragment(QTextDocumentFragment(&parsed));
        return true;
    }
    case Form::Html:
        if (!data->hasHtml())
            return false;
        // The cursor's document serves as the resource provider for the fragment.
        cursor.insertFragment(QTextDocumentFragment::fromHtml(data->html(), cursor.document()));
        return true;
    case Form::PlainText:
        if (!data->hasText())
            return false;
        cursor.insertText(data->text());
        return true;
    case Form::Picture: {
        if (!data->hasImage())
            return false;
        const QImage image = qvariant_cast<QImage>(data->imageData());
        if (image.isNull())
            return false;
        cursor.insertImage(image);
        return true;
    }
    }
    // Reached only for a value outside the enum.
    return false;
}

}
