/*
 * Converts spreadsheet number-format codes to OpenDocument data-style XML and provides the
 * building blocks for turning data styles back into codes. sections splits a code at unquoted,
 * unbracketed semicolons. sectionXml makes one pass to classify a section and a second pass to
 * turn its placeholders into number: elements and the rest into number:text literals.
 * odfDataStyles emits the sections last first, so the last becomes the named style and the earlier
 * ones become volatile styles reached through style:map conditions. OdfCodeBuilder is reset by
 * begin, its element methods append code fragments in order, and code() puts any colour in front.
 */
#include "OdfNumberStyle.h"

#include "XmlText.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>

namespace orvane::sheetfiles::office {

namespace {

// Splits a code into sections at ";" outside quotes and brackets.
QStringList sections(const QString &code)
{
    // A backslash copies itself and the next character, so an escaped ";" does not split.
    // "0;[Red]-0" gives "0" and "[Red]-0"; an empty code gives one empty section.
    QStringList out;
    QString cur;
    bool quote = false;
    int bracket = 0;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'\\' && !quote && i + 1 < code.size()) { cur += c; cur += code[++i]; continue; }
        if (c == u'"') quote = !quote;
        else if (!quote && c == u'[') ++bracket;
        else if (!quote && c == u']') bracket = std::max(0, bracket - 1);
        if (c == u';' && !quote && bracket == 0) { out << cur; cur.clear(); continue; }
        cur += c;
    }
    out << cur;
    return out;
}

// The eight colour names matched in both directions: name to hex when reading a code, hex to name
// when building one. Matching ignores case.
struct NamedColour { const char *name; const char *hex; };
constexpr NamedColour kColours[] = {{"Black", "#000000"}, {"Blue", "#0000FF"}, {"Cyan", "#00FFFF"}, {"Green", "#00FF00"},
                                    {"Magenta", "#FF00FF"}, {"Red", "#FF0000"}, {"White", "#FFFFFF"}, {"Yellow", "#FFFF00"}};

bool isDateLetter(QChar c)
{
    const QChar l = c.toLower();
    return l == u'y' || l == u'm' || l == u'd' || l == u'h' || l == u's';
}

// One section as data style XML; `kind` receives the element name it needs.
QByteArray sectionXml(const QString &sec, QByteArray &kind, QByteArray &colour, QByteArray &condition, bool &elapsed)
{
    // What the section is: a date or time, a percentage, a fraction, scientific, text, or a number.
    bool date = false, percent = false, sci = false, frac = false, text = false;
    {
        // The first pass skips quoted text and escaped characters and only sets the flags.
        bool quote = false;
        for (qsizetype i = 0; i < sec.size(); ++i) {
            const QChar c = sec[i];
            if (c == u'"') { quote = !quote; continue; }
            if (quote) continue;
            if (c == u'\\') { ++i; continue; }
            // Only [h], [hh], [mm] and [ss] in brackets mark elapsed time; colours, conditions and
            // currency in brackets are skipped.
            if (c == u'[') { const qsizetype e = sec.indexOf(u']', i); const QString in = sec.mid(i + 1, e - i - 1).toLower();
                if (in == QLatin1String("h") || in == QLatin1String("hh") || in == QLatin1String("mm") || in == QLatin1String("ss")) date = elapsed = true;
                i = e < 0 ? sec.size() : e; continue; }
            if (isDateLetter(c) && !(c.toLower() == u'e')) date = true;
            if (c == u'%') percent = true;
            // The E of scientific notation must be followed by a sign.
            if ((c == u'E' || c == u'e') && i + 1 < sec.size() && (sec[i + 1] == u'+' || sec[i + 1] == u'-')) sci = true;
            if (c == u'/') frac = true;
            if (c == u'@') text = true;
        }
    }
    // Text wins over everything else. A date section is a date style when it has y or d, or has
    // neither h nor s: "mmm" is a date style, while "h:mm" and "mm:ss" are time styles.
    if (text) kind = "text-style";
    else if (date) kind = sec.contains(QRegularExpression(QStringLiteral("[yYdD]"))) || (!sec.contains(u'h', Qt::CaseInsensitive) && !sec.contains(u's', Qt::CaseInsensitive)) ? "date-style" : "time-style";
    else if (percent) kind = "percentage-style";
    else kind = "number-style";
    // In a date section "/" is a separator, as in "m/d/yy", not a fraction.
    if (date) frac = false;

    QByteArray out;
    QString literal;
    // Pending literal characters become one number:text element before each real element.
    auto flush = [&] {
        if (literal.isEmpty()) return;
        out += "<number:text>";
        appendEscaped(out, literal);
        out += "</number:text>";
        literal.clear();
    };
    // Only the first placeholder group becomes a number element; later digits are literal text.
    // hourSeen decides what the next m means.
    bool numberDone = false, hourSeen = false;
    const qsizetype n = sec.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = sec[i];
        if (c == u'"') {
            const qsizetype e = sec.indexOf(u'"', i + 1);
            literal += sec.mid(i + 1, (e < 0 ? n : e) - i - 1);
            i = e < 0 ? n : e + 1;
            continue;
        }
        if (c == u'\\' && i + 1 < n) { literal += sec[i + 1]; i += 2; continue; }
        // "_" followed by a character stands for one space; "*" and its fill character are
        // dropped.
        if (c == u'_' && i + 1 < n) { literal += u' '; i += 2; continue; }
        if (c == u'*' && i + 1 < n) { i += 2; continue; }
        if (c == u'[') {
            const qsizetype e = sec.indexOf(u']', i);
            const QString in = sec.mid(i + 1, (e < 0 ? n : e) - i - 1);
            i = e < 0 ? n : e + 1;
            bool named = false;
            for (const NamedColour &nc : kColours)
                if (in.compare(QLatin1String(nc.name), Qt::CaseInsensitive) == 0) { colour = nc.hex; named = true; }
            if (named) continue;
            // The currency symbol is the text between "$" and the first dash, or all of it when
            // there is no dash.
            if (in.startsWith(u'$')) { // currency: "[$€-407]"
                const qsizetype dash = in.indexOf(u'-');
                flush();
                out += "<number:currency-symbol>";
                appendEscaped(out, in.mid(1, dash < 0 ? -1 : dash - 1));
                out += "</number:currency-symbol>";
                continue;
            }
            // Kept as written, such as ">=100", for odfDataStyles to use as the map condition.
            if (in.startsWith(u'<') || in.startsWith(u'>') || in.startsWith(u'=')) { condition = in.toUtf8(); continue; }
            const QString l = in.toLower();
            // Bracketed h, m and s become hour, minute and second elements, long when written with
            // more than one letter. Any other bracket content is dropped.
            if (l.startsWith(u'h')) { flush(); out += l.size() > 1 ? "<number:hours number:style=\"long\"/>" : "<number:hours/>"; hourSeen = true; }
            else if (l.startsWith(u'm')) { flush(); out += l.size() > 1 ? "<number:minutes number:style=\"long\"/>" : "<number:minutes/>"; }
            else if (l.startsWith(u's')) { flush(); out += l.size() > 1 ? "<number:seconds number:style=\"long\"/>" : "<number:seconds/>"; }
            continue;
        }
        if (date && (isDateLetter(c) || c == u'A' || c == u'a')) {
            if ((c == u'A' || c == u'a') && (sec.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0 || sec.mid(i, 3).compare(QLatin1String("A/P"), Qt::CaseInsensitive) == 0)) {
                flush();
                out += "<number:am-pm/>";
                i += sec.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0 ? 5 : 3;
                continue;
            }
            if (c == u'A' || c == u'a') { literal += c; ++i; continue; }
            qsizetype j = i;
            while (j < n && sec[j].toLower() == c.toLower()) ++j;
            const int len = int(j - i);
            const QChar l = c.toLower();
            flush();
            if (l == u'y') out += len > 2 ? "<number:year number:style=\"long\"/>" : "<number:year/>";
            else if (l == u'd') out += len == 1 ? "<number:day/>" : len == 2 ? "<number:day number:style=\"long\"/>" : len == 3 ? "<number:day-of-week/>" : "<number:day-of-week number:style=\"long\"/>";
            else if (l == u'h') { out += len > 1 ? "<number:hours number:style=\"long\"/>" : "<number:hours/>"; hourSeen = true; }
            else if (l == u's') {
                int decimals = 0;
                qsizetype k = j;
                // Zeros after "ss." become seconds decimals and are used up here: "ss.00" gives 2
                // decimal places.
                if (k < n && sec[k] == u'.') { ++k; while (k < n && sec[k] == u'0') { ++k; ++decimals; } }
                out += "<number:seconds";
                if (len > 1) out += " number:style=\"long\"";
                if (decimals) out += " number:decimal-places=\"" + QByteArray::number(decimals) + '"';
                out += "/>";
                j = k;
            } else { // m: minutes after hours or before seconds, months otherwise
                qsizetype k = j;
                while (k < n && !isDateLetter(sec[k])) ++k;
                // m is minutes after an hour, or when the next date letter is s: "h:mm" and
                // "mm:ss" give minutes, "mm/dd" gives a month.
                const bool minutes = hourSeen || (k < n && sec[k].toLower() == u's');
                if (minutes) out += len > 1 ? "<number:minutes number:style=\"long\"/>" : "<number:minutes/>";
                else out += len == 1 ? "<number:month/>" : len == 2 ? "<number:month number:style=\"long\"/>"
                          : len == 3 ? "<number:month number:textual=\"true\"/>" : "<number:month number:style=\"long\" number:textual=\"true\"/>";
                hourSeen = false;
            }
            i = j;
            continue;
        }
        // Placeholder groups are read only outside date sections.
        if (!date && !numberDone && (c == u'0' || c == u'#' || c == u'?' || (c == u'.' && i + 1 < n && (sec[i + 1] == u'0' || sec[i + 1] == u'#')))) {
            // The digit placeholders: integer part, decimals, exponent or fraction.
            qsizetype j = i;
            int minInt = 0, decimals = 0, minDecimals = 0, commas = 0, expDigits = 0, num = 0, den = 0, denValue = 0;
            bool grouping = false, inDec = false;
            bool fracInt = false;
            while (j < n) {
                const QChar d = sec[j];
                // Commas between integer digits turn on grouping; commas after the last integer
                // digit stay counted and become the display factor. "#,##0," gives grouping and a
                // factor of 1000.
                if (d == u'0' || d == u'#' || d == u'?') {
                    if (inDec) { ++decimals; if (d == u'0') ++minDecimals; }
                    else { if (commas) grouping = true; commas = 0; if (d == u'0') ++minInt; }
                } else if (d == u',') { ++commas; }
                else if (d == u'.' && !inDec) { inDec = true; }
                else break;
                ++j;
            }
            if (sci && j < n && (sec[j] == u'E' || sec[j] == u'e')) {
                // Skips the E and its sign, then counts the exponent digits: "0.00E+00" gives 2
                // decimals, 1 integer digit and 2 exponent digits.
                j += 2;
                while (j < n && (sec[j] == u'0' || sec[j] == u'#')) { ++j; ++expDigits; }
                flush();
                out += "<number:scientific-number number:decimal-places=\"" + QByteArray::number(decimals) + "\" number:min-integer-digits=\""
                       + QByteArray::number(minInt) + "\" number:min-exponent-digits=\"" + QByteArray::number(std::max(1, expDigits)) + "\"/>";
            } else if (frac) {
                // "# ?/?": whole part, numerator digits, "/", denominator digits or value.
                qsizetype k = j;
                int numDigits = 0;
                // A space after the first digits means they were the whole part and the next run
                // is the numerator. Otherwise the integer-part zeros set the numerator width,
                // which is at least 1.
                if (k < n && sec[k] == u' ') { fracInt = true; ++k; while (k < n && (sec[k] == u'?' || sec[k] == u'#' || sec[k] == u'0')) { ++k; ++numDigits; } }
                else { numDigits = minInt + (decimals ? 0 : 0); if (!numDigits) numDigits = 1; }
                if (k < n && sec[k] == u'/') {
                    ++k;
                    qsizetype dstart = k;
                    while (k < n && (sec[k] == u'?' || sec[k] == u'#' || sec[k] == u'0' || sec[k].isDigit())) ++k;
                    const QString d = sec.mid(dstart, k - dstart);
                    bool ok = false;
                    const int v = d.toInt(&ok);
                    if (ok && v > 0 && !d.contains(u'?')) denValue = v; else den = int(d.size());
                    num = numDigits;
                    flush();
                    out += "<number:fraction number:min-integer-digits=\"" + QByteArray::number(fracInt ? minInt : 0) + "\" number:min-numerator-digits=\""
                           + QByteArray::number(std::max(1, num)) + '"';
                    if (denValue) out += " number:denominator-value=\"" + QByteArray::number(denValue) + '"';
                    else out += " number:min-denominator-digits=\"" + QByteArray::number(std::max(1, den)) + '"';
                    out += "/>";
                    j = k;
                }
            } else {
                flush();
                // "0.0#" gives 2 decimal places, 1 of them required, and 1 integer digit.
                out += "<number:number number:decimal-places=\"" + QByteArray::number(decimals) + "\" number:min-decimal-places=\""
                       + QByteArray::number(minDecimals) + "\" number:min-integer-digits=\"" + QByteArray::number(minInt) + '"';
                if (grouping) out += " number:grouping=\"true\"";
                if (commas) out += " number:display-factor=\"" + QByteArray::number(qint64(std::pow(1000, commas))) + '"';
                out += "/>";
            }
            numberDone = true;
            i = j;
            continue;
        }
        // "@" marks where the text goes only in text sections; elsewhere it is literal.
        if (c == u'@' && text) { flush(); out += "<number:text-content/>"; ++i; continue; }
        literal += c;
        ++i;
    }
    flush();
    return out;
}

} // namespace

// Looks only at the first section and ignores "%" inside quotes.
bool isPercentCode(const QString &code)
{
    const QString first = sections(code).value(0);
    bool quote = false;
    for (QChar c : first) {
        if (c == u'"') quote = !quote;
        else if (!quote && c == u'%') return true;
    }
    return false;
}

QByteArray odfDataStyles(const QString &code, const QString &name)
{
    if (code.isEmpty() || code.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0) return QByteArray();
    const QStringList secs = sections(code);
    // OpenDocument gives the last section the style name and reaches the
    // others through conditions: positive first, then negative, then zero.
    QByteArray out;
    QByteArray mapXml;
    QByteArray mainKind;
    // Only the first three sections are used; a fourth one is dropped.
    const int count = int(std::min<qsizetype>(secs.size(), 3)); // a text section has no condition to reach it
    for (int k = count - 1; k >= 0; --k) {
        QByteArray kind, colour, condition;
        bool elapsed = false;
        QString sec = secs[k];
        // A negative section shows its own sign, as the code says.
        const QByteArray body = sectionXml(sec, kind, colour, condition, elapsed);
        // The last section used takes the given name; the others add "P" and their index. For name
        // N1 and three sections this gives N1P0, N1P1 and the main N1.
        const bool isMain = k == count - 1;
        const QString styleName = isMain ? name : name + u'P' + QString::number(k);
        QByteArray head = "<number:" + kind + " style:name=\"" + styleName.toUtf8() + '"';
        // An elapsed-time style keeps counting hours past 24 instead of wrapping.
        if (kind == "time-style" && elapsed) head += " number:truncate-on-overflow=\"false\"";
        if (!isMain) head += " style:volatile=\"true\"";
        head += '>';
        QByteArray all = head;
        if (!colour.isEmpty()) all += "<style:text-properties fo:color=\"" + colour + "\"/>";
        // Negative sections in a code carry no sign of their own: the value's
        // sign is dropped when a section is chosen by condition, as in Excel.
        all += body;
        if (isMain) {
            mainKind = kind;
            // The main style is written first, but its maps are known only after the other
            // sections, so a marker keeps their place until the end.
            all += "%MAPS%";
        } else {
            QByteArray cond = condition;
            // Without an explicit condition, two sections map the first to ">=0"; three map the
            // first to ">0" and the second to "<0".
            if (cond.isEmpty()) {
                if (count == 2) cond = ">=0";
                else cond = k == 0 ? ">0" : "<0";
            }
            QByteArray mapped = "<style:map style:condition=\"value()";
            appendEscaped(mapped, QString::fromUtf8(cond));
            mapped += "\" style:apply-style-name=\"" + styleName.toUtf8() + "\"/>";
            // Prepending while the loop counts down leaves the maps in section order, index 0
            // first.
            mapXml.prepend(mapped);
        }
        all += "</number:" + kind + '>';
        out += all;
    }
    out.replace("%MAPS%", mapXml);
    (void)mainKind;
    return out;
}

void OdfCodeBuilder::begin(std::string_view, bool elapsedTime)
{
    // Clears any earlier code; elapsedTime makes datePart write hours in brackets.
    out_.clear();
    colour_.clear();
    maps_.clear();
    general_ = false;
    elapsed_ = elapsedTime;
}

void OdfCodeBuilder::text(const QString &literal)
{
    if (literal.isEmpty()) return;
    bool plain = true;
    for (QChar c : literal)
        if (!(c == u' ' || c == u'-' || c == u'(' || c == u')' || c == u'/' || c == u':' || c == u'$' || c == u'+' || c == u',' || c == u'.' || c == u'%')) plain = false;
    // Literals made only of the listed punctuation are written bare; anything else is quoted with
    // its own quotes removed, so kg becomes "kg".
    if (plain) out_ += literal;
    else out_ += u'"' + QString(literal).replace(u'"', QString()) + u'"';
}

void OdfCodeBuilder::colour(const QString &hex)
{
    // Only the eight named hex values set a colour; any other value leaves the previous colour in
    // place.
    for (const NamedColour &nc : kColours)
        if (hex.compare(QLatin1String(nc.hex), Qt::CaseInsensitive) == 0) colour_ = u'[' + QLatin1String(nc.name) + u']';
}

void OdfCodeBuilder::map(const QString &condition, const QString &otherStyle) { maps_.push_back({condition, otherStyle}); }

QString OdfCodeBuilder::code() const
{
    if (general_ && out_ == QLatin1String("General")) return colour_.isEmpty() ? out_ : colour_ + out_;
    return colour_ + out_;
}

void OdfCodeBuilder::general(int minInt, bool grouping)
{
    general_ = true;
    // The first element with no grouping and at most one integer digit becomes "General";
    // otherwise an explicit pattern with up to 15 optional decimals is used.
    if (out_.isEmpty() && !grouping && minInt <= 1) out_ += QStringLiteral("General");
    else out_ += grouping ? QStringLiteral("#,##0.###############") : QStringLiteral("0.###############");
}

void OdfCodeBuilder::number(int decimals, int minInt, bool grouping, int factorCommas, int minDecimals)
{
    // With grouping, the integer zeros are padded with # to four places and a comma goes in every
    // three digits from the right: minInt 1 gives "###0", then "#,##0".
    QString whole = QString(std::max(minInt, 0), u'0');
    if (grouping) {
        while (whole.size() < 4) whole.prepend(u'#');
        QString g;
        for (qsizetype i = 0; i < whole.size(); ++i) {
            if (i > 0 && (whole.size() - i) % 3 == 0) g += u',';
            g += whole[i];
        }
        whole = g;
    }
    if (whole.isEmpty()) whole = QStringLiteral("#");
    out_ += whole;
    // A negative minDecimals makes every decimal required; otherwise the first minDecimals
    // decimals are 0 and the rest #, so (2 decimals, 1 minimum) gives ".0#".
    if (decimals > 0) out_ += u'.' + QString(std::min(minDecimals < 0 ? decimals : minDecimals, decimals), u'0') + QString(decimals - std::min(minDecimals < 0 ? decimals : minDecimals, decimals), u'#');
    out_ += QString(std::max(0, factorCommas), u',');
}

void OdfCodeBuilder::scientific(int decimals, int minInt, int expDigits)
{
    // At least one integer digit and one exponent digit: (2, 1, 2) gives "0.00E+00".
    out_ += QString(std::max(1, minInt), u'0');
    if (decimals > 0) out_ += u'.' + QString(decimals, u'0');
    out_ += QStringLiteral("E+") + QString(std::max(1, expDigits), u'0');
}

void OdfCodeBuilder::fraction(int minInt, int numDigits, int denDigits, int denValue)
{
    // A negative minInt leaves out the whole part, 0 gives "#", so (0, 1, 0, 8) gives "# ?/8".
    if (minInt >= 0) out_ += (minInt > 0 ? QString(minInt, u'0') : QStringLiteral("#")) + u' ';
    out_ += QString(std::max(1, numDigits), u'?') + u'/';
    out_ += denValue > 0 ? QString::number(denValue) : QString(std::max(1, denDigits), u'?');
}

void OdfCodeBuilder::datePart(std::string_view name, bool longForm, bool textual, int decimals)
{
    if (name == "year") out_ += longForm ? QStringLiteral("yyyy") : QStringLiteral("yy");
    else if (name == "month") out_ += textual ? (longForm ? QStringLiteral("mmmm") : QStringLiteral("mmm")) : (longForm ? QStringLiteral("mm") : QStringLiteral("m"));
    else if (name == "day") out_ += longForm ? QStringLiteral("dd") : QStringLiteral("d");
    else if (name == "day-of-week") out_ += longForm ? QStringLiteral("dddd") : QStringLiteral("ddd");
    else if (name == "hours") out_ += elapsed_ ? (longForm ? QStringLiteral("[hh]") : QStringLiteral("[h]")) : (longForm ? QStringLiteral("hh") : QStringLiteral("h"));
    else if (name == "minutes") out_ += longForm ? QStringLiteral("mm") : QStringLiteral("m");
    else if (name == "seconds") {
        out_ += longForm ? QStringLiteral("ss") : QStringLiteral("s");
        if (decimals > 0) out_ += u'.' + QString(decimals, u'0');
    } else if (name == "am-pm") out_ += QStringLiteral("AM/PM");
}

// Removes a leading "value()" and every space: "value() >= 0" gives ">=0".
QString codeCondition(const QString &odf)
{
    QString c = odf.trimmed();
    if (c.startsWith(QLatin1String("value()"))) c = c.mid(7);
    c.remove(u' ');
    return c;
}

} // namespace orvane::sheetfiles::office
