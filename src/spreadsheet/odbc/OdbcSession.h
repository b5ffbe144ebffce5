#pragma once
// One connection to an ODBC data source (unixODBC): the data sources the
// driver manager knows, connecting with a connection text, running a query
// and reading its rows. Passwords are never kept: the connection text the
// session remembers has its PWD part removed.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace orvane::odbc {

struct DataSource {
    QString name;
    QString description; // the driver's name
};

// The data sources of the user's and the system's odbc.ini.
std::vector<DataSource> dataSources();

// "DSN=name;UID=user;PWD=secret" with each value braced where it needs to be.
QString connectionText(const QString &dataSource, const QString &user, const QString &password);
// The text without its PWD (or PASSWORD) part, for showing and keeping.
QString withoutPassword(const QString &connection);

struct Failure {
    QString state;    // SQLSTATE, "IM002" for an unknown data source
    QString message;  // the driver's own words
};

class OdbcSession {
public:
    OdbcSession();
    ~OdbcSession();
    OdbcSession(const OdbcSession &) = delete;
    OdbcSession &operator=(const OdbcSession &) = delete;

    // Connects without prompting; false with `failure` filled when refused.
    bool connect(const QString &connection, Failure *failure);
    bool connected() const;
    void disconnect();
    QString connection() const { return connection_; } // without the password

    // A row reader handed to `run`'s callback: cells as numbers (double),
    // texts (QString) or nothing (SQL NULL).
    struct Columns {
        QStringList names;
        std::vector<bool> numeric;
    };
    // Runs `sql`; for each row calls `row` with its values; `row` returns
    // false to stop. False with `failure` filled when the statement fails.
    // `maxTextChars` cuts long texts (a cell holds at most that many).
    bool run(const QString &sql, const std::function<void(const Columns &)> &header,
             const std::function<bool(const std::vector<QVariant> &)> &row, Failure *failure,
             int maxTextChars = 32767);

private:
    struct Handles;
    std::unique_ptr<Handles> h;
    QString connection_;
};

} // namespace orvane::odbc
