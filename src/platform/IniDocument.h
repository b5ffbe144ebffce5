#pragma once
// The text of a Windows-style INI file: sections and "key=value" lines.
// Section and key names match without regard to case; lines that are
// neither are kept as they are so a write never loses what it did not touch.
#include <QString>
#include <QStringList>
#include <optional>

class IniDocument {
public:
    static IniDocument parse(const QString &text);
    QString serialize() const; // CR LF after every line

    std::optional<QString> value(const QString &section, const QString &key) const;
    void setValue(const QString &section, const QString &key, const QString &value);

    QString string(const QString &section, const QString &key, const QString &fallback) const;
    int integer(const QString &section, const QString &key, int fallback) const;
    bool boolean(const QString &section, const QString &key, bool fallback) const;

private:
    int findSection(const QString &section) const; // index of the header line, or -1
    int findKey(int sectionLine, const QString &key) const;
    int sectionEnd(int sectionLine) const;

    QStringList lines_;
};
