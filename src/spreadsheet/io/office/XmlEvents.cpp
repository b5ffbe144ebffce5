/*
 * Drives expat over one XML part and passes its start, end and text callbacks to an XmlEvents
 * handler with namespace prefixes stripped. XmlParseState carries the handler, the parser and the
 * nesting depth into the C callbacks through expat's user-data pointer, and keeps the first reason
 * for stopping so feed can report it in place of expat's generic message. Parsing is halted when
 * nesting passes 256 levels, when a document type or entity declaration appears, or when the
 * handler has called fail. XmlPushParser keeps one expat parser across feed calls; parseXml is a
 * single feed with last set.
 */
#include "XmlEvents.h"

#include <expat.h>

#include <climits>
#include <cstring>

namespace orvane::sheetfiles {

struct XmlParseState {
    XmlEvents *events = nullptr;
    XML_Parser parser = nullptr;
    int depth = 0;
    QString error;
};

namespace {
constexpr int kMaxDepth = 256;

// The first reason wins. Stopping without resume makes the pending XML_Parse return an error
// status, which is how feed learns of it.
void stop(XmlParseState &st, const QString &why)
{
    if (st.error.isEmpty()) st.error = why;
    XML_StopParser(st.parser, XML_FALSE);
}

void XMLCALL onStart(void *user, const XML_Char *name, const XML_Char **attrs)
{
    auto &st = *static_cast<XmlParseState *>(user);
    // Counted before the handler runs, so an element past the limit never reaches the handler.
    if (++st.depth > kMaxDepth) {
        stop(st, QStringLiteral("The file is damaged: its XML nests too deep."));
        return;
    }
    st.events->start(localName(name), XmlAttributes{attrs});
    // Checked after every start and end; fail keeps its first message, so the parse stops at the
    // first failure. A failure raised inside text is noticed at the next start or end.
    if (!st.events->failure().isEmpty()) stop(st, st.events->failure());
}

void XMLCALL onEnd(void *user, const XML_Char *name)
{
    auto &st = *static_cast<XmlParseState *>(user);
    --st.depth;
    st.events->end(localName(name));
    if (!st.events->failure().isEmpty()) stop(st, st.events->failure());
}

void XMLCALL onText(void *user, const XML_Char *s, int len)
{
    auto &st = *static_cast<XmlParseState *>(user);
    st.events->text(std::string_view(s, std::size_t(len)));
}

void XMLCALL onDoctype(void *user, const XML_Char *, const XML_Char *, const XML_Char *, int)
{
    stop(*static_cast<XmlParseState *>(user), QStringLiteral("The file is damaged: its XML declares a document type, which this format never does."));
}

void XMLCALL onEntity(void *user, const XML_Char *, int, const XML_Char *, int, const XML_Char *, const XML_Char *,
                      const XML_Char *, const XML_Char *)
{
    stop(*static_cast<XmlParseState *>(user), QStringLiteral("The file is damaged: its XML declares entities."));
}
} // namespace

const char *XmlAttributes::get(std::string_view local) const
{
    // Walks name and value pairs two at a time, and a null list gives null. The first attribute
    // whose local name matches wins, whatever its prefix.
    for (const char **a = list; a && *a; a += 2)
        if (localName(*a) == local) return a[1];
    return nullptr;
}

void XmlEvents::fail(const QString &message)
{
    if (failure_.isEmpty()) failure_ = message;
}

std::string_view localName(std::string_view name)
{
    // Scans from the end, so everything after the last colon is kept; a name with no colon comes
    // back whole.
    for (std::size_t i = name.size(); i > 0; --i)
        if (name[i - 1] == ':') return name.substr(i);
    return name;
}

struct XmlPushParser::State : XmlParseState {
};

XmlPushParser::XmlPushParser(XmlEvents &events) : st_(new State)
{
    // Without namespace processing: names keep their prefixes, which the
    // handlers drop, and expat is much faster so.
    XML_Parser parser = XML_ParserCreate("UTF-8");
    st_->events = &events;
    st_->parser = parser;
    // With no parser, feed later reports lack of memory instead of parsing.
    if (!parser) return;
    XML_SetUserData(parser, static_cast<XmlParseState *>(st_));
    XML_SetElementHandler(parser, onStart, onEnd);
    XML_SetCharacterDataHandler(parser, onText);
    XML_SetStartDoctypeDeclHandler(parser, onDoctype);
    XML_SetEntityDeclHandler(parser, onEntity);
    XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
}

XmlPushParser::~XmlPushParser()
{
    if (st_->parser) XML_ParserFree(st_->parser);
    delete st_;
}

bool XmlPushParser::feed(QByteArrayView piece, bool last, QString &error)
{
    XML_Parser parser = st_->parser;
    if (!parser) {
        error = QStringLiteral("There is not enough memory to open the file.");
        return false;
    }
    const char *p = piece.data();
    qsizetype left = piece.size();
    // Fed in steps: expat takes int lengths.
    do {
        // Steps of at most 16 MiB keep the length inside expat's int, and only the last step of
        // the last piece is marked final: 40 MiB with last set goes as 16, 16 and 8, final on the
        // 8. An empty piece still makes one call, so feeding nothing with last set ends the
        // document.
        const int step = int(std::min<qsizetype>(left, 1 << 24));
        left -= step;
        if (XML_Parse(parser, p, step, last && left == 0) != XML_STATUS_OK) {
            // A reason recorded by a callback is preferred over expat's own error text.
            error = !st_->error.isEmpty() ? st_->error
                                          : QStringLiteral("The file is damaged: %1 at line %2.")
                                                .arg(QString::fromUtf8(XML_ErrorString(XML_GetErrorCode(parser))))
                                                .arg(XML_GetCurrentLineNumber(parser));
            return false;
        }
        p += step;
    } while (left > 0);
    return true;
}

bool parseXml(QByteArrayView data, XmlEvents &events, QString &error)
{
    XmlPushParser parser(events);
    return parser.feed(data, true, error);
}

} // namespace orvane::sheetfiles
