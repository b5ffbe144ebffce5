/*
 * Wraps the ODBC C interface: it lists data sources, builds and cleans connection strings, and
 * runs one statement at a time. OdbcSession owns an environment and a connection handle in
 * Handles. connect always starts from a clean disconnect, and run needs a live connection. run
 * executes the SQL, reports the column names and a numeric-or-text class through the header
 * callback, then fetches records and passes each one, as doubles, strings or nulls, to the row
 * callback until it returns false. Failures are turned into a Failure with the SQLSTATE and the
 * driver's messages.
 */
#include "OdbcSession.h"

#include <sql.h>
#include <sqlext.h>

namespace orvane::odbc {

namespace {

QString fromSql(const SQLCHAR *text, SQLSMALLINT length)
{
    // A negative length means the text is null-terminated. It is measured up to 1024 bytes.
    if (length < 0) length = SQLSMALLINT(strnlen(reinterpret_cast<const char *>(text), 1024));
    return QString::fromUtf8(reinterpret_cast<const char *>(text), length);
}

Failure diagnostics(SQLSMALLINT type, SQLHANDLE handle)
{
    Failure f;
    SQLCHAR state[6] = {};
    SQLINTEGER native = 0;
    SQLCHAR text[1024] = {};
    SQLSMALLINT length = 0;
    // Reads up to four diagnostic records. The first state is kept unless it is a class-01
    // warning, in which case the next record's state replaces it. The messages of all records read
    // are joined with line breaks.
    for (SQLSMALLINT i = 1; i <= 4; ++i) {
        if (!SQL_SUCCEEDED(SQLGetDiagRec(type, handle, i, state, &native, text, sizeof text, &length))) break;
        // A warning (class 01) may come before the record that names the error.
        const QString s = QString::fromLatin1(reinterpret_cast<const char *>(state), 5);
        if (f.state.isEmpty() || f.state.startsWith(QLatin1String("01"))) f.state = s;
        if (!f.message.isEmpty()) f.message += u'\n';
        // The reported length can exceed the buffer when the message was cut, so it is clamped to
        // what the buffer holds.
        f.message += fromSql(text, std::min<SQLSMALLINT>(length, sizeof text - 1));
    }
    if (f.message.isEmpty()) f.message = QStringLiteral("The data source gave no reason.");
    return f;
}

QString braced(const QString &value)
{
    // Values holding ; { } or spaces at either end are braced, with } doubled.
    if (!value.contains(u';') && !value.contains(u'{') && !value.contains(u'}') && value.trimmed() == value) return value;
    // For example, "a;b" becomes "{a;b}" and "x}y" becomes "{x}}y}". A value with no special
    // characters and no edge spaces is returned unchanged.
    QString v = value;
    v.replace(u'}', QStringLiteral("}}"));
    return u'{' + v + u'}';
}

} // namespace

std::vector<DataSource> dataSources()
{
    std::vector<DataSource> out;
    SQLHENV env = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) return out;
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLCHAR name[SQL_MAX_DSN_LENGTH + 1];
    SQLCHAR description[512];
    SQLSMALLINT nameLength = 0, descriptionLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    // Lists at most 1000 sources. The first call asks for the first entry and every later call for
    // the next, until the driver manager reports no more.
    while (out.size() < 1000
           && SQL_SUCCEEDED(SQLDataSources(env, direction, name, sizeof name, &nameLength, description, sizeof description,
                                           &descriptionLength))) {
        out.push_back({fromSql(name, std::min<SQLSMALLINT>(nameLength, sizeof name - 1)),
                       fromSql(description, std::min<SQLSMALLINT>(descriptionLength, sizeof description - 1))});
        direction = SQL_FETCH_NEXT;
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return out;
}

QString connectionText(const QString &dataSource, const QString &user, const QString &password)
{
    // Empty user or password values leave their attribute out.
    QString text = QStringLiteral("DSN=") + braced(dataSource) + u';';
    if (!user.isEmpty()) text += QStringLiteral("UID=") + braced(user) + u';';
    if (!password.isEmpty()) text += QStringLiteral("PWD=") + braced(password) + u';';
    return text;
}

QString withoutPassword(const QString &connection)
{
    // Walks the attributes, honouring braced values, and leaves out PWD and PASSWORD.
    QString out;
    int i = 0;
    const int n = int(connection.size());
    while (i < n) {
        const int eq = int(connection.indexOf(u'=', i));
        // A trailing part without '=' is kept as it stands.
        if (eq < 0) { out += connection.mid(i); break; }
        const QString key = connection.mid(i, eq - i);
        int j = eq + 1;
        // A braced value may contain ';'. The scan skips to the closing brace and treats "}}" as
        // an escaped brace. The value's ';' is then searched for only after the brace. For
        // example, "DSN=x;PWD={a;b};UID=u" gives "DSN=x;UID=u".
        if (j < n && connection[j] == u'{') {
            ++j;
            while (j < n) {
                if (connection[j] == u'}') {
                    if (j + 1 < n && connection[j + 1] == u'}') { j += 2; continue; }
                    ++j;
                    break;
                }
                ++j;
            }
        }
        int end = int(connection.indexOf(u';', j));
        if (end < 0) end = n;
        const QString trimmedKey = key.trimmed().toUpper();
        if (trimmedKey != QLatin1String("PWD") && trimmedKey != QLatin1String("PASSWORD"))
            out += connection.mid(i, end - i) + (end < n ? QStringLiteral(";") : QString());
        i = end + 1;
    }
    return out;
}

// Handles the session's environment and connection handles own. connected is true only between a
// successful driver connect and disconnect.
struct OdbcSession::Handles {
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    bool connected = false;
};

OdbcSession::OdbcSession() : h(std::make_unique<Handles>()) {}

OdbcSession::~OdbcSession() { disconnect(); }

bool OdbcSession::connected() const { return h->connected; }

void OdbcSession::disconnect()
{
    // The connection is closed before its handle is freed, and the connection handle is freed
    // before the environment that owns it.
    if (h->connected) SQLDisconnect(h->dbc);
    if (h->dbc != SQL_NULL_HDBC) SQLFreeHandle(SQL_HANDLE_DBC, h->dbc);
    if (h->env != SQL_NULL_HENV) SQLFreeHandle(SQL_HANDLE_ENV, h->env);
    *h = Handles{};
    connection_.clear();
}

bool OdbcSession::connect(const QString &connection, Failure *failure)
{
    disconnect();
    // Stores the failure, if the caller wants it, and frees any handles allocated so far. A failed
    // connect leaves the session fully disconnected.
    auto fail = [&](Failure f) {
        if (failure) *failure = std::move(f);
        disconnect();
        return false;
    };
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h->env)))
        return fail({QStringLiteral("HY001"), QStringLiteral("The ODBC driver manager could not start.")});
    SQLSetEnvAttr(h->env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, h->env, &h->dbc))) return fail(diagnostics(SQL_HANDLE_ENV, h->env));
    // An unreachable server should not hold the window for long.
    SQLSetConnectAttr(h->dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(15), 0);
    QByteArray text = connection.toUtf8();
    SQLCHAR out[1024];
    SQLSMALLINT outLength = 0;
    // No-prompt mode means the driver never opens its own dialog. Missing details make the connect
    // fail instead.
    const SQLRETURN rc = SQLDriverConnect(h->dbc, nullptr, reinterpret_cast<SQLCHAR *>(text.data()), SQLSMALLINT(text.size()),
                                          out, sizeof out, &outLength, SQL_DRIVER_NOPROMPT);
    text.fill('\0'); // the password is not left in memory we own
    if (!SQL_SUCCEEDED(rc)) return fail(diagnostics(SQL_HANDLE_DBC, h->dbc));
    h->connected = true;
    QString completed = fromSql(out, std::min<SQLSMALLINT>(outLength, sizeof out - 1));
    // The driver's completed string is kept when it gives one, otherwise the string passed in. In
    // both cases the password attributes are removed first.
    connection_ = withoutPassword(completed.isEmpty() ? connection : completed);
    return true;
}

bool OdbcSession::run(const QString &sql, const std::function<void(const Columns &)> &header,
                      const std::function<bool(const std::vector<QVariant> &)> &row, Failure *failure, int maxTextChars)
{
    if (!h->connected) {
        if (failure) *failure = {QStringLiteral("08003"), QStringLiteral("Not connected to a data source.")};
        return false;
    }
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, h->dbc, &stmt))) {
        if (failure) *failure = diagnostics(SQL_HANDLE_DBC, h->dbc);
        return false;
    }
    // Frees the statement handle on every return path from here on.
    struct Free {
        SQLHSTMT s;
        ~Free() { SQLFreeHandle(SQL_HANDLE_STMT, s); }
    } freeStatement{stmt};
    QByteArray text = sql.toUtf8();
    SQLRETURN rc = SQLExecDirect(stmt, reinterpret_cast<SQLCHAR *>(text.data()), SQLINTEGER(text.size()));
    // Returns without calling header or row.
    if (rc == SQL_NO_DATA) return true; // a statement that changes rows and returns none
    if (!SQL_SUCCEEDED(rc)) {
        if (failure) *failure = diagnostics(SQL_HANDLE_STMT, stmt);
        return false;
    }
    SQLSMALLINT count = 0;
    SQLNumResultCols(stmt, &count);
    Columns columns;
    for (SQLSMALLINT c = 1; c <= count; ++c) {
        SQLCHAR name[256] = {};
        SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        SQLDescribeCol(stmt, c, name, sizeof name, &nameLength, &type, &size, &digits, &nullable);
        columns.names << fromSql(name, std::min<SQLSMALLINT>(nameLength, sizeof name - 1));
        // Only these SQL types are read as doubles. Every other column is fetched as text.
        switch (type) {
        case SQL_NUMERIC: case SQL_DECIMAL: case SQL_INTEGER: case SQL_SMALLINT: case SQL_FLOAT: case SQL_REAL:
        case SQL_DOUBLE: case SQL_BIGINT: case SQL_TINYINT: case SQL_BIT:
            columns.numeric.push_back(true);
            break;
        default:
            columns.numeric.push_back(false);
        }
    }
    // header is called even when the statement returns no columns, so the caller always learns the
    // width.
    if (header) header(columns);
    if (count == 0) return true;
    // One value vector is reused for every record; each column slot is overwritten before row is
    // called.
    std::vector<QVariant> values(static_cast<std::size_t>(count));
    std::vector<char> buffer(4096);
    while (true) {
        rc = SQLFetch(stmt);
        if (rc == SQL_NO_DATA) break;
        if (!SQL_SUCCEEDED(rc)) {
            if (failure) *failure = diagnostics(SQL_HANDLE_STMT, stmt);
            return false;
        }
        for (SQLSMALLINT c = 1; c <= count; ++c) {
            QVariant &v = values[std::size_t(c - 1)];
            SQLLEN indicator = 0;
            if (columns.numeric[std::size_t(c - 1)]) {
                double d = 0;
                rc = SQLGetData(stmt, c, SQL_C_DOUBLE, &d, sizeof d, &indicator);
                // A NULL in a numeric column becomes an empty variant. A failed double read falls
                // through to the text read below.
                if (SQL_SUCCEEDED(rc) && indicator != SQL_NULL_DATA) { v = d; continue; }
                if (SQL_SUCCEEDED(rc)) { v = QVariant(); continue; }
                // Not a number after all (SQLite columns take any value): read it as text.
            }
            QByteArray textValue;
            bool isNull = false;
            // Text is read in 4096-byte pieces. SQL_SUCCESS_WITH_INFO means the piece was cut and
            // more follows; a cut piece holds buffer size - 1 bytes because of its terminating
            // zero. A 10000-byte value therefore arrives as 4095, 4095 and 1810 bytes.
            while (true) {
                rc = SQLGetData(stmt, c, SQL_C_CHAR, buffer.data(), SQLLEN(buffer.size()), &indicator);
                if (rc == SQL_NO_DATA) break;
                if (!SQL_SUCCEEDED(rc)) {
                    if (failure) *failure = diagnostics(SQL_HANDLE_STMT, stmt);
                    return false;
                }
                if (indicator == SQL_NULL_DATA) { isNull = true; break; }
                const qsizetype got = (indicator == SQL_NO_TOTAL || indicator >= SQLLEN(buffer.size()))
                                          ? qsizetype(buffer.size()) - 1 : qsizetype(indicator);
                // Appending stops once the bytes reach four per allowed character, the most UTF-8
                // needs. The loop still drains the rest of the value.
                if (textValue.size() < qsizetype(maxTextChars) * 4) textValue.append(buffer.data(), got);
                if (rc != SQL_SUCCESS_WITH_INFO) break; // the rest did fit
            }
            if (isNull) { v = QVariant(); continue; }
            // The decoded text is cut to maxTextChars characters.
            v = QString::fromUtf8(textValue).left(maxTextChars);
        }
        // A false return from row ends the fetch without an error, and run returns true.
        if (!row(values)) break;
    }
    return true;
}

} // namespace orvane::odbc
