/*
 * Turns a QTextDocument into RTF bytes. Writer walks the root frame and writes paragraphs, tables,
 * list labels, hyperlinks, pictures and notes into a body buffer. As it goes, it registers fonts,
 * colours, styles, revision authors and lists in index tables. Only then does run() build the
 * header from those tables and put it in front, so the body must be written first. Each paragraph
 * writes its mark's character words as a base, and a run wraps only its differing words in a
 * group. RtfProperty values, where present, take precedence over Qt's matching format values.
 */
#include "RtfWriter.h"

#include "RtfCodePage.h"
#include "RtfDocumentParts.h"
#include "RtfListLabels.h"
#include "RtfFormatProperties.h"
#include "RtfPageSetup.h"

#include <QBuffer>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <cctype>
#include <functional>
#include <utility>

namespace {

// Maps an RtfUnderline kind to its control word. RtfUnderline::None and any kind not listed give
// nullptr, which charProperties reads as "write no underline word".
const char *underlineWord(int kind)
{
    switch (kind) {
    case RtfUnderline::Single: return "\\ul";
    case RtfUnderline::Words: return "\\ulw";
    case RtfUnderline::Double: return "\\uldb";
    case RtfUnderline::Dotted: return "\\uld";
    case RtfUnderline::Dash: return "\\uldash";
    case RtfUnderline::DashDot: return "\\uldashd";
    case RtfUnderline::DashDotDot: return "\\uldashdd";
    case RtfUnderline::Thick: return "\\ulth";
    case RtfUnderline::Wave: return "\\ulwave";
    case RtfUnderline::ThickDotted: return "\\ulthd";
    case RtfUnderline::ThickDash: return "\\ulthdash";
    case RtfUnderline::ThickDashDot: return "\\ulthdashd";
    case RtfUnderline::ThickDashDotDot: return "\\ulthdashdd";
    case RtfUnderline::LongDash: return "\\ulldash";
    case RtfUnderline::ThickLongDash: return "\\ulthldash";
    case RtfUnderline::DoubleWave: return "\\ululdbwave";
    case RtfUnderline::HeavyWave: return "\\ulhwave";
    default: return nullptr;
    }
}

// A kind stored under RtfProperty::UnderlineKind wins, because Qt's own styles cannot express
// double, thick or long-dash kinds. Otherwise Qt's style is mapped to the nearest kind: the
// spell-check squiggle becomes a wave, and every other style not listed, plain single included,
// becomes Single.
int underlineKindOf(const QTextCharFormat &f)
{
    if (f.hasProperty(RtfProperty::UnderlineKind))
        return f.intProperty(RtfProperty::UnderlineKind);
    switch (f.underlineStyle()) {
    case QTextCharFormat::NoUnderline: return RtfUnderline::None;
    case QTextCharFormat::DashUnderline: return RtfUnderline::Dash;
    case QTextCharFormat::DotLine: return RtfUnderline::Dotted;
    case QTextCharFormat::DashDotLine: return RtfUnderline::DashDot;
    case QTextCharFormat::DashDotDotLine: return RtfUnderline::DashDotDot;
    case QTextCharFormat::WaveUnderline:
    case QTextCharFormat::SpellCheckUnderline: return RtfUnderline::Wave;
    default: return RtfUnderline::Single;
    }
}

// Styles not listed, Single among them, fall back to the plain single border word.
const char *borderStyleWord(int style)
{
    switch (style) {
    case RtfBorder::Thick: return "\\brdrth";
    case RtfBorder::Double: return "\\brdrdb";
    case RtfBorder::Shadow: return "\\brdrsh";
    case RtfBorder::Dotted: return "\\brdrdot";
    case RtfBorder::Dashed: return "\\brdrdash";
    case RtfBorder::Hairline: return "\\brdrhair";
    case RtfBorder::Triple: return "\\brdrtriple";
    default: return "\\brdrs";
    }
}

const char *shadingWord(int pattern)
{
    // The pattern number indexes this table directly. Slot 0 is nullptr, so pattern 0 writes no
    // pattern word, and numbers outside 1..12 also give nullptr.
    static const char *words[] = {nullptr, "\\bghoriz", "\\bgvert", "\\bgfdiag", "\\bgbdiag",
                                  "\\bgcross", "\\bgdcross", "\\bgdkhoriz", "\\bgdkvert",
                                  "\\bgdkfdiag", "\\bgdkbdiag", "\\bgdkcross", "\\bgdkdcross"};
    return pattern > 0 && pattern < int(std::size(words)) ? words[pattern] : nullptr;
}

// Maps a stored tab leader to its word; a leader not listed gives nullptr and the tab is written
// without one.
const char *leaderWord(int leader)
{
    switch (leader) {
    case RtfTab::Dots: return "\\tldot";
    case RtfTab::MiddleDots: return "\\tlmdot";
    case RtfTab::Hyphens: return "\\tlhyph";
    case RtfTab::Underline: return "\\tlul";
    case RtfTab::ThickLine: return "\\tlth";
    case RtfTab::EqualSigns: return "\\tleq";
    default: return nullptr;
    }
}

// Twenty twips per point, rounded: 12.5 pt gives 250. Anything under 0.025 pt rounds to 0, which
// several callers treat as "omit the word".
int twips(qreal points) { return qRound(points * 20.0); }

// A bullet text kept in the list format wins over the glyph chosen from the Qt style.
QString bulletFor(const QTextListFormat &f)
{
    const QString stored = f.stringProperty(RtfProperty::ListBulletText);
    if (!stored.isEmpty())
        return stored;
    switch (f.style()) {
    case QTextListFormat::ListCircle: return QStringLiteral("\u25E6");
    case QTextListFormat::ListSquare: return QStringLiteral("\u25AA");
    default: return QStringLiteral("\u2022");
    }
}

// Greedy subtraction, largest value first. Trace 1994: m leaves 994, cm leaves 94, xc leaves 4, iv
// leaves 0, giving "mcmxciv". Zero or a negative number gives an empty string.
QString romanNumber(int n)
{
    static const struct { int value; const char *digits; } table[] = {
        {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"},
        {50, "l"}, {40, "xl"}, {10, "x"}, {9, "ix"}, {5, "v"}, {4, "iv"}, {1, "i"}};
    QString out;
    for (const auto &t : table)
        while (n >= t.value) {
            out += QLatin1String(t.digits);
            n -= t.value;
        }
    return out;
}

// Bijective base 26: decrementing before each digit makes 26 give "z" and 27 give "aa". Trace 28:
// n becomes 27, 27 % 26 = 1 gives 'b', and n = 1; then n becomes 0, giving 'a'; the result is
// "ab". Zero or less gives an empty string.
QString letterNumber(int n)
{
    QString out;
    while (n > 0) {
        --n;
        out.prepend(QChar(u'a' + n % 26));
        n /= 26;
    }
    return out;
}

// The label of a list item, counting from the list's own first number.
QString listLabel(const QTextList *list, const QTextBlock &block)
{
    const QTextListFormat f = list->format();
    const int start = f.hasProperty(RtfProperty::ListStart) ? f.intProperty(RtfProperty::ListStart) : 1;
    // itemNumber counts from 0, so the first item shows the start number. With start 5, the third
    // item is 7, written "vii" in lower roman. The bound keeps roman numbers within what the table
    // spells and keeps alpha labels non-empty.
    const int n = qBound(1, start + list->itemNumber(block), 3999);
    QString number;
    switch (f.style()) {
    case QTextListFormat::ListLowerAlpha: number = letterNumber(n); break;
    case QTextListFormat::ListUpperAlpha: number = letterNumber(n).toUpper(); break;
    case QTextListFormat::ListLowerRoman: number = romanNumber(n); break;
    case QTextListFormat::ListUpperRoman: number = romanNumber(n).toUpper(); break;
    default: number = QString::number(n); break;
    }
    return f.numberPrefix() + number + f.numberSuffix();
}

bool isBulletStyle(QTextListFormat::Style s)
{
    return s == QTextListFormat::ListDisc || s == QTextListFormat::ListCircle
        || s == QTextListFormat::ListSquare;
}

// Gives the \levelnfc number written into the list table for a Qt list style. Every style not
// listed, the bullet styles included, gets 23.
int nfcFor(QTextListFormat::Style s)
{
    switch (s) {
    case QTextListFormat::ListUpperRoman: return 1;
    case QTextListFormat::ListLowerRoman: return 2;
    case QTextListFormat::ListUpperAlpha: return 3;
    case QTextListFormat::ListLowerAlpha: return 4;
    case QTextListFormat::ListDecimal: return 0;
    default: return 23;
    }
}

// Writes one document in a single run() call. Index tables (fonts, colours, styles, authors,
// lists) grow while the body is written, and run() turns them into the header afterwards. space_
// records that the last thing appended was a control word, so the next literal text needs a
// delimiting space.
class Writer {
public:
    // Keeps a reference only; the document must outlive the Writer.
    explicit Writer(const QTextDocument &doc) : doc_(doc) {}
    QByteArray run();

private:
    void frameContent(QTextFrame::iterator it, QList<QTextBlock> &blocks);
    void table(QTextTable *t, int depth = 1);
    QByteArray rowDefinition(QTextTable *t, int r, const QList<int> &right);
    void cellContent(const QTextTableCell &cell, int depth);  // an invalid cell writes an empty one
    void block(const QTextBlock &b, bool inTable, const char *terminator, int depth = 1);
    void frameBody(QTextFrame *root, bool skipNotes);
    void parts(int section);
    void collectNotes();
    void note(int id);
    bool isNoteBlock(const QTextBlock &b) const;
    int textList(const QTextBlockFormat &f);
    QByteArray listTableEntry(const QVariantList &levels, int id);
    void paragraphProperties(const QTextBlockFormat &f);
    void charProperties(const QTextCharFormat &f);
    QByteArrayList charWords(const QTextCharFormat &f);
    const QByteArrayList &charWords(int formatIndex, const QTextCharFormat &f);
    void run(const QTextFragment &frag, const QByteArrayList &words, const QByteArrayList &base);
    void picture(const QTextImageFormat &f);
    void text(QStringView s);
    // Control words are appended bare. The pending delimiter is written lazily by text(), so a
    // following control word needs no space.
    void word(const char *w) { out_ += w; space_ = true; }
    // The parameter follows the word with no separator, e.g. word("\\fs", 24) appends "\fs24".
    void word(const char *w, int value)
    {
        out_ += w;
        out_ += QByteArray::number(value);
        space_ = true;
    }
    void rawText(QStringView s, QByteArray &to);
    int font(const QString &family, int charset);
    int color(const QColor &c);
    int style(const QString &name);
    int author(const QString &name);
    int list(QTextList *l);
    void closeLink();
    int textWidthTwips() const;
    int defaultHalfPoints() const;

    // Holds the body while it is being written; run() moves it out before building the header in a
    // separate buffer.
    const QTextDocument &doc_;
    QByteArray out_;
    bool space_ = false;
    // fonts_ and fontCharsets_ are parallel lists; a family's index is its \f number.
    QStringList fonts_;
    QList<int> fontCharsets_;
    // Entry i is colour table index i + 1; index 0 is the empty auto entry that run() writes
    // first.
    QList<QColor> colors_;
    // Entry i is style i + 1; "Normal" is never stored and is always \s0.
    QStringList styles_;
    // Entry i is revision author i + 1; entry 0 in the revision table is "Unknown".
    QStringList authors_;
    // Entry i is both the \ls and the \listid number i + 1.
    QList<QTextList *> lists_;
    // The href of the hyperlink field currently open in out_, or empty when none is open.
    QString openLink_;
    // Cached control words per format-table index of the document being written; parts() swaps it
    // aside for each header or footer document.
    QHash<int, QByteArrayList> wordsByFormat_;
    RtfDocumentParts parts_;
    // Filled once by collectNotes before the body is written; a run is treated as a note mark only
    // if its id is found here.
    QHash<int, QList<QTextBlock>> notes_;  // note id -> its paragraphs in the notes area
    QHash<int, int> noteKinds_;
    bool anyEndnote_ = false;
    // The body's current section number, passed to parts() at each section break.
    int section_ = 0;
    QList<int> textListKeys_;        // \ls of lists labelled as text, in order of use
    // Parallel to textListKeys_: the stored level descriptions of each text-labelled list, taken
    // from the first paragraph seen with that key.
    QList<QVariantList> textListLevels_;
};

// Text-labelled lists are numbered from 1001 upward, so they stay apart from the numbers list()
// hands out from 1 upward.
constexpr int kTextListBase = 1000;  // \ls numbers of lists labelled as text

// Returns an existing family's index or appends it. The charset is recorded only on first sight;
// later calls with another charset reuse the first one.
int Writer::font(const QString &family, int charset)
{
    qsizetype i = fonts_.indexOf(family);
    if (i < 0) {
        fonts_.append(family);
        fontCharsets_.append(charset);
        i = fonts_.size() - 1;
    }
    return int(i);
}

// Colours are matched by opaque RGB, so two colours differing only in alpha share one entry. The
// +1 skips the auto entry at index 0.
int Writer::color(const QColor &c)
{
    const QColor rgb = c.toRgb();
    for (qsizetype i = 0; i < colors_.size(); ++i)
        if (colors_.at(i).rgb() == rgb.rgb())
            return int(i) + 1;
    colors_.append(rgb);
    return int(colors_.size());
}

// "Normal" maps to 0 without being registered; other names get 1-based indices in order of first
// use.
int Writer::style(const QString &name)
{
    if (name == QLatin1String("Normal"))
        return 0;
    qsizetype i = styles_.indexOf(name);
    if (i < 0) {
        styles_.append(name);
        i = styles_.size() - 1;
    }
    return int(i) + 1;
}

// The same first-use, 1-based numbering as style(), matching the revision table that run() writes
// after "Unknown".
int Writer::author(const QString &name)
{
    qsizetype i = authors_.indexOf(name);
    if (i < 0) {
        authors_.append(name);
        i = authors_.size() - 1;
    }
    return int(i) + 1;
}

// Lists are keyed by their QTextList pointer, so each distinct list gets its own \ls number from
// 1.
int Writer::list(QTextList *l)
{
    qsizetype i = lists_.indexOf(l);
    if (i < 0) {
        lists_.append(l);
        i = lists_.size() - 1;
    }
    return int(i) + 1;
}

// Returns the default size in half-points, which is what \fs takes: 10.5 pt gives 21, and very
// small sizes are raised to 2.
int Writer::defaultHalfPoints() const
{
    // A default font sized in pixels has no point size; 12 points stands in.
    const qreal pt = doc_.defaultFont().pointSizeF();
    return pt > 0 ? qMax(2, qRound(pt * 2)) : 24;
}

// The width between the margins in twips, never less than 1440. Table columns without a fixed
// width share it.
int Writer::textWidthTwips() const
{
    const RtfPageSetup p = RtfPageSetup::of(doc_);
    return qMax(1440, p.paperWidth - p.marginLeft - p.marginRight);
}

// Escapes text into RTF while appending to any buffer, so it also serves the header tables.
// Printable ASCII is copied as is, with backslash and both braces escaped.
void Writer::rawText(QStringView s, QByteArray &to)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c >= 0x20 && c < 0x7F) {
            if (c == '\\' || c == '{' || c == '}')
                to += '\\';
            to += char(c);
            continue;
        }
        // Control characters, DEL and U+FFFC (the object replacement character, standing for
        // images) produce nothing.
        if (c < 0x20 || c == 0x7F || c == 0xFFFC)
            continue;
        to += "\\u";
        to += QByteArray::number(int(qint16(c)));
        const int b = RtfWindows1252::byteOf(c);
        if (b >= 0x80) {
            static const char hex[] = "0123456789abcdef";
            to += "\\'";
            to += hex[b >> 4];
            to += hex[b & 15];
        } else {
            to += '?';
        }
    }
}

// Writes document text at the current position. Tab and line separator become control words.
// No-break space, soft hyphen and non-breaking hyphen become control symbols. Everything else goes
// through rawText in stretches.
void Writer::text(QStringView s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        const char *special = nullptr;
        switch (c) {
        case u'\t': special = "\\tab"; break;
        case 0x2028: special = "\\line"; break;
        case 0x00A0: special = "\\~"; break;
        case 0x00AD: special = "\\-"; break;
        case 0x2011: special = "\\_"; break;
        default: break;
        }
        if (special) {
            // Control symbols end themselves, so they are appended without touching space_. \tab
            // and \line are words and go through word() so that a delimiter follows them.
            if (special[1] == '~' || special[1] == '-' || special[1] == '_') {
                out_ += special;
            } else {
                word(special);
            }
            continue;
        }
        // A pending delimiter from the preceding control word is written once, before the literal
        // text.
        if (space_) {
            out_ += ' ';
            space_ = false;
        }
        // Copy the longest stretch without special characters at once.
        qsizetype j = i;
        // The scan stops at the same five characters the switch handles, so each stretch holds no
        // special character.
        while (j < s.size()) {
            const char16_t d = s[j].unicode();
            if (d == u'\t' || d == 0x2028 || d == 0x00A0 || d == 0x00AD || d == 0x2011)
                break;
            ++j;
        }
        rawText(s.mid(i, j - i), out_);
        // The loop's ++i then lands on the character that ended the stretch.
        i = j - 1;
    }
}

// Writes a complete character format, starting from \plain. Each word therefore describes the
// whole format, not a change from the previous run. \fs is always written, falling back to the
// document default, so every format has a size word.
void Writer::charProperties(const QTextCharFormat &f)
{
    word("\\plain");
    const QString family = f.fontFamilies().toStringList().value(0);
    if (!family.isEmpty())
        word("\\f", font(family, f.intProperty(RtfProperty::FontCharset)));
    if (f.hasProperty(QTextFormat::FontPointSize) && f.fontPointSize() > 0)
        word("\\fs", qRound(f.fontPointSize() * 2));
    else
        word("\\fs", defaultHalfPoints());
    // Weights above Medium, from DemiBold up, are written as bold; RTF has no finer weight.
    if (f.fontWeight() > QFont::Medium) word("\\b");
    if (f.fontItalic()) word("\\i");
    if (const char *u = underlineWord(underlineKindOf(f))) word(u);
    if (f.underlineColor().isValid() && f.hasProperty(QTextFormat::TextUnderlineColor))
        word("\\ulc", color(f.underlineColor()));
    // A stored double strike takes the place of the single \strike word.
    if (f.boolProperty(RtfProperty::DoubleStrike)) word("\\striked1");
    else if (f.fontStrikeOut()) word("\\strike");
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript) word("\\super");
    if (f.verticalAlignment() == QTextCharFormat::AlignSubScript) word("\\sub");
    const int shift = f.intProperty(RtfProperty::BaselineShift);
    if (shift > 0) word("\\up", shift);
    if (shift < 0) word("\\dn", -shift);
    // Only an explicitly set, non-empty foreground brush gets a colour, so inherited default text
    // keeps the reader's auto colour.
    if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
        word("\\cf", color(f.foreground().color()));
    // A stored highlight colour wins over the background brush; only one of \highlight and
    // \chcbpat is written.
    const QColor highlight = f.colorProperty(RtfProperty::HighlightColor);
    if (highlight.isValid())
        word("\\highlight", color(highlight));
    else if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
        word("\\chcbpat", color(f.background().color()));
    if (f.fontCapitalization() == QFont::AllUppercase) word("\\caps");
    if (f.fontCapitalization() == QFont::SmallCaps) word("\\scaps");
    if (f.boolProperty(RtfProperty::Hidden)) word("\\v");
    if (f.boolProperty(RtfProperty::Outline)) word("\\outl");
    if (f.boolProperty(RtfProperty::Shadow)) word("\\shad");
    if (f.boolProperty(RtfProperty::Emboss)) word("\\embo");
    if (f.boolProperty(RtfProperty::Imprint)) word("\\impr");
    if (f.boolProperty(RtfProperty::Protected)) word("\\protect");
    if (f.boolProperty(RtfProperty::Disabled)) word("\\disabled");
    const QString who = f.stringProperty(RtfProperty::RevisionAuthor);
    // The one author name serves both insertion and deletion marks; author() registers it for the
    // revision table.
    if (f.boolProperty(RtfProperty::Revised)) {
        word("\\revised");
        if (!who.isEmpty()) word("\\revauth", author(who));
    }
    if (f.boolProperty(RtfProperty::Deleted)) {
        word("\\deleted");
        if (!who.isEmpty()) word("\\revauthdel", author(who));
    }
    if (const int anim = f.intProperty(RtfProperty::Animation)) word("\\animtext", anim);
    // Only absolute spacing converts to twips; percentage spacing has no RTF word here and is
    // dropped.
    if (f.fontLetterSpacingType() == QFont::AbsoluteSpacing && f.fontLetterSpacing() != 0)
        word("\\expndtw", twips(f.fontLetterSpacing()));
    if (const int lang = f.intProperty(RtfProperty::Language)) word("\\lang", lang);
    if (const int kerning = f.intProperty(RtfProperty::Kerning)) word("\\kerning", kerning);
}

// Writes paragraph-level words after \pard, omitting those that equal RTF's defaults: left
// alignment and zero margins or indents.
void Writer::paragraphProperties(const QTextBlockFormat &f)
{
    if (f.hasProperty(RtfProperty::StyleName))
        word("\\s", style(f.stringProperty(RtfProperty::StyleName)));
    const Qt::Alignment a = f.alignment();
    // Centre is tested before justify and justify before right, so a combined alignment is written
    // as the first of these it contains.
    if (a & Qt::AlignHCenter) word("\\qc");
    else if (a & Qt::AlignJustify) word("\\qj");
    else if (a & Qt::AlignRight) word("\\qr");
    // twips() returning 0 skips the word, as RTF's default for these is already 0.
    if (const int v = twips(f.leftMargin())) word("\\li", v);
    if (const int v = twips(f.rightMargin())) word("\\ri", v);
    if (const int v = twips(f.textIndent())) word("\\fi", v);
    if (const int v = twips(f.topMargin())) word("\\sb", v);
    if (const int v = twips(f.bottomMargin())) word("\\sa", v);
    // Line spacing stored in RTF's own units is written back unchanged. Otherwise Qt's line height
    // type is converted.
    if (f.hasProperty(RtfProperty::LineSpacing)) {
        word("\\sl", f.intProperty(RtfProperty::LineSpacing));
        word("\\slmult", f.boolProperty(RtfProperty::LineSpacingMultiple) ? 1 : 0);
    } else if (f.hasProperty(QTextFormat::LineHeightType)) {
        switch (f.lineHeightType()) {
        // The percentage becomes 240ths of a line: 150 gives \sl360\slmult1. 100 is single
        // spacing, the default, and is omitted.
        case QTextBlockFormat::ProportionalHeight:
            if (f.lineHeight() != 100) {
                word("\\sl", qRound(f.lineHeight() * 240 / 100));
                word("\\slmult", 1);
            }
            break;
        case QTextBlockFormat::FixedHeight:
            // A negative \sl means an exact height, so a fixed 14 pt height gives \sl-280.
            word("\\sl", -twips(f.lineHeight()));
            word("\\slmult", 0);
            break;
        case QTextBlockFormat::MinimumHeight:
            word("\\sl", twips(f.lineHeight()));
            word("\\slmult", 0);
            break;
        default:
            break;
        }
    }
    // Leaders are kept in a list parallel to the tab positions. A missing entry reads as 0 and is
    // passed to leaderWord like any other. The leader and alignment words precede the \tx word
    // they belong to.
    const QList<QTextOption::Tab> tabs = f.tabPositions();
    const QList<int> leaders = f.property(RtfProperty::TabLeaders).value<QList<int>>();
    for (qsizetype i = 0; i < tabs.size(); ++i) {
        const QTextOption::Tab &t = tabs.at(i);
        if (const char *w = leaderWord(leaders.value(i)))
            word(w);
        if (t.type == QTextOption::RightTab) word("\\tqr");
        else if (t.type == QTextOption::CenterTab) word("\\tqc");
        else if (t.type == QTextOption::DelimiterTab) word("\\tqdec");
        word("\\tx", twips(t.position));
    }
    if (f.layoutDirection() == Qt::RightToLeft) word("\\rtlpar");
    if (f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) word("\\pagebb");
    if (f.nonBreakableLines()) word("\\keep");
    if (f.boolProperty(RtfProperty::KeepWithNext)) word("\\keepn");
    // The sides are written in a fixed order. Each side word is followed by its own style, width,
    // spacing and colour, since those words describe the side just named.
    if (const int sides = f.intProperty(RtfProperty::BorderSides)) {
        static const struct { int side; const char *word; } order[] = {
            {RtfBorder::Top, "\\brdrt"}, {RtfBorder::Left, "\\brdrl"},
            {RtfBorder::Bottom, "\\brdrb"}, {RtfBorder::Right, "\\brdrr"}};
        const QColor bc = f.colorProperty(RtfProperty::BorderColor);
        for (const auto &o : order) {
            if (!(sides & o.side))
                continue;
            word(o.word);
            word(borderStyleWord(f.intProperty(RtfProperty::BorderStyle)));
            word("\\brdrw", f.intProperty(RtfProperty::BorderWidth));
            if (const int sp = f.intProperty(RtfProperty::BorderSpace)) word("\\brsp", sp);
            if (bc.isValid()) word("\\brdrcf", color(bc));
        }
    }
    if (const int sh = f.intProperty(RtfProperty::ShadingPercent)) word("\\shading", sh);
    if (const char *w = shadingWord(f.intProperty(RtfProperty::ShadingPattern))) word(w);
    if (QColor c = f.colorProperty(RtfProperty::ShadingForeground); c.isValid())
        word("\\cfpat", color(c));
    // A stored shading background wins; otherwise an explicit background brush gives the paragraph
    // its \cbpat colour.
    QColor back = f.colorProperty(RtfProperty::ShadingBackground);
    if (!back.isValid() && f.hasProperty(QTextFormat::BackgroundBrush)
        && f.background().style() != Qt::NoBrush)
        back = f.background().color();
    if (back.isValid()) word("\\cbpat", color(back));
    // Qt heading levels count from 1 and RTF outline levels from 0: heading 2 gives
    // \outlinelevel1.
    if (f.headingLevel() > 0) word("\\outlinelevel", f.headingLevel() - 1);
}

// Writes one \pict group. Stored object groups are written unchanged. Stored picture bytes are
// used next, then the document's image resource re-encoded as PNG. If none of these exists,
// nothing is written.
void Writer::picture(const QTextImageFormat &f)
{
    // An embedded object goes back whole, with the picture it shows.
    const QByteArray object = f.property(RtfProperty::PictureObject).toByteArray();
    if (!object.isEmpty()) {
        out_ += object;
        space_ = false;
        return;
    }
    int kind = f.intProperty(RtfProperty::PictureKind);
    QByteArray data = f.property(RtfProperty::PictureData).toByteArray();
    QSize pixels;
    // Without both stored bytes and a stored kind, the image resource is used. Its pixel size is
    // known directly.
    if (data.isEmpty() || !kind) {
        const QVariant res = doc_.resource(QTextDocument::ImageResource, QUrl(f.name()));
        QImage image = res.value<QImage>();
        if (image.isNull())
            return;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        kind = RtfPicture::Png;
        pixels = image.size();
    } else if (kind == RtfPicture::Png || kind == RtfPicture::Jpeg) {
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        pixels = QImageReader(&buffer).size();
    }
    // A width or height set on the image format is taken as pixels at 15 twips each (1440 per inch
    // at 96 per inch): 200 gives 3000. Otherwise the stored goal size is used, and failing that,
    // the picture's pixel size.
    int goalW = f.width() > 0 ? qRound(f.width() * 15) : f.intProperty(RtfProperty::PictureGoalWidth);
    int goalH = f.height() > 0 ? qRound(f.height() * 15) : f.intProperty(RtfProperty::PictureGoalHeight);
    if (goalW <= 0 && pixels.isValid()) goalW = pixels.width() * 15;
    if (goalH <= 0 && pixels.isValid()) goalH = pixels.height() * 15;
    out_ += "{\\pict";
    switch (kind) {
    case RtfPicture::Png: out_ += "\\pngblip"; break;
    case RtfPicture::Jpeg: out_ += "\\jpegblip"; break;
    case RtfPicture::Emf: out_ += "\\emfblip"; break;
    case RtfPicture::Wmf:
        out_ += "\\wmetafile";
        // The metafile mapping mode stored with the picture is written back; without one, 8 is
        // written.
        out_ += QByteArray::number(f.hasProperty(RtfProperty::PictureMetafileMode)
                                       ? f.intProperty(RtfProperty::PictureMetafileMode)
                                       : 8);
        break;
    default: break;
    }
    if (pixels.isValid()) {
        out_ += "\\picw" + QByteArray::number(pixels.width());
        out_ += "\\pich" + QByteArray::number(pixels.height());
    } else {
        // Without a pixel size, \picw and \pich are given in hundredths of a millimetre from the
        // goal twips: 3000 twips gives 3000 * 2540 / 1440 = 5291. The 64-bit product cannot
        // overflow for any int goal.
        out_ += "\\picw" + QByteArray::number(qint64(goalW) * 2540 / 1440);
        out_ += "\\pich" + QByteArray::number(qint64(goalH) * 2540 / 1440);
    }
    out_ += "\\picwgoal" + QByteArray::number(goalW);
    out_ += "\\pichgoal" + QByteArray::number(goalH);
    out_ += '\n';
    // The bytes are written as lower-case hex in lines of 128 characters.
    const QByteArray hex = data.toHex();
    for (qsizetype i = 0; i < hex.size(); i += 128) {
        out_ += hex.mid(i, 128);
        out_ += '\n';
    }
    out_ += '}';
    space_ = false;
}

// A link is opened as a field and its result group, "{\field{\*\fldinst{...}}{\fldrslt", so
// closing it takes exactly two braces.
void Writer::closeLink()
{
    if (openLink_.isEmpty())
        return;
    out_ += "}}";
    space_ = false;
    openLink_.clear();
}

// Writes one paragraph: \pard and its properties, any list label, the paragraph mark's character
// words, each run, then the terminator. The terminator is \par, \cell or \nestcell, or empty for a
// note's last paragraph. A page or section break after the paragraph changes only a \par outside
// tables.
void Writer::block(const QTextBlock &b, bool inTable, const char *terminator, int depth)
{
    // \pard resets every paragraph property, so each paragraph is written in full and never
    // inherits from the one before.
    out_ += "\\pard";
    space_ = true;
    if (inTable) {
        word("\\intbl");
        if (depth > 1)
            word("\\itap", depth);
    }
    const QTextBlockFormat bf = b.blockFormat();
    paragraphProperties(bf);
    // A list read from a file keeps its definition, unless the editor has
    // since made the paragraph part of another list.
    QTextList *own = b.textList();
    // The paragraph keeps its list-table definition only while any Qt list holding it has the same
    // override index. A paragraph the editor has moved into a different list falls through to that
    // list's definition instead.
    const bool fileList = bf.hasProperty(RtfProperty::ListOverrideIndex)
        && (!own || own->format().intProperty(RtfProperty::ListOverrideIndex)
                        == bf.intProperty(RtfProperty::ListOverrideIndex));
    if (fileList) {
        // A label built from the list table stands as text at the start.
        QString label;
        // The label fragments are gathered in document order and their trailing tab dropped,
        // because \tab is written after the label anyway.
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().boolProperty(RtfProperty::ListLabelText))
                label += it.fragment().text();
        if (label.endsWith(u'\t'))
            label.chop(1);
        // While the paragraph is still in a Qt list, the label is recomputed from it, so
        // renumbering done in the editor shows in the fallback text.
        if (own)
            label = isBulletStyle(own->format().style()) ? bulletFor(own->format()) : listLabel(own, b);
        word("\\ls", textList(bf));
        // RTF lists have nine levels, 0 to 8; stored levels outside that range are pulled to the
        // nearest end.
        word("\\ilvl", qBound(0, bf.intProperty(RtfProperty::ListLevelIndex), 8));
        out_ += "{\\listtext\\pard\\plain ";
        space_ = false;
        text(label);
        word("\\tab");
        out_ += '}';
        space_ = false;
    } else if (QTextList *l = b.textList()) {
        // Qt's list indent counts from 1, so an indent of 1 is level 0; deeper indents stop at
        // level 8.
        const int level = qBound(0, l->format().indent() - 1, 8);
        word("\\ls", list(l));
        word("\\ilvl", level);
        out_ += "{\\listtext\\pard\\plain ";
        space_ = false;
        // Readers without list support show this text in place of the number.
        text(isBulletStyle(l->format().style()) ? bulletFor(l->format()) : listLabel(l, b));
        word("\\tab");
        out_ += '}';
        space_ = false;
    }
    // The paragraph mark's format is the base; runs that differ from it are
    // groups holding only their differences where that is possible.
    const QByteArrayList base = charWords(b.charFormatIndex(), b.charFormat());
    out_ += "\\plain";
    for (const QByteArray &w : base)
        out_ += '\\' + w;
    space_ = true;
    for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment frag = it.fragment();
        if (!frag.isValid())
            continue;
        const QTextCharFormat cf = frag.charFormat();
        // Label fragments were already written inside \listtext; writing them again would
        // duplicate the number in the text.
        if (cf.boolProperty(RtfProperty::ListLabelText))
            continue;
        // Each change of href closes any open link. A new field is opened only for a non-empty
        // href, so adjacent runs with the same link share one field.
        const QString href = cf.isAnchor() ? cf.anchorHref() : QString();
        if (href != openLink_) {
            closeLink();
            if (!href.isEmpty()) {
                out_ += "{\\field{\\*\\fldinst{HYPERLINK ";
                QString target = href;
                // A leading '#' names a place in this document: it is written with the \l switch
                // and without the '#'. The C++ literal yields "\\l", which the RTF reader turns
                // back into "\l".
                if (target.startsWith(u'#')) {
                    out_ += "\\\\l ";
                    target = target.mid(1);
                }
                // A quote inside the target would end the quoted argument early, so it is
                // percent-encoded.
                target.replace(u'"', QLatin1String("%22"));
                out_ += '"';
                rawText(target, out_);
                out_ += "\"}}{\\fldrslt";
                openLink_ = href;
                space_ = true;
            }
        }
        run(frag, charWords(frag.charFormatIndex(), cf), base);
    }
    closeLink();
    // Only a \par outside tables becomes \page. Cell ends and a note's empty final terminator keep
    // their value.
    if (!inTable && (bf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysAfter)
        && qstrcmp(terminator, "\\par") == 0)
        terminator = "\\page";
    // Because the test needs "\par", a paragraph asking for both a page break and a section break
    // after it ends with \page, and no section break is written.
    const bool sectionEnds = !inTable && bf.boolProperty(RtfProperty::SectionBreakAfter)
                             && qstrcmp(terminator, "\\par") == 0;
    if (sectionEnds)
        terminator = "\\sect";
    out_ += terminator;
    out_ += '\n';
    space_ = false;
    // The next section starts with default section properties, then writes its own headers and
    // footers.
    if (sectionEnds) {
        out_ += "\\sectd";
        space_ = true;
        parts(++section_);
    }
}

// Gets a format's control words by running charProperties into a scratch buffer and restoring out_
// and space_. Any fonts, colours or authors the format uses are still registered.
// "\plain\f0\fs24\b" becomes {"f0", "fs24", "b"}, with the backslashes and \plain removed.
QByteArrayList Writer::charWords(const QTextCharFormat &f)
{
    QByteArray saved = std::exchange(out_, QByteArray());
    const bool savedSpace = space_;
    charProperties(f);
    const QByteArray written = std::exchange(out_, std::move(saved));
    space_ = savedSpace;
    QByteArrayList words = written.split('\\');
    words.removeAll(QByteArray());
    words.removeAll(QByteArray("plain"));
    return words;
}

// The returned reference points into wordsByFormat_ and stays valid only until another format is
// added to it.
const QByteArrayList &Writer::charWords(int formatIndex, const QTextCharFormat &f)
{
    // Formats are shared through the document's format table, so their words
    // are worked out once per table entry.
    auto it = wordsByFormat_.find(formatIndex);
    if (it == wordsByFormat_.end())
        it = wordsByFormat_.insert(formatIndex, charWords(f));
    return *it;
}

namespace {
// Strips a word's numeric parameter, so "fs24" and "fs20" compare as the same word "fs", and
// "dn-3" as "dn".
QByteArrayView wordName(const QByteArray &w)
{
    qsizetype n = w.size();
    while (n > 0 && (std::isdigit(uchar(w.at(n - 1))) || w.at(n - 1) == '-'))
        --n;
    return QByteArrayView(w.constData(), n);
}
}

// Writes one fragment. Runs whose words equal the paragraph base are written bare. Others go in a
// group holding either only the differing words or, when that cannot express the change, \plain
// and all of the run's words.
void Writer::run(const QTextFragment &frag, const QByteArrayList &words, const QByteArrayList &base)
{
    const QTextCharFormat format = frag.charFormat();
    // Stored raw RTF is written unchanged before the run, outside any group the run opens.
    const QByteArray raw = format.property(RtfProperty::RawRtfBefore).toByteArray();
    if (!raw.isEmpty()) {
        out_ += raw;
        space_ = false;
    }
    const bool noteMark = format.hasProperty(RtfProperty::NoteReference)
                          && notes_.contains(format.intProperty(RtfProperty::NoteReference));
    const bool noteLabel = format.boolProperty(RtfProperty::NoteLabel);
    // Note marks and note labels always get a group, because \chftn must carry the run's own
    // formatting.
    const bool grouped = words != base || noteMark || noteLabel;
    if (grouped) {
        // Differences suffice when every word of the base is overridden or kept.
        bool covers = true;
        for (const QByteArray &b : base) {
            bool found = false;
            for (const QByteArray &w : words)
                if (wordName(w) == wordName(b)) {
                    found = true;
                    break;
                }
            if (!found) {
                covers = false;
                break;
            }
        }
        out_ += '{';
        if (!covers)
            out_ += "\\plain";
        for (const QByteArray &w : words)
            if (!covers || !base.contains(w))
                out_ += '\\' + w;
        space_ = true;
    }
    const QTextCharFormat cf = frag.charFormat();
    // Both the mark in the body and the label inside the note become \chftn, so the reader numbers
    // notes itself.
    if (noteMark || noteLabel) {
        // Word numbers notes itself: the mark is its automatic number.
        word("\\chftn");
    } else if (cf.isImageFormat()) {
        const QTextImageFormat imf = cf.toImageFormat();
        // Each character of an image fragment is one object replacement character, so the picture
        // is written once per character.
        for (int i = 0; i < frag.length(); ++i)
            picture(imf);
    } else {
        text(frag.text());
    }
    if (grouped) {
        out_ += '}';
        space_ = false;
    }
    // The note's text follows its mark outside the mark's group, so it does not take the mark's
    // formatting.
    if (noteMark)
        note(cf.intProperty(RtfProperty::NoteReference));
}

// Note paragraphs and the notes separator are written at their marks or left out, never as body
// paragraphs.
bool Writer::isNoteBlock(const QTextBlock &b) const
{
    const QTextBlockFormat f = b.blockFormat();
    return f.hasProperty(RtfProperty::NoteId) || f.boolProperty(RtfProperty::NotesSeparator);
}

// Scans every block once, before the body is written. A note's paragraphs are kept in document
// order. A single endnote makes run() write the endnote placement words.
void Writer::collectNotes()
{
    for (QTextBlock b = doc_.begin(); b.isValid(); b = b.next()) {
        const QTextBlockFormat f = b.blockFormat();
        if (!f.hasProperty(RtfProperty::NoteId))
            continue;
        const int id = f.intProperty(RtfProperty::NoteId);
        notes_[id].append(b);
        noteKinds_[id] = f.intProperty(RtfProperty::NoteKind);
        anyEndnote_ = anyEndnote_ || f.intProperty(RtfProperty::NoteKind) == RtfNote::Endnote;
    }
}

// Writes the note with the given id as a \footnote group; \ftnalt marks an endnote.
void Writer::note(int id)
{
    const QList<QTextBlock> blocks = notes_.value(id);
    out_ += "{\\footnote";
    if (noteKinds_.value(id) == RtfNote::Endnote)
        out_ += "\\ftnalt";
    space_ = true;
    // A note starts with no link open. The outer link's state is put back afterwards, so the run
    // after the note still sees its field as open.
    const QString savedLink = std::exchange(openLink_, QString());
    for (qsizetype i = 0; i < blocks.size(); ++i)
        block(blocks.at(i), false, i + 1 == blocks.size() ? "" : "\\par", 0);
    openLink_ = savedLink;
    out_ += '}';
    space_ = false;
}

// Gives a \ls number to a list that came from the file, keyed by its stored override index. Equal
// keys share one number, so paragraphs of the same list keep sharing it. Numbers run 1001, 1002 in
// order of first use.
int Writer::textList(const QTextBlockFormat &f)
{
    const int ls = f.intProperty(RtfProperty::ListOverrideIndex);
    qsizetype i = textListKeys_.indexOf(ls);
    if (i < 0) {
        textListKeys_.append(ls);
        textListLevels_.append(f.property(RtfProperty::ListLevels).toList());
        i = textListKeys_.size() - 1;
    }
    return kTextListBase + int(i) + 1;
}

// Writes one list-table entry from stored levels, always nine, whether or not the stored list has
// that many.
QByteArray Writer::listTableEntry(const QVariantList &levels, int id)
{
    QByteArray h = "\n{\\list\\listtemplateid" + QByteArray::number(id);
    for (int level = 0; level < 9; ++level) {
        // Each stored level is a list of {number format, start, level text, legal flag, no-restart
        // flag}. A missing level gives format 0 and start 1.
        const QVariantList lv = levels.value(level).toList();
        const int nfc = lv.value(0).toInt();
        const QString text = lv.value(2).toString();
        h += "{\\listlevel\\levelnfc" + QByteArray::number(nfc) + "\\levelnfcn"
           + QByteArray::number(nfc) + "\\leveljc0\\levelfollow0\\levelstartat"
           + QByteArray::number(lv.isEmpty() ? 1 : lv.value(1).toInt());
        if (lv.value(3).toBool())
            h += "\\levellegal1";
        if (lv.value(4).toBool())
            h += "\\levelnorestart1";
        char hex[8];
        // The length byte counts UTF-16 units of the level text, capped at 255 like the loop that
        // writes it.
        std::snprintf(hex, sizeof hex, "\\'%02x", int(qMin<qsizetype>(text.size(), 255)));
        h += "{\\leveltext";
        h += hex;
        QByteArray numbers;
        for (qsizetype i = 0; i < text.size() && i < 255; ++i) {
            const char16_t u = text.at(i).unicode();
            // A character below 9 is a placeholder for that level's number. It is written as a
            // byte and its 1-based position goes into \levelnumbers: the text "\x00." gives
            // \'02\'00. and \levelnumbers\'01.
            if (u < 9) {
                std::snprintf(hex, sizeof hex, "\\'%02x", int(u));
                h += hex;
                std::snprintf(hex, sizeof hex, "\\'%02x", int(i) + 1);
                numbers += hex;
            } else {
                rawText(text.mid(i, 1), h);
            }
        }
        h += ";}{\\levelnumbers" + numbers + ";}";
        // Each level hangs its number by 360 twips and indents 720 more than the level above:
        // level 0 at 720, level 8 at 6480.
        h += "\\fi-360\\li" + QByteArray::number(720 * (level + 1)) + "}";
    }
    h += "\\listid" + QByteArray::number(id) + '}';
    return h;
}

// Writes a frame's direct children in order. Tables keep their structure; other frames are
// flattened into their paragraphs.
void Writer::frameBody(QTextFrame *root, bool skipNotes)
{
    for (QTextFrame::iterator it = root->begin(); !it.atEnd(); ++it) {
        if (QTextFrame *f = it.currentFrame()) {
            // A frame is judged a note by its first block, so a whole frame of notes is skipped
            // together.
            if (skipNotes && isNoteBlock(f->firstCursorPosition().block()))
                continue;
            if (QTextTable *t = qobject_cast<QTextTable *>(f)) {
                table(t);
            } else {
                QList<QTextBlock> blocks;
                frameContent(f->begin(), blocks);
                for (const QTextBlock &b : std::as_const(blocks))
                    block(b, false, "\\par");
            }
        } else if (it.currentBlock().isValid()) {
            if (skipNotes && isNoteBlock(it.currentBlock()))
                continue;
            block(it.currentBlock(), false, "\\par");
        }
    }
}

// Writes the headers and footers that belong to a section. Each is built into a temporary document
// from its stored fragment and written as a group named by its kind.
void Writer::parts(int section)
{
    for (const RtfDocumentParts::Part &p : std::as_const(parts_.parts)) {
        if (p.section != section)
            continue;
        QTextDocument part;
        QTextCursor(&part).insertFragment(p.content);
        out_ += "{\\";
        out_ += RtfDocumentParts::controlWord(p.kind);
        space_ = true;
        // Format indices belong to a document: the part's own are not the body's.
        const int savedSection = std::exchange(section_, -1000000);
        QHash<int, QByteArrayList> savedWords = std::exchange(wordsByFormat_, {});
        frameBody(part.rootFrame(), false);
        wordsByFormat_ = std::move(savedWords);
        section_ = savedSection;
        out_ += "}\n";
        space_ = false;
    }
}

// Flattens a frame into its paragraphs, appended to blocks in document order, descending through
// nested frames and table cells.
void Writer::frameContent(QTextFrame::iterator it, QList<QTextBlock> &blocks)
{
    for (; !it.atEnd(); ++it) {
        if (QTextFrame *f = it.currentFrame()) {
            // Nested tables and frames inside a cell are written as its paragraphs.
            if (QTextTable *t = qobject_cast<QTextTable *>(f)) {
                for (int r = 0; r < t->rows(); ++r)
                    for (int c = 0; c < t->columns(); ++c) {
                        const QTextTableCell cell = t->cellAt(r, c);
                        // cellAt returns the spanning cell for every position it covers, so only
                        // the position matching the cell's own row and column reads its content. A
                        // merged cell is thus read once.
                        if (cell.row() == r && cell.column() == c)
                            frameContent(cell.begin(), blocks);
                    }
            } else {
                frameContent(f->begin(), blocks);
            }
        } else if (it.currentBlock().isValid()) {
            blocks.append(it.currentBlock());
        }
    }
}

// Works out each column's right edge once, then writes every row. At depth 1 the row definition
// comes first and \row ends the row. Deeper tables use the nested form.
void Writer::table(QTextTable *t, int depth)
{
    const QTextTableFormat tf = t->format();
    const QList<QTextLength> constraints = tf.columnWidthConstraints();
    const int cols = t->columns();
    const int width = textWidthTwips();
    QList<int> right;
    // Edges start at the stored row indent. A fixed width is converted from points and a
    // percentage is taken of the text width; other widths get an equal share. Each width is at
    // least 1 twip, so the edges strictly increase. With 9360 twips, three plain columns and
    // indent 0, the edges are 3120, 6240 and 9360.
    int x = tf.intProperty(RtfProperty::RowLeft);
    for (int c = 0; c < cols; ++c) {
        int w = width / qMax(1, cols);
        if (c < constraints.size()) {
            const QTextLength &l = constraints.at(c);
            if (l.type() == QTextLength::FixedLength)
                w = twips(l.rawValue());
            else if (l.type() == QTextLength::PercentageLength)
                w = qRound(width * l.rawValue() / 100.0);
        }
        x += qMax(1, w);
        right.append(x);
    }
    for (int r = 0; r < t->rows(); ++r) {
        const QByteArray def = rowDefinition(t, r, right);
        if (depth == 1) {
            out_ += def;
            out_ += '\n';
            space_ = false;
        }
        for (int c = 0; c < cols; ++c) {
            // A place covered by a merged cell holds nothing of its own.
            const QTextTableCell cell = t->cellAt(r, c);
            // An invalid cell writes only its empty cell end, so each row still has one cell end
            // per \cellx.
            cellContent(cell.row() == r && cell.column() == c ? cell : QTextTableCell(), depth);
        }
        // Both forms end with a group brace or a control word, so no delimiter is pending after a
        // row.
        if (depth == 1) {
            out_ += "\\row\n";
        } else {
            // A nested row gives its definition at its end, as Word writes it.
            out_ += "{\\*\\nesttableprops" + def + "\\nestrow}{\\nonesttables\\par}\n";
        }
        space_ = false;
    }
}

// Writes a cell's content and its cell end. An invalid or empty cell still writes one empty
// paragraph ending with the cell mark.
void Writer::cellContent(const QTextTableCell &cell, int depth)
{
    const char *end = depth > 1 ? "\\nestcell" : "\\cell";
    bool wroteAny = false;
    if (cell.isValid()) {
        // Paragraphs and tables of the cell in order; the last paragraph ends the cell.
        QList<QTextFrame::iterator> items;
        // The items are collected first so the loop knows which one is last. The last item ends
        // the cell, not with a plain paragraph end.
        for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it)
            items.append(it);
        for (qsizetype i = 0; i < items.size(); ++i) {
            const QTextFrame::iterator &it = items.at(i);
            const bool last = i + 1 == items.size();
            if (QTextFrame *f = it.currentFrame()) {
                // Tables nest to depth 16. Deeper tables and other frames are flattened into
                // paragraphs of this cell.
                if (QTextTable *inner = qobject_cast<QTextTable *>(f); inner && depth < 16) {
                    table(inner, depth + 1);
                } else {
                    QList<QTextBlock> blocks;
                    frameContent(f->begin(), blocks);
                    for (const QTextBlock &b : std::as_const(blocks))
                        block(b, true, "\\par", depth);
                }
                // A frame's paragraphs end with \par, so when it is last an empty paragraph
                // carries the cell end.
                if (last) {
                    out_ += "\\pard\\intbl";
                    if (depth > 1)
                        out_ += "\\itap" + QByteArray::number(depth);
                    out_ += end;
                    out_ += '\n';
                    space_ = false;
                }
                wroteAny = true;
            } else if (it.currentBlock().isValid()) {
                // A paragraph that is the cell's last item carries the cell end as its terminator.
                block(it.currentBlock(), true, last ? end : "\\par", depth);
                wroteAny = true;
            }
        }
    }
    if (!wroteAny) {
        out_ += "\\pard\\intbl";
        if (depth > 1)
            out_ += "\\itap" + QByteArray::number(depth);
        out_ += end;
        out_ += '\n';
        space_ = false;
    }
}

namespace {
// A border as "\brdrX\brdrwN\brdrcfN" from its kept value {style, width, colour}.
QByteArray borderWords(const QList<int> &v, const std::function<int(const QColor &)> &colorIndex)
{
    // An empty list reads as RtfBorder::None and gives \brdrnone.
    const int style = v.value(0, RtfBorder::None);
    if (style == RtfBorder::None)
        return "\\brdrnone";
    QByteArray out;
    switch (style) {
    case RtfBorder::DotDash: out = "\\brdrdashd"; break;
    case RtfBorder::DotDotDash: out = "\\brdrdashdd"; break;
    default: out = borderStyleWord(style); break;
    }
    out += "\\brdrw" + QByteArray::number(v.value(1));
    // The colour is kept as a packed RGBA value, and 0 means no colour word, leaving the reader's
    // automatic colour.
    const quint32 rgba = quint32(v.value(2));
    if (rgba)
        out += "\\brdrcf" + QByteArray::number(colorIndex(QColor::fromRgba(rgba)));
    return out;
}

// A border drawn by the view (made in the editor) as its nearest RTF words.
QList<int> borderFromView(qreal width, QTextFrameFormat::BorderStyle style, const QBrush &brush)
{
    // Converts the editor's border width, style and brush into the {style, width, colour} list
    // that borderWords reads.
    if (width <= 0 || style == QTextFrameFormat::BorderStyle_None)
        return {RtfBorder::None, 0, 0};
    int s = RtfBorder::Single;
    switch (style) {
    case QTextFrameFormat::BorderStyle_Double: s = RtfBorder::Double; break;
    case QTextFrameFormat::BorderStyle_Dotted: s = RtfBorder::Dotted; break;
    case QTextFrameFormat::BorderStyle_Dashed: s = RtfBorder::Dashed; break;
    case QTextFrameFormat::BorderStyle_DotDash: s = RtfBorder::DotDash; break;
    case QTextFrameFormat::BorderStyle_DotDotDash: s = RtfBorder::DotDotDash; break;
    default: break;
    }
    // A width of 1.5 gives 30 twips as a single line but 10 for a double one, which divides by
    // three. The width is then kept between 1 and 255.
    const int w = s == RtfBorder::Double ? qRound(width * 20 / 3) : qRound(width * 20);
    const QColor c = brush.style() != Qt::NoBrush ? brush.color() : QColor();
    // Black and an empty brush give colour 0, so they are written without \brdrcf.
    return {s, qBound(1, w, 255), c.isValid() && c != Qt::black ? int(c.rgba()) : 0};
}
}

// Builds one row's \trowd definition: row gap and indent, stored row borders and padding, then for
// each column its merge flags, borders, padding, shading and right edge.
QByteArray Writer::rowDefinition(QTextTable *t, int r, const QList<int> &right)
{
    const QTextTableFormat tf = t->format();
    const int cols = t->columns();
    auto colorIndex = [this](const QColor &c) { return color(c); };
    // The gap defaults to 108 twips unless one is stored.
    QByteArray out = "\\trowd\\trgaph"
                   + QByteArray::number(tf.hasProperty(RtfProperty::RowGap)
                                            ? tf.intProperty(RtfProperty::RowGap) : 108)
                   + "\\trleft" + QByteArray::number(tf.intProperty(RtfProperty::RowLeft));
    const QList<int> rowBorders = tf.property(RtfProperty::RowBorders).value<QList<int>>();
    static const char *rowSides[] = {"\\trbrdrt", "\\trbrdrl", "\\trbrdrb", "\\trbrdrr",
                                     "\\trbrdrh", "\\trbrdrv"};
    // Row borders are kept as 18 numbers, three for each side in the order of rowSides. A shorter
    // list writes no row borders.
    for (int side = 0; side < 6 && rowBorders.size() >= 18; ++side) {
        const QList<int> v = rowBorders.mid(side * 3, 3);
        // A style of -2 marks a side not given in the file.
        if (v.value(0) == -2)
            continue;  // not given
        out += rowSides[side];
        out += borderWords(v, colorIndex);
    }
    const QList<int> padd = tf.property(RtfProperty::RowPadding).value<QList<int>>();
    const QList<int> paddUnits = tf.property(RtfProperty::RowPaddingUnits).value<QList<int>>();
    static const char *paddWords[] = {"\\trpaddl", "\\trpaddt", "\\trpaddr", "\\trpaddb"};
    static const char *paddUnitWords[] = {"\\trpaddfl", "\\trpaddft", "\\trpaddfr", "\\trpaddfb"};
    // Negative or missing padding values are skipped, so only values from the file are written.
    for (int i = 0; i < 4; ++i) {
        if (padd.value(i, -1) >= 0) out += paddWords[i] + QByteArray::number(padd.at(i));
        if (paddUnits.value(i, -1) >= 0) out += paddUnitWords[i] + QByteArray::number(paddUnits.at(i));
    }
    const bool fromFile = tf.boolProperty(RtfProperty::BordersFromFile);
    const bool borders = tf.border() > 0;
    static const int borderIds[] = {RtfProperty::CellBorderTop, RtfProperty::CellBorderLeft,
                                    RtfProperty::CellBorderBottom, RtfProperty::CellBorderRight};
    static const char *cellSides[] = {"\\clbrdrt", "\\clbrdrl", "\\clbrdrb", "\\clbrdrr"};
    static const char *padWords[] = {"\\clpadl", "\\clpadt", "\\clpadr", "\\clpadb"};
    static const char *padUnitWords[] = {"\\clpadfl", "\\clpadft", "\\clpadfr", "\\clpadfb"};
    for (int c = 0; c < cols; ++c) {
        const QTextTableCell cell = t->cellAt(r, c);
        // The cell's own position flags the start of a merge; a covered position flags vertical
        // merge when the cell starts above and horizontal merge when it starts to the left. A cell
        // spanning both ways gets both on its covered positions.
        if (cell.row() == r && cell.column() == c) {
            if (cell.columnSpan() > 1) out += "\\clmgf";
            if (cell.rowSpan() > 1) out += "\\clvmgf";
        } else {
            if (cell.row() < r) out += "\\clvmrg";
            if (cell.column() < c) out += "\\clmrg";
        }
        // For a covered position the spanning cell's format is used, so its borders and padding
        // repeat in every column it covers.
        const QTextTableCellFormat cf = cell.format().toTableCellFormat();
        // For each side, a border kept from the file comes first. Next is a border set in the
        // editor, written only if it is not None. The table's own border is the default last.
        for (int side = 0; side < 4; ++side) {
            if (cf.hasProperty(borderIds[side])) {
                // Exactly what the file gave.
                out += cellSides[side];
                out += borderWords(cf.property(borderIds[side]).value<QList<int>>(), colorIndex);
                continue;
            }
            const int widthId[] = {QTextFormat::TableCellTopBorder, QTextFormat::TableCellLeftBorder,
                                   QTextFormat::TableCellBottomBorder, QTextFormat::TableCellRightBorder};
            if (cf.hasProperty(widthId[side])) {
                qreal w = 0;
                QTextFrameFormat::BorderStyle st = QTextFrameFormat::BorderStyle_Solid;
                QBrush brush;
                switch (side) {
                case 0: w = cf.topBorder(); st = cf.topBorderStyle(); brush = cf.topBorderBrush(); break;
                case 1: w = cf.leftBorder(); st = cf.leftBorderStyle(); brush = cf.leftBorderBrush(); break;
                case 2: w = cf.bottomBorder(); st = cf.bottomBorderStyle(); brush = cf.bottomBorderBrush(); break;
                default: w = cf.rightBorder(); st = cf.rightBorderStyle(); brush = cf.rightBorderBrush(); break;
                }
                const QList<int> v = borderFromView(w, st, brush);
                if (v.value(0) != RtfBorder::None) {
                    out += cellSides[side];
                    out += borderWords(v, colorIndex);
                }
                continue;
            }
            // The default single border is written only for tables drawn with a border that did
            // not get their borders from the file.
            if (borders && !fromFile) {
                out += cellSides[side];
                out += "\\brdrs\\brdrw10";
            }
        }
        const QList<int> pad = cf.property(RtfProperty::CellPadding).value<QList<int>>();
        const QList<int> padUnits = cf.property(RtfProperty::CellPaddingUnits).value<QList<int>>();
        for (int i = 0; i < 4; ++i) {
            if (pad.value(i, -1) >= 0) out += padWords[i] + QByteArray::number(pad.at(i));
            if (padUnits.value(i, -1) >= 0) out += padUnitWords[i] + QByteArray::number(padUnits.at(i));
        }
        if (QColor shade = cf.colorProperty(RtfProperty::CellShading); shade.isValid())
            out += "\\clcbpat" + QByteArray::number(color(shade));
        // The right edges are absolute positions, not widths.
        out += "\\cellx" + QByteArray::number(right.at(c));
    }
    return out;
}

// Writes the body first, while the index tables fill up, then the header from those tables, then
// the body after it.
QByteArray Writer::run()
{
    QString defaultFamily = doc_.defaultFont().family();
    if (defaultFamily.isEmpty())
        defaultFamily = QStringLiteral("Times New Roman");
    // Registered before anything else, the default family gets index 0, which \deff0 names as the
    // default font.
    font(defaultFamily, 0);

    // The body first: it decides the tables in the header. The first
    // section's headers and footers come before it.
    parts_ = RtfDocumentParts::of(doc_);
    collectNotes();
    // Reserves twice the character count plus room for markup, to limit regrowth of the body
    // buffer.
    out_.reserve(doc_.characterCount() * 2 + 4096);
    // The first section's headers and footers open the body.
    parts(0);
    frameBody(doc_.rootFrame(), true);
    // The body is moved aside so the header can be built in its own buffer. Writing stops here, so
    // the tables are complete.
    const QByteArray body = std::move(out_);
    out_.clear();

    QByteArray h;
    h += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
    for (qsizetype i = 0; i < fonts_.size(); ++i) {
        // Each font is written with the charset recorded when it was first registered.
        h += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset"
           + QByteArray::number(fontCharsets_.at(i)) + ' ';
        rawText(fonts_.at(i), h);
        h += ";}";
    }
    // The leading ';' is the empty automatic-colour entry at index 0, which is why color() counts
    // from 1.
    h += "}\n{\\colortbl;";
    for (const QColor &c : std::as_const(colors_))
        h += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green())
           + "\\blue" + QByteArray::number(c.blue()) + ';';
    h += "}\n";
    // A stylesheet is written only when some style other than Normal was used; Normal is listed as
    // \s0.
    if (!styles_.isEmpty()) {
        h += "{\\stylesheet{\\s0 Normal;}";
        for (qsizetype i = 0; i < styles_.size(); ++i) {
            h += "{\\s" + QByteArray::number(i + 1) + ' ';
            rawText(styles_.at(i), h);
            h += ";}";
        }
        h += "}\n";
    }
    // "Unknown" takes entry 0 so that the 1-based numbers from author() line up.
    if (!authors_.isEmpty()) {
        h += "{\\*\\revtbl{Unknown;}";
        for (const QString &a : std::as_const(authors_)) {
            h += '{';
            rawText(a, h);
            h += ";}";
        }
        h += "}\n";
    }
    if (!lists_.isEmpty() || !textListKeys_.isEmpty()) {
        h += "{\\*\\listtable";
        for (qsizetype i = 0; i < lists_.size(); ++i) {
            const QTextListFormat lf = lists_.at(i)->format();
            const QByteArray id = QByteArray::number(i + 1);
            h += "\n{\\list\\listtemplateid" + id;
            // A QTextList has one format, so all nine levels share its number style, start number,
            // prefix and suffix.
            for (int level = 0; level < 9; ++level) {
                const int nfc = nfcFor(lf.style());
                h += "{\\listlevel\\levelnfc" + QByteArray::number(nfc) + "\\levelnfcn"
                   + QByteArray::number(nfc) + "\\leveljc0\\levelfollow0\\levelstartat"
                   + QByteArray::number(lf.hasProperty(RtfProperty::ListStart)
                                            ? lf.intProperty(RtfProperty::ListStart)
                                            : 1);
                QString prefix, suffix;
                QByteArray numbers;
                if (isBulletStyle(lf.style())) {
                    prefix = bulletFor(lf);
                } else {
                    prefix = lf.numberPrefix();
                    suffix = lf.numberSuffix();
                }
                const bool bullet = isBulletStyle(lf.style());
                // Numbered levels count prefix, one placeholder and suffix; bullets count only the
                // bullet text. Suffix "." with no prefix gives length 2: \'02\'00. with
                // \levelnumbers\'01 at level 0.
                const int length = int(prefix.size() + suffix.size()) + (bullet ? 0 : 1);
                char lenHex[8];
                std::snprintf(lenHex, sizeof lenHex, "\\'%02x", qBound(0, length, 255));
                h += "{\\leveltext";
                h += lenHex;
                rawText(prefix, h);
                if (!bullet) {
                    char levelHex[8];
                    // The placeholder byte is the level's own number, so level 3 shows the number
                    // of level 3.
                    std::snprintf(levelHex, sizeof levelHex, "\\'%02x", level);
                    h += levelHex;
                    std::snprintf(levelHex, sizeof levelHex, "\\'%02x", int(prefix.size()) + 1);
                    numbers = levelHex;
                }
                rawText(suffix, h);
                h += ";}{\\levelnumbers" + numbers + ";}";
                h += "\\fi-360\\li" + QByteArray::number(720 * (level + 1)) + "}";
            }
            h += "\\listid" + id + '}';
        }
        // Lists kept from the file follow, numbered from 1001 as textList() gave them.
        for (qsizetype i = 0; i < textListKeys_.size(); ++i)
            h += listTableEntry(textListLevels_.at(i), kTextListBase + int(i) + 1);
        h += "}\n{\\*\\listoverridetable";
        // Each list gets one override with the same number as its \listid, so a paragraph's \ls
        // names its list directly.
        for (qsizetype i = 0; i < lists_.size(); ++i) {
            const QByteArray id = QByteArray::number(i + 1);
            h += "{\\listoverride\\listid" + id + "\\listoverridecount0\\ls" + id + '}';
        }
        for (qsizetype i = 0; i < textListKeys_.size(); ++i) {
            const QByteArray id = QByteArray::number(kTextListBase + i + 1);
            h += "{\\listoverride\\listid" + id + "\\listoverridecount0\\ls" + id + '}';
        }
        h += "}\n";
    }
    // Groups kept from the read file are written unchanged after the tables.
    for (const QByteArray &kept : std::as_const(parts_.keptGroups)) {
        h += kept;
        h += '\n';
    }
    const RtfPageSetup p = RtfPageSetup::of(doc_);
    h += "\\paperw" + QByteArray::number(p.paperWidth) + "\\paperh"
       + QByteArray::number(p.paperHeight) + "\\margl" + QByteArray::number(p.marginLeft)
       + "\\margr" + QByteArray::number(p.marginRight) + "\\margt"
       + QByteArray::number(p.marginTop) + "\\margb" + QByteArray::number(p.marginBottom);
    if (p.landscape)
        h += "\\landscape";
    // The endnote words are written when any endnote exists or the stored numbering differs from
    // 2. The numbering index is kept between 0 and 4.
    if (anyEndnote_ || parts_.endnoteNumbering != 2) {
        static const char *numbering[] = {"\\aftnnar", "\\aftnnruc", "\\aftnnrlc",
                                          "\\aftnnauc", "\\aftnnalc"};
        h += "\\fet2\\aenddoc";
        h += numbering[qBound(0, parts_.endnoteNumbering, 4)];
    }
    h += "\\viewkind4\n";
    // The section reset is written only when there are headers or footers.
    if (!parts_.parts.isEmpty())
        h += "\\sectd\n";
    h.reserve(h.size() + body.size() + 2);
    h += body;
    // The brace closes the \rtf1 group opened at the start of the header.
    h += "}\n";
    return h;
}

} // namespace

// Each call uses a fresh Writer, so no table or cache carries over between documents.
QByteArray RtfWriter::write(const QTextDocument &doc)
{
    return Writer(doc).run();
}
