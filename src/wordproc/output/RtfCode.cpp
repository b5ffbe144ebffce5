/*
 * Turns a document into RTF text for editing and back. codeOf() shows the writer's bytes one
 * character per byte. reload() maps the edited text back to bytes, checks the header and the brace
 * balance, and test-reads the bytes into a throwaway document before touching the real one. The
 * file also supplies the spacing control words and the tutorial text that the code view uses.
 */
#include "RtfCode.h"

#include "RtfReader.h"
#include "RtfWriter.h"

#include <QTextDocument>
#include <algorithm>

namespace RtfCode {

QString codeOf(const QTextDocument &doc)
{
    // The writer's bytes are 7-bit text with 8-bit code page bytes at most;
    // one character per byte shows them as they are.
    return QString::fromLatin1(RtfWriter::write(doc));
}

namespace {
// Characters past one byte go in as \uN with "?" as fallback, as RTF wants.
QByteArray bytesOf(const QString &code)
{
    QByteArray out;
    out.reserve(code.size());
    for (const QChar ch : code) {
        if (ch.unicode() < 256)
            out.append(char(ch.unicode()));
        else
            out.append("\\u" + QByteArray::number(qint16(ch.unicode())) + '?');
    }
    return out;
}

// Groups must close, and none closes before it opens; escaped braces and
// backslashes do not count.
bool bracesMatch(const QByteArray &bytes)
{
    int depth = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\\') {
            ++i;
        } else if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (--depth < 0)
                return false;
        }
    }
    return depth == 0;
}
}

Result<Outcome> reload(QTextDocument &doc, const QString &original, const QString &edited)
{
    // Identical text returns before any parsing, so an untouched view never reloads the document.
    if (edited == original)
        return Outcome::Unchanged;
    const QByteArray bytes = bytesOf(edited);
    if (!RtfReader::looksLikeRtf(bytes))
        return Result<Outcome>::failure(
            QStringLiteral("The code is not valid RTF: it must begin with {\\rtf. The document was not changed."));
    if (!bracesMatch(bytes))
        return Result<Outcome>::failure(
            QStringLiteral("The code is not valid RTF: its braces { } do not match. The document was not changed."));
    // A read that fails can only spoil this throwaway document, never doc.
    QTextDocument trial;
    if (!RtfReader::read(bytes, trial))
        return Result<Outcome>::failure(QStringLiteral("The code is not valid RTF. The document was not changed."));
    // The same bytes have already been read once without failing, so the result is not checked
    // again.
    RtfReader::read(bytes, doc);
    return Outcome::Reloaded;
}

QString spacingWord(int button)
{
    static const char *words[] = {"\\expndtw0", "\\expndtw20", "\\expndtw30", "\\expndtw40"};
    // clamp keeps out-of-range buttons inside the table: -1 gives \expndtw0 and 7 gives
    // \expndtw40.
    return QString::fromLatin1(words[std::clamp(button, 0, 3)]);
}

QString tutorial()
{
    return QStringLiteral(
        "\\par\t - Marks the end of a paragraph.\r\n\r\n\\pard\t - Resets the current paragraph attributes. Start of a new "
        "paragraph.\r\n\r\n\\pagebb - Inserts a soft page break for Word Documents.\r\n\r\\page\t - Inserts a hard page "
        "break when placed after a\r\n\t   \\par token or after a \\pard token. This option can\r\n\t   be successfully "
        "used with Quillmark's Print Preview.\r\n\r\nCharacter Spacing: 1 x 20 twips = 20 \\expndtw20 - right before a "
        "word with a space\r\n                                1.5 x 20 = 30       \\expndtw30\r\n                           "
        "     2 x 20 = 40          \\expndtw40\r\n\r\nEnd Character Spacing: 0 x 20 = 0     \\expndtw0 - right after a "
        "word but before a \\par");
}

}
