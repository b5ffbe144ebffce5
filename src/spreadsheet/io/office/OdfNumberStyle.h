#pragma once
// Number format codes ("#,##0.00;[Red]-#,##0.00", "dd/mm/yyyy hh:mm") as
// OpenDocument data styles and back. A data style is a list of elements
// (number, text, day, month ...); a code with several sections becomes one
// style per section joined by conditions (style:map).
#include <QByteArray>
#include <QString>
#include <string_view>
#include <vector>

namespace orvane::sheetfiles::office {

// The data style elements for `code`, named `name` (sections after the
// first are named name + "P0", "P1" ...). Empty for "General".
QByteArray odfDataStyles(const QString &code, const QString &name);
// Whether the value type of a number under this code is a percentage.
bool isPercentCode(const QString &code);

// Builds a code from a data style's elements as a reader meets them.
class OdfCodeBuilder {
public:
    // `kind` is the style element's local name: "number-style", "date-style" ...
    void begin(std::string_view kind, bool elapsedTime);
    void text(const QString &literal);
    void colour(const QString &hex);
    void map(const QString &condition, const QString &otherStyle);
    QString code() const;
    // The conditions and the styles they apply, for the reader to join.
    struct Map { QString condition, style; };
    const std::vector<Map> &maps() const { return maps_; }

    void number(int decimals, int minInt, bool grouping, int factorCommas, int minDecimals);
    void scientific(int decimals, int minInt, int expDigits);
    void fraction(int minInt, int numDigits, int denDigits, int denValue);
    void datePart(std::string_view name, bool longForm, bool textual, int decimals);
    void textContent() { out_ += u'@'; }
    // A number with as many decimals as it needs: "General" when it stands alone.
    void general(int minInt, bool grouping);

private:
    QString out_;
    QString colour_;
    std::vector<Map> maps_;
    bool elapsed_ = false;
    bool general_ = false;
};

// "value()>=0" as a code condition ("[>=0]"); empty for the conditions
// sections imply (">0", ">=0", "<0" in their places).
QString codeCondition(const QString &odfCondition);

} // namespace orvane::sheetfiles::office
