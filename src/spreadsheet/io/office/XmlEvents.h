#pragma once
// The XML parts of .xlsx and .ods files read as a stream of events, on
// expat. Names arrive without their namespace prefix (producers choose
// prefixes freely). A document type declaration is refused outright: these
// formats never need one, and refusing it shuts out entity expansion and
// external entities before they start. Nesting is limited, so a hostile
// part cannot exhaust the stack of whoever walks it later.
#include <QByteArrayView>
#include <QString>
#include <string_view>

namespace orvane::sheetfiles {

// Attributes as expat gives them: name, value, name, value, ..., null.
struct XmlAttributes {
    const char **list;
    // The value of the attribute with this local name, or null.
    const char *get(std::string_view local) const;
    std::string_view view(std::string_view local) const
    {
        const char *v = get(local);
        return v ? std::string_view(v) : std::string_view();
    }
};

class XmlEvents {
public:
    virtual ~XmlEvents() = default;
    virtual void start(std::string_view name, const XmlAttributes &attrs) = 0;
    virtual void end(std::string_view name) = 0;
    virtual void text(std::string_view chars) { (void)chars; }
    // Stops the parse; parseXml then fails with this message.
    void fail(const QString &message);
    const QString &failure() const { return failure_; }

private:
    QString failure_;
};

// False with `error` set when the XML is not well formed, declares a
// document type, nests too deep, or the handler failed.
bool parseXml(QByteArrayView data, XmlEvents &events, QString &error);

// The same, fed a piece at a time, as a part is inflated.
class XmlPushParser {
public:
    explicit XmlPushParser(XmlEvents &events);
    ~XmlPushParser();
    XmlPushParser(const XmlPushParser &) = delete;
    XmlPushParser &operator=(const XmlPushParser &) = delete;
    bool feed(QByteArrayView piece, bool last, QString &error);

private:
    struct State;
    State *st_;
};

// The local part of a name ("table:table-cell" gives "table-cell").
std::string_view localName(std::string_view name);

} // namespace orvane::sheetfiles
