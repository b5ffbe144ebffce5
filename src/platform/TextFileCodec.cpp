/*
 * Decodes data-file bytes as UTF-8 after skipping any byte-order mark, and decodes the same bytes
 * as Windows-1252 if any UTF-8 sequence is invalid.
 */
#include "TextFileCodec.h"

#include "Windows1252.h"

#include <QStringDecoder>

namespace TextFileCodec {

QString decodeDataFile(const QByteArray &bytes)
{
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(view);
    if (!utf8.hasError())
        return text;
    return Windows1252::decode(view);
}

}
