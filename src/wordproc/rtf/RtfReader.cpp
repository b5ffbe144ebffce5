/*
 * Reads RTF bytes into a QTextDocument in one pass. Parser::run takes tokens and keeps a stack of
 * Group states (character, paragraph, destination, action on close); text in the font, colour,
 * style, list, picture and field destinations goes to tables of the parser, and body text is
 * batched into runs of one character state. Table content is collected as PendingTable steps and
 * each QTextTable is built whole when it closes. Headers, footers and footnotes are read into
 * their own documents by parking the body's state in a BodyContext. finish closes what is open,
 * appends the notes below a rule and stores page setup and document parts in the root frame.
 */
#include "RtfReader.h"

#include "RtfCodePage.h"
#include "RtfDocumentParts.h"
#include "RtfListLabels.h"
#include "RtfFormatProperties.h"
#include "RtfPageSetup.h"
#include "RtfTokenizer.h"

#include <QColor>
#include <QHash>
#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// Deeper groups than this share the state of their parent; real documents
// stay far below it, and hostile ones cannot grow the stack without bound.
constexpr int kMaxDepth = 2000;
// Column limit of a table: cellOps puts content past the 63rd cell into the last cell, \cellx
// stops adding cells at 63, and buildTable places no cell beyond this column.
constexpr int kMaxColumns = 63;
// Tables inside tables deeper than this are read as the deepest one.
constexpr int kMaxTableDepth = 16;
// Pictures bigger than this are dropped rather than decoded.
constexpr qsizetype kMaxPictureBytes = 64 * 1024 * 1024;

// Character state. Only ints, so it can be compared and hashed as bytes.
struct CharState {
    int font = -1;
    int halfPoints = 24;
    int bold = 0, italic = 0, strike = 0, doubleStrike = 0;
    int underline = RtfUnderline::None, underlineColor = 0;
    int superSub = 0;  // 1 superscript, -1 subscript
    int baselineShift = 0;
    int fg = 0, bg = 0, highlight = 0;
    int caps = 0, smallCaps = 0;
    int hidden = 0, outline = 0, shadow = 0, emboss = 0, imprint = 0;
    int protect = 0, disabled = 0, revised = 0, deleted = 0, revAuthor = -1;
    int animation = 0, spacingTwips = 0, lang = 0, kerning = 0;
    int link = -1;

    // A byte comparison is valid because every field is an int, so the struct has no padding bytes
    // that could differ between equal states.
    bool operator==(const CharState &o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};
// Required by memcmp in operator== and by qHashBits, which both read the raw bytes.
static_assert(std::is_trivially_copyable_v<CharState>);

// Hashes the same raw bytes that operator== compares, so equal states land in the same bucket of
// formatCache_.
struct CharStateHash {
    size_t operator()(const CharState &s) const
    {
        return qHashBits(&s, sizeof s);
    }
};

// An old-style \pn numbering definition: style holds a QTextListFormat::Style, level is \pnlvl
// minus one, before and after collect the \pntxtb and \pntxta texts.
struct PnDef {
    int style = QTextListFormat::ListDecimal;
    bool bullet = false;
    int start = 1;
    int level = 0;
    QString before, after;
};

// Paragraph properties as read; the twip values li, ri, fi, sb, sa and sl become points only in
// blockFormat. pushGroup copies this into each new group, so a closing brace restores the outer
// paragraph state.
struct ParaState {
    int align = 0;  // 0 left, 1 centre, 2 right, 3 justify
    int li = 0, ri = 0, fi = 0, sb = 0, sa = 0;
    int sl = 0;
    bool slMult = false;
    bool rtl = false, pageBreakBefore = false, keep = false, keepNext = false;
    QList<QTextOption::Tab> tabs;
    QList<int> leaders;
    // The kind and leader set by \tqr, \tldot and the like apply to the next \tx only and are
    // reset after it; tabs and leaders stay the same length.
    int pendingTabType = QTextOption::LeftTab;
    int pendingLeader = RtfTab::None;
    int borderSides = 0, borderStyle = RtfBorder::Single, borderWidth = 0, borderSpace = 0,
        borderColor = 0;
    int shading = 0, shadingPattern = RtfShading::None, cfpat = 0, cbpat = 0;
    bool inTable = false;
    int itap = 1;  // table depth of the paragraph when it is in a table
    int style = -1;
    int outlineLevel = -1;
    // \ls list override and \ilvl level; ls 0 means the paragraph is not in a Word list.
    int ls = 0, ilvl = 0;
    bool pnActive = false;
    PnDef pn;
};

// Where a group's text goes: every value other than Body sends bytes to destText and characters to
// the destination branch of addChars instead of the document.
enum class Dest {
    Body, FontTable, ColorTable, StyleSheet, RevTable, ListTable, ListOverrideTable,
    Pict, FieldInst, Pn, PnTextBefore, PnTextAfter, LevelText, NestTableProps, Skip
};

// What to do when a group closes.
enum class OnClose { Nothing, FontEntry, Style, RevEntry, List, ListLevel, ListOverride,
                     Pict, Field, Pn, LevelText, Part, Note, Object };

struct Group {
    CharState chr;
    ParaState para;
    Dest dest = Dest::Body;
    OnClose onClose = OnClose::Nothing;
    int uc = 1;
    bool star = false;
    qsizetype start = 0;  // offset of the group's "{" in the input
};

struct FontDef {
    QString name;
    int charset = 0;
    int codePage = 0;
};

struct StyleDef {
    QString name;
    CharState chr;
    ParaState para;
    bool isCharStyle = false;
};

// text holds the \leveltext without its length prefix; characters below 9 are placeholders for the
// numbers of those levels.
struct ListLevelDef {
    int nfc = 0;
    int start = 1;
    QString text;
    int li = 0, fi = 0;
    bool legal = false;
    bool noRestart = false;
};

struct ListDef {
    QList<ListLevelDef> levels;
};

// hex collects the picture's hex digits and binary its \bin data; insertPicture prefers binary.
// kind 0 means no known format word was read.
struct PictState {
    int kind = 0;
    int metafileMode = 0;
    int picw = 0, pich = 0, goalW = 0, goalH = 0, scaleX = 100, scaleY = 100;
    QByteArray hex;
    QByteArray binary;
};

struct FieldState {
    QString instruction;
};

// Every value up to C_skipdest is a destination word handled by destination(); controlWord routes
// them with one comparison, so new destinations must go before C_skipdest.
enum Cmd : int {
    C_unknown = 0,
    // destinations
    C_rtf, C_fonttbl, C_colortbl, C_stylesheet, C_revtbl, C_listtable, C_listoverridetable,
    C_list, C_listlevel, C_listoverride, C_leveltext, C_pict, C_shppict, C_field, C_fldinst, C_fldrslt,
    C_pn, C_pntxta, C_pntxtb,
    C_header, C_headerf, C_headerl, C_headerr, C_footer, C_footerf, C_footerl, C_footerr,
    C_footnote, C_object, C_shp, C_shprslt, C_shpinst, C_shptxt, C_do, C_dptxbxtext, C_nesttableprops, C_keepdest, C_skipdest,
    // document
    C_ansi, C_mac, C_pc, C_pca, C_ansicpg, C_deff, C_uc, C_u,
    C_paperw, C_paperh, C_margl, C_margr, C_margt, C_margb, C_landscape,
    // font table and colours
    C_f, C_fcharset, C_cpg, C_red, C_green, C_blue,
    // styles
    C_s, C_cs,
    // character
    C_plain, C_fs, C_b, C_i, C_ul, C_ulnone, C_uld, C_uldash, C_uldashd, C_uldashdd, C_uldb,
    C_ulhwave, C_ulldash, C_ulth, C_ulthd, C_ulthdash, C_ulthdashd, C_ulthdashdd,
    C_ulthldash, C_ululdbwave, C_ulw, C_ulwave, C_ulc, C_strike, C_striked, C_super, C_sub,
    C_nosupersub, C_up, C_dn, C_cf, C_cb, C_chcbpat, C_highlight, C_caps, C_scaps, C_v,
    C_outl, C_shad, C_embo, C_impr, C_protect, C_disabled, C_revised, C_deleted, C_revauth,
    C_revauthdel, C_animtext, C_expnd, C_expndtw, C_kerning, C_lang,
    // paragraph
    C_pard, C_ql, C_qc, C_qr, C_qj, C_qd, C_li, C_ri, C_fi, C_sb, C_sa, C_sl, C_slmult,
    C_tx, C_tb, C_tqr, C_tqc, C_tqdec, C_tldot, C_tlmdot, C_tlhyph, C_tlul, C_tlth, C_tleq,
    C_rtlpar, C_ltrpar, C_pagebb, C_keep, C_keepn, C_brdrt, C_brdrb, C_brdrl, C_brdrr,
    C_box, C_brdrs, C_brdrth, C_brdrdb, C_brdrsh, C_brdrdot, C_brdrdash, C_brdrhair,
    C_brdrtriple, C_brdrw, C_brsp, C_brdrcf, C_otherborder, C_shading, C_bghoriz,
    C_bgvert, C_bgfdiag, C_bgbdiag, C_bgcross, C_bgdcross, C_bgdkhoriz, C_bgdkvert,
    C_bgdkfdiag, C_bgdkbdiag, C_bgdkcross, C_bgdkdcross, C_cfpat, C_cbpat, C_outlinelevel,
    C_ls, C_ilvl,
    // lists
    C_listid, C_levelnfc, C_levelstartat,
    C_pnlvlblt, C_pnlvlbody, C_pnlvl, C_pndec, C_pnucltr, C_pnlcltr, C_pnucrm, C_pnlcrm,
    C_pnstart,
    // tables
    C_trowd, C_cellx, C_intbl, C_cell, C_row, C_nestcell, C_nestrow,
    C_clmgf, C_clmrg, C_clvmgf, C_clvmrg, C_itap,
    C_clbrdrt, C_clbrdrl, C_clbrdrb, C_clbrdrr, C_trbrdrt, C_trbrdrl, C_trbrdrb, C_trbrdrr,
    C_trbrdrh, C_trbrdrv, C_brdrnone, C_brdrdashd, C_brdrdashdd,
    C_clpadl, C_clpadt, C_clpadr, C_clpadb, C_clpadfl, C_clpadft, C_clpadfr, C_clpadfb,
    C_trpaddl, C_trpaddt, C_trpaddr, C_trpaddb, C_trpaddfl, C_trpaddft, C_trpaddfr, C_trpaddfb,
    C_trgaph, C_trleft, C_clcbpat,
    // notes and sections
    C_chftn, C_ftnalt, C_aftnnar, C_aftnnrlc, C_aftnnruc, C_aftnnalc, C_aftnnauc, C_sectd,
    C_levellegal, C_levelnorestart,
    // pictures
    C_pngblip, C_jpegblip, C_emfblip, C_wmetafile, C_picw, C_pich, C_picwgoal, C_pichgoal,
    C_picscalex, C_picscaley, C_objw, C_objh,
    // special characters
    C_par, C_sect, C_line, C_page, C_tab, C_emdash, C_endash, C_emspace, C_enspace,
    C_qmspace, C_bullet, C_lquote, C_rquote, C_ldblquote, C_rdblquote, C_zwj, C_zwnj,
    C_ltrmark, C_rtlmark,
};

// Built once on first use; the keys view string literals, so they stay valid. Words mapped to
// C_keepdest make their group be copied raw for writing back, C_skipdest groups are dropped.
const std::unordered_map<std::string_view, int> &commandTable()
{
    static const std::unordered_map<std::string_view, int> table = {
        {"rtf", C_rtf}, {"fonttbl", C_fonttbl}, {"colortbl", C_colortbl},
        {"stylesheet", C_stylesheet}, {"revtbl", C_revtbl}, {"listtable", C_listtable},
        {"listoverridetable", C_listoverridetable}, {"list", C_list},
        {"listlevel", C_listlevel}, {"listoverride", C_listoverride},
        {"leveltext", C_leveltext}, {"pict", C_pict}, {"shppict", C_shppict}, {"field", C_field},
        {"fldinst", C_fldinst}, {"fldrslt", C_fldrslt}, {"pn", C_pn}, {"pntxta", C_pntxta},
        {"pntxtb", C_pntxtb},
        {"header", C_header}, {"headerf", C_headerf}, {"headerl", C_headerl},
        {"headerr", C_headerr}, {"footer", C_footer}, {"footerf", C_footerf},
        {"footerl", C_footerl}, {"footerr", C_footerr}, {"footnote", C_footnote},
        {"shpinst", C_shpinst}, {"shptxt", C_shptxt}, {"do", C_do},
        {"dptxbxtext", C_dptxbxtext}, {"nesttableprops", C_nesttableprops},
        // document-level destinations the editor cannot show: kept as they are
        {"info", C_keepdest}, {"xmlnstbl", C_keepdest}, {"rsidtbl", C_keepdest},
        {"themedata", C_keepdest}, {"colorschememapping", C_keepdest},
        {"latentstyles", C_keepdest}, {"datastore", C_keepdest}, {"userprops", C_keepdest},
        {"pgdsctbl", C_keepdest}, {"mmathPr", C_keepdest}, {"ftnsep", C_keepdest},
        {"ftnsepc", C_keepdest}, {"ftncn", C_keepdest}, {"aftnsep", C_keepdest},
        {"aftnsepc", C_keepdest}, {"aftncn", C_keepdest}, {"template", C_keepdest},
        {"doccomm", C_keepdest},
        // destinations whose content is not document text
        {"annotation", C_skipdest}, {"xe", C_skipdest}, {"shprslt", C_shprslt}, {"shp", C_shp}, {"object", C_object},
        {"nonesttables", C_skipdest},
        {"tc", C_skipdest}, {"txe", C_skipdest}, {"nonshppict", C_skipdest},
        {"pntext", C_skipdest}, {"listtext", C_skipdest}, {"pnseclvl", C_skipdest},
        {"levelnumbers", C_skipdest}, {"listname", C_skipdest}, {"objdata", C_skipdest},
        {"private", C_skipdest}, {"bkmkstart", C_keepdest},
        {"bkmkend", C_keepdest}, {"datafield", C_skipdest}, {"template", C_skipdest},
        {"author", C_skipdest}, {"title", C_skipdest}, {"operator", C_skipdest},
        {"comment", C_skipdest}, {"falt", C_skipdest},
        {"panose", C_skipdest}, {"generator", C_skipdest}, {"blipuid", C_skipdest},
        {"picprop", C_skipdest}, {"fontemb", C_skipdest},
        {"fontfile", C_skipdest}, {"sp", C_skipdest},
        {"ansi", C_ansi}, {"mac", C_mac}, {"pc", C_pc}, {"pca", C_pca},
        {"ansicpg", C_ansicpg}, {"deff", C_deff}, {"uc", C_uc}, {"u", C_u},
        {"paperw", C_paperw}, {"paperh", C_paperh}, {"margl", C_margl}, {"margr", C_margr},
        {"margt", C_margt}, {"margb", C_margb}, {"landscape", C_landscape},
        {"f", C_f}, {"fcharset", C_fcharset}, {"cpg", C_cpg}, {"red", C_red},
        {"green", C_green}, {"blue", C_blue}, {"s", C_s}, {"cs", C_cs},
        {"plain", C_plain}, {"fs", C_fs}, {"b", C_b}, {"i", C_i}, {"ul", C_ul},
        {"ulnone", C_ulnone}, {"uld", C_uld}, {"uldash", C_uldash}, {"uldashd", C_uldashd},
        {"uldashdd", C_uldashdd}, {"uldb", C_uldb}, {"ulhwave", C_ulhwave},
        {"ulldash", C_ulldash}, {"ulth", C_ulth}, {"ulthd", C_ulthd},
        {"ulthdash", C_ulthdash}, {"ulthdashd", C_ulthdashd},
        {"ulthdashdd", C_ulthdashdd}, {"ulthldash", C_ulthldash},
        {"ululdbwave", C_ululdbwave}, {"ulw", C_ulw}, {"ulwave", C_ulwave}, {"ulc", C_ulc},
        {"strike", C_strike}, {"striked", C_striked}, {"super", C_super}, {"sub", C_sub},
        {"nosupersub", C_nosupersub}, {"up", C_up}, {"dn", C_dn}, {"cf", C_cf}, {"cb", C_cb},
        {"chcbpat", C_chcbpat}, {"highlight", C_highlight}, {"caps", C_caps},
        {"scaps", C_scaps}, {"v", C_v}, {"outl", C_outl}, {"shad", C_shad}, {"embo", C_embo},
        {"impr", C_impr}, {"protect", C_protect}, {"disabled", C_disabled},
        {"revised", C_revised}, {"deleted", C_deleted}, {"revauth", C_revauth},
        {"revauthdel", C_revauthdel}, {"animtext", C_animtext}, {"expnd", C_expnd},
        {"expndtw", C_expndtw}, {"kerning", C_kerning}, {"lang", C_lang},
        {"pard", C_pard}, {"ql", C_ql}, {"qc", C_qc}, {"qr", C_qr}, {"qj", C_qj},
        {"qd", C_qd}, {"li", C_li}, {"ri", C_ri}, {"fi", C_fi}, {"sb", C_sb}, {"sa", C_sa},
        {"sl", C_sl}, {"slmult", C_slmult}, {"tx", C_tx}, {"tb", C_tb}, {"tqr", C_tqr},
        {"tqc", C_tqc}, {"tqdec", C_tqdec}, {"tldot", C_tldot}, {"tlmdot", C_tlmdot},
        {"tlhyph", C_tlhyph}, {"tlul", C_tlul}, {"tlth", C_tlth}, {"tleq", C_tleq},
        {"rtlpar", C_rtlpar}, {"ltrpar", C_ltrpar}, {"pagebb", C_pagebb}, {"keep", C_keep},
        {"keepn", C_keepn}, {"brdrt", C_brdrt}, {"brdrb", C_brdrb}, {"brdrl", C_brdrl},
        {"brdrr", C_brdrr}, {"box", C_box}, {"brdrs", C_brdrs}, {"brdrth", C_brdrth},
        {"brdrdb", C_brdrdb}, {"brdrsh", C_brdrsh}, {"brdrdot", C_brdrdot},
        {"brdrdash", C_brdrdash}, {"brdrhair", C_brdrhair}, {"brdrtriple", C_brdrtriple},
        {"brdrw", C_brdrw}, {"brsp", C_brsp}, {"brdrcf", C_brdrcf},
        {"clbrdrt", C_clbrdrt}, {"clbrdrb", C_clbrdrb}, {"clbrdrl", C_clbrdrl},
        {"clbrdrr", C_clbrdrr}, {"trbrdrt", C_trbrdrt}, {"trbrdrb", C_trbrdrb},
        {"trbrdrl", C_trbrdrl}, {"trbrdrr", C_trbrdrr}, {"trbrdrh", C_trbrdrh},
        {"trbrdrv", C_trbrdrv}, {"brdrnone", C_brdrnone}, {"brdrnil", C_brdrnone},
        {"brdrdashd", C_brdrdashd}, {"brdrdashdd", C_brdrdashdd},
        {"clpadl", C_clpadl}, {"clpadt", C_clpadt}, {"clpadr", C_clpadr}, {"clpadb", C_clpadb},
        {"clpadfl", C_clpadfl}, {"clpadft", C_clpadft}, {"clpadfr", C_clpadfr},
        {"clpadfb", C_clpadfb}, {"trpaddl", C_trpaddl}, {"trpaddt", C_trpaddt},
        {"trpaddr", C_trpaddr}, {"trpaddb", C_trpaddb}, {"trpaddfl", C_trpaddfl},
        {"trpaddft", C_trpaddft}, {"trpaddfr", C_trpaddfr}, {"trpaddfb", C_trpaddfb},
        {"trgaph", C_trgaph}, {"trleft", C_trleft}, {"clcbpat", C_clcbpat}, {"itap", C_itap},
        {"chftn", C_chftn}, {"ftnalt", C_ftnalt}, {"aftnnar", C_aftnnar},
        {"aftnnrlc", C_aftnnrlc}, {"aftnnruc", C_aftnnruc}, {"aftnnalc", C_aftnnalc},
        {"aftnnauc", C_aftnnauc}, {"sectd", C_sectd}, {"levellegal", C_levellegal},
        {"levelnorestart", C_levelnorestart}, {"chbrdr", C_otherborder}, {"pgbrdrt", C_otherborder},
        {"pgbrdrb", C_otherborder}, {"pgbrdrl", C_otherborder}, {"pgbrdrr", C_otherborder},
        {"shading", C_shading}, {"bghoriz", C_bghoriz}, {"bgvert", C_bgvert},
        {"bgfdiag", C_bgfdiag}, {"bgbdiag", C_bgbdiag}, {"bgcross", C_bgcross},
        {"bgdcross", C_bgdcross}, {"bgdkhoriz", C_bgdkhoriz}, {"bgdkvert", C_bgdkvert},
        {"bgdkfdiag", C_bgdkfdiag}, {"bgdkbdiag", C_bgdkbdiag}, {"bgdkcross", C_bgdkcross},
        {"bgdkdcross", C_bgdkdcross}, {"cfpat", C_cfpat}, {"cbpat", C_cbpat},
        {"outlinelevel", C_outlinelevel}, {"ls", C_ls}, {"ilvl", C_ilvl},
        {"listid", C_listid}, {"levelnfc", C_levelnfc}, {"levelnfcn", C_levelnfc},
        {"levelstartat", C_levelstartat}, {"pnlvlblt", C_pnlvlblt},
        {"pnlvlbody", C_pnlvlbody}, {"pnlvl", C_pnlvl}, {"pndec", C_pndec},
        {"pnucltr", C_pnucltr}, {"pnlcltr", C_pnlcltr}, {"pnucrm", C_pnucrm},
        {"pnlcrm", C_pnlcrm}, {"pnstart", C_pnstart},
        {"trowd", C_trowd}, {"cellx", C_cellx}, {"intbl", C_intbl}, {"cell", C_cell},
        {"row", C_row}, {"nestcell", C_nestcell}, {"nestrow", C_nestrow},
        {"clmgf", C_clmgf}, {"clmrg", C_clmrg}, {"clvmgf", C_clvmgf}, {"clvmrg", C_clvmrg},
        {"pngblip", C_pngblip}, {"jpegblip", C_jpegblip}, {"emfblip", C_emfblip},
        {"wmetafile", C_wmetafile}, {"picw", C_picw}, {"pich", C_pich},
        {"picwgoal", C_picwgoal}, {"pichgoal", C_pichgoal}, {"picscalex", C_picscalex},
        {"picscaley", C_picscaley},
        {"objw", C_objw}, {"objh", C_objh},
        {"par", C_par}, {"sect", C_sect}, {"line", C_line}, {"page", C_page}, {"tab", C_tab},
        {"emdash", C_emdash}, {"endash", C_endash}, {"emspace", C_emspace},
        {"enspace", C_enspace}, {"qmspace", C_qmspace}, {"bullet", C_bullet},
        {"lquote", C_lquote}, {"rquote", C_rquote}, {"ldblquote", C_ldblquote},
        {"rdblquote", C_rdblquote}, {"zwj", C_zwj}, {"zwnj", C_zwnj},
        {"ltrmark", C_ltrmark}, {"rtlmark", C_rtlmark},
    };
    return table;
}

// Words not in the table give C_unknown (0); controlWord ignores them, or skips the whole group
// after \*.
int lookup(QByteArrayView name)
{
    const auto &t = commandTable();
    auto it = t.find(std::string_view(name.data(), size_t(name.size())));
    return it == t.end() ? C_unknown : it->second;
}

// Maps \levelnfc to the nearest QTextListFormat style: 1 and 2 roman, 3 and 4 letters, 23 bullet;
// every other format, ordinal included, shows as decimal.
int listStyleForNfc(int nfc)
{
    switch (nfc) {
    case 1: return QTextListFormat::ListUpperRoman;
    case 2: return QTextListFormat::ListLowerRoman;
    case 3: return QTextListFormat::ListUpperAlpha;
    case 4: return QTextListFormat::ListLowerAlpha;
    case 23: return QTextListFormat::ListDisc;
    default: return QTextListFormat::ListDecimal;
    }
}

// Symbol-font bullets arrive as private-use characters; show the real ones.
QString normalisedBullet(QString s)
{
    // Any other character from 0xF020 to 0xF0FF also becomes the round bullet, so an unlisted
    // symbol still shows as a bullet.
    for (QChar &c : s) {
        const char16_t u = c.unicode();
        if (u == 0xF0B7 || u == 0x00B7)
            c = QChar(0x2022);
        else if (u == 0xF0A7 || u == 0xF0A8)
            c = QChar(0x25AA);
        else if (u == 0xF06F)
            c = QChar(0x25E6);
        else if (u >= 0xF020 && u <= 0xF0FF)
            c = QChar(0x2022);
    }
    return s;
}

struct PendingTable;

// One step of filling a table cell, replayed when the table is made.
struct PendingOp {
    // Text inserts text in charFormat; Image inserts charFormat as an image; ParagraphEnd applies
    // blockFormat, the mark's charFormat and list data and may open a block; Table builds nested
    // in place.
    enum Kind { Text, Image, ParagraphEnd, Table } kind = Text;
    std::shared_ptr<PendingTable> nested;  // a table inside the cell
    QString text;
    QTextCharFormat charFormat;  // of the text or image; of the mark at a paragraph end
    QTextBlockFormat blockFormat;
    int ls = 0, ilvl = 0;
    bool pnActive = false;
    PnDef pn;
    bool newBlock = false;
};

// Merged cells as the row definition marks them.
enum CellMerge : int { MergeFirst = 1, MergeLeft = 2, MergeTop = 4, MergeUp = 8 };

// One border of a cell or row as the file gives it.
struct BorderDef {
    // given is set by the \clbrdr or \trbrdr side word itself, even when no style word follows;
    // style None (-1) then stands for an explicit "no border".
    bool given = false;
    int style = RtfBorder::None;
    int width = 0;
    int color = 0;  // colour table index
};

// right is the \cellx right edge in twips; merge holds CellMerge flags.
struct CellDef {
    int right = 0;
    int merge = 0;
    BorderDef borders[4];  // top, left, bottom, right
    int pad[4] = {-1, -1, -1, -1};       // \clpadl \clpadt \clpadr \clpadb
    int padUnits[4] = {-1, -1, -1, -1};  // \clpadfl \clpadft \clpadfr \clpadfb
    int shading = 0;                     // \clcbpat
};

// gap -1 means \trgaph was absent. anyBorderWord records whether any cell or row side word
// appeared, which decides whether applyRowFormat keeps a thin table border.
struct RowDef {
    QList<CellDef> cells;
    BorderDef borders[6];  // \trbrdrt l b r h v
    int gap = -1, left = 0;
    int padd[4] = {-1, -1, -1, -1};
    int paddUnits[4] = {-1, -1, -1, -1};
    bool anyBorderWord = false;
};

// rows gains a row when content follows a closed row (rowPending); col is the current cell, reset
// per row and advanced by endCell; depth is 1 for the outermost table.
struct PendingTable {
    QTextTableFormat format;
    std::vector<std::vector<std::vector<PendingOp>>> rows;  // row, cell, steps
    std::vector<RowDef> defs;  // the definition of each row
    int col = 0;
    int columns = 1;
    int depth = 1;
    bool rowPending = false;
    bool afterParagraphMark = false;  // the table began right after a \par
};

// Where border words (\brdrs, \brdrw ...) go: the paragraph, a cell side or a row side.
enum class BorderTarget { Paragraph, CellTop, CellLeft, CellBottom, CellRight,
                          RowTop, RowLeft, RowBottom, RowRight, RowInnerH, RowInnerV, Other };

// What the body was doing when a header, footer or note interrupted it.
struct BodyContext {
    // beginPart moves the body's cursor, open tables, lists, run state and waiting raw groups
    // here, and endPart moves them back. doc owns the document a header, footer or note is read
    // into until endPart turns it into a fragment.
    QTextCursor cur;
    std::vector<std::unique_ptr<PendingTable>> tables;
    bool lastWasPar = false;
    bool paragraphHasContent = false;
    QHash<qint64, QTextList *> textLists;
    QTextList *pnList = nullptr;
    QString run;
    CharState runState;
    QByteArray pendingBytes;
    int pendingCodePage = 0;
    QByteArray pendingRaw;
    std::unique_ptr<QTextDocument> doc;  // the part being read
    OnClose kind = OnClose::Part;
    int partKind = RtfDocumentParts::Header;
    int section = 0;
    int noteKind = RtfNote::Footnote;
};

// A note's id is its index in notesRead_; the reference mark and the notes area both carry it.
struct NoteRead {
    int kind = RtfNote::Footnote;
    QTextDocumentFragment content;
};

class Parser {
public:
    // The input view must stay valid while the parser lives: kept groups and object groups are
    // copied from it by offset.
    Parser(QByteArrayView in, QTextDocument &doc, RtfReadNotes &notes)
        : in_(in), tok_(in), doc_(doc), cur_(&doc), notes_(notes) {}
    void run();

private:
    Group &top() { return stack_.back(); }
    CharState &chr() { return stack_.back().chr; }
    ParaState &para() { return stack_.back().para; }

    void pushGroup();
    void popGroup();
    void startSkipping(bool keep = false);
    void controlWord(const RtfToken &t);
    void controlSymbol(char c);
    void destination(int cmd);
    void text(QByteArrayView bytes);
    void hexByte(unsigned char b);
    void unicodeChar(int value);
    void addChars(QStringView s);
    void addBytes(QByteArrayView bytes);
    void flushBytes();
    void flushRun();
    void beginContent();
    void endParagraph(bool newBlock, bool pageBreakAfter = false, bool sectionBreak = false);
    void endCell(int depth);
    void endRow(int depth);
    void insertPicture();
    void finish();
    void finishBody();
    void insertParagraphEnd(QTextCursor &c, const PendingOp &op);
    PendingTable *table() { return tables_.empty() ? nullptr : tables_.back().get(); }
    void openTable();
    void closeInnermostTable();
    void closeTablesTo(int depth);
    QTextTable *buildTable(PendingTable &t, QTextCursor &at);
    void applyRowFormat(QTextTableFormat &tf, const RowDef &def) const;
    void applyCellFormat(QTextTableCellFormat &cf, const RowDef &row, const CellDef &cell) const;
    std::vector<PendingOp> &cellOps();
    RowDef &rowDef(int depth) { return rowDefs_[depth > 1 ? 1 : 0]; }
    void setBorderWord(int cmd, int p);
    void beginPart(OnClose kind);
    void endPart(Group &closing);
    void insertNotesArea();
    QImage placeholderImage();
    void keepGroup(qsizetype start, qsizetype end, bool documentLevel);
    const ListDef *listDefFor(int ls) const;
    bool labelledAsText(const ParaState &p) const;
    void labelParagraph();
    void insertFormatted(const QString &text, const QTextCharFormat &f);
    QString noteLabel(int kind, int number) const;

    int codePage();
    QColor color(int index) const;
    QTextCharFormat charFormat(const CharState &s);
    QTextBlockFormat blockFormat(const ParaState &p) const;
    QTextList *listFor(const ParaState &p, QTextCursor &c);
    void destText(QByteArrayView bytes);
    void flushFontName();
    void closeGroupAction(Group &closing);
    // \b or \b1 turns the attribute on, \b0 turns it off.
    void toggle(int &field, const RtfToken &t) { field = (!t.hasParam || t.param != 0) ? 1 : 0; }

    QByteArrayView in_;
    RtfTokenizer tok_;
    RtfTextDecoder decoder_;
    QTextDocument &doc_;
    QTextCursor cur_;
    RtfReadNotes &notes_;
    std::vector<Group> stack_;
    // Braces opened past kMaxDepth that were not pushed; each closing brace first pays one back so
    // the stack stays in step with the input.
    int overflow_ = 0;
    // Brace depth inside a group being skipped; while above 0, run() only counts braces.
    int skipDepth_ = 0;
    int ucSkip_ = 0;
    bool done_ = false;
    // Set by \rtf; once seen, getting back down to the root group ends reading.
    bool sawRtfGroup_ = false;

    int docCodePage_ = 1252;
    int defaultFont_ = 0;
    QHash<int, FontDef> fonts_;
    // The font table entry being read; -1 before the first \f in the table.
    int fontEntry_ = -1;
    QByteArray fontNameBytes_;  // bytes of the name not decoded yet
    QString fontName_;
    QList<QColor> colors_;
    int red_ = 0, green_ = 0, blue_ = 0;
    // Whether any of \red, \green or \blue came since the last ';'; an entry with none is the
    // automatic colour, stored as an invalid QColor.
    bool colorSet_ = false;
    QHash<int, StyleDef> styles_;
    int styleIndex_ = 0;
    bool styleIsChar_ = false;
    QString styleName_;
    QStringList revAuthors_;
    QString revName_;
    QHash<int, ListDef> lists_;
    ListDef listBuilding_;
    int listIdBuilding_ = 0;
    ListLevelDef levelBuilding_;
    QString levelText_;
    int overrideListId_ = 0, overrideLs_ = 0;
    QHash<int, int> overrides_;  // \ls -> \listid
    // QTextLists made for Word lists, keyed by (ls << 8) | ilvl, so each level of each list is one
    // QTextList.
    QHash<qint64, QTextList *> textLists_;
    // The QTextList of the current run of \pn paragraphs; a paragraph without list data resets it.
    QTextList *pnList_ = nullptr;
    PnDef pnBuilding_;
    PictState pict_;
    int pictureCount_ = 0;
    std::vector<FieldState> fields_;
    QStringList links_;
    RtfPageSetup page_;
    // The page setup goes into the document only when one of its words appeared.
    bool pageSeen_ = false;
    // Where the next border style, width or colour word goes; the side words set it, and \pard,
    // \trowd and \cellx reset it.
    BorderTarget borderTarget_ = BorderTarget::Paragraph;

    // Headers, footers, notes and groups kept for writing back.
    RtfDocumentParts parts_;
    std::vector<BodyContext> bodies_;  // interrupted bodies, innermost last
    int section_ = 0;
    int partKind_ = 0;
    bool partIsNote_ = false;
    int noteKind_ = RtfNote::Footnote;
    int endnoteNumbering_ = 2;  // \levelnfc style of endnote marks: lower roman, as Word
    std::vector<NoteRead> notesRead_;
    // A body \chftn came before the footnote group: the mark then uses noteMarkState_ instead of a
    // superscript of the surrounding text.
    bool noteMarkPending_ = false;
    CharState noteMarkState_;
    int footnotesSeen_ = 0, endnotesSeen_ = 0;
    int keepDepth_ = 0;           // >0 while a kept group is being skipped
    qsizetype keepStart_ = 0;
    // Whether the group being kept goes to RtfDocumentParts::keptGroups or waits in pendingRaw_
    // for the next character.
    bool keepDocumentLevel_ = false;
    QByteArray pendingRaw_;       // kept groups waiting for the next text
    // Set once text, a picture or a paragraph end reaches a body; kept groups after that no longer
    // count as document level.
    bool bodyStarted_ = false;
    bool shapeHasText_ = false;
    QByteArray objectRaw_;  // the {\object} group being read, until its picture takes it
    int objectGoalW_ = 0, objectGoalH_ = 0;
    // Stack depth of the object's group: startSkipping does not keep groups nested deeper, since
    // the object's bytes already hold them.
    int objectDepth_ = 0;  // stack depth of that group; groups inside it are not kept apart
    // groupEnd scans ahead from a group's start; sharing one budget of twice the input size over
    // all scans bounds their total cost, after which groupEnd returns -1.
    qint64 scanBudget_ = qint64(in_.size()) * 2;  // bytes left for finding group ends: reading stays linear
    qsizetype groupEnd(qsizetype start);
    qint64 pixelBudget_ = RtfReader::kPixelBudget;
    QImage placeholder_;
    // Counters of list labels built from the list table: list, then level.
    QHash<int, RtfListLabels::Counter> listCounters_;
    // Guards against labelling a paragraph twice; endParagraph clears it.
    bool paragraphLabelled_ = false;
    // Text waiting to be inserted, all in one character format.
    QString run_;
    CharState runState_;
    QByteArray pendingBytes_;
    int pendingCodePage_ = 0;
    // Char formats by state; charFormat empties it past 4096 entries instead of letting it grow.
    std::unordered_map<CharState, QTextCharFormat, CharStateHash> formatCache_;
    // INT_MIN forces codePage() to look the font up again; set after every word that changes a
    // code page.
    int lastFont_ = INT_MIN, lastFontCodePage_ = 1252;
    // The last thing written was a paragraph mark that opened an empty block; openTable and
    // finishBody use it to drop that block.
    bool lastWasPar_ = false;
    bool paragraphHasContent_ = false;

    // Tables being read, the outermost first. Their content is collected
    // first and each QTextTable is made once its size is known: growing a
    // QTextTable row by row costs time proportional to its size for every row.
    std::vector<std::unique_ptr<PendingTable>> tables_;
    // Slot 0 for outer tables, slot 1 for nested ones; rowDef maps depths 2 and more to slot 1.
    RowDef rowDefs_[2];  // the row definition being read: outer tables, nested tables
    // The cell being defined, appended to the row definition at its \cellx.
    CellDef pendingCell_;
};

// Reads tokens until the input ends or done_ is set, then finish() closes what is still open. The
// first group pushed is the root; a brace that would pop it ends reading.
void Parser::run()
{
    stack_.reserve(64);
    stack_.push_back(Group());
    stack_.back().chr.font = -1;
    colors_.clear();
    for (;;) {
        const RtfToken t = tok_.next();
        if (t.kind == RtfToken::End || done_)
            break;
        // While skipping only braces count. When the last brace of a kept group closes,
        // tok_.position() is just past it, so the group's bytes run from keepStart_ to there.
        if (skipDepth_ > 0) {
            if (t.kind == RtfToken::GroupStart) {
                ++skipDepth_;
            } else if (t.kind == RtfToken::GroupEnd && --skipDepth_ == 0 && keepDepth_) {
                keepDepth_ = 0;
                keepGroup(keepStart_, tok_.position(), keepDocumentLevel_);
            }
            continue;
        }
        if (ucSkip_ > 0) {
            switch (t.kind) {
            case RtfToken::Text: {
                const qsizetype skip = qMin<qsizetype>(ucSkip_, t.data.size());
                ucSkip_ -= int(skip);
                if (skip < t.data.size())
                    text(t.data.sliced(skip));
                continue;
            }
            case RtfToken::HexByte:
            case RtfToken::ControlSymbol:
            case RtfToken::Binary:
                --ucSkip_;
                continue;
            case RtfToken::ControlWord:
                --ucSkip_;
                continue;
            default:
                ucSkip_ = 0;
                break;
            }
        }
        switch (t.kind) {
        case RtfToken::GroupStart: pushGroup(); break;
        case RtfToken::GroupEnd: popGroup(); break;
        case RtfToken::ControlWord: controlWord(t); break;
        // A control symbol without a name reaches controlSymbol as 0, which adds nothing.
        case RtfToken::ControlSymbol: controlSymbol(t.name.isEmpty() ? 0 : t.name[0]); break;
        case RtfToken::Text: text(t.data); break;
        case RtfToken::HexByte: hexByte(t.byte); break;
        // Binary data counts only inside a picture and only while its total stays within
        // kMaxPictureBytes; the rest is dropped.
        case RtfToken::Binary:
            if (top().dest == Dest::Pict && pict_.binary.size() + t.data.size() <= kMaxPictureBytes)
                pict_.binary.append(t.data.data(), t.data.size());
            break;
        case RtfToken::End: break;
        }
    }
    finish();
}

void Parser::pushGroup()
{
    // Past kMaxDepth the brace is only counted and the group shares its parent's state.
    if (int(stack_.size()) >= kMaxDepth) {
        ++overflow_;
        return;
    }
    // A copy of the parent: destination, character and paragraph state inherit, while onClose and
    // star belong to one group only.
    Group g = stack_.back();
    g.onClose = OnClose::Nothing;
    g.star = false;
    // The tokenizer has already passed the '{', so the group starts one byte before its position.
    g.start = tok_.position() - 1;
    // A group directly inside a table whose own group has no close action is one entry. Font
    // entries start with empty names, style entries from defaults with the default font so their
    // words describe the style alone, revision entries from an empty name. Groups nested in an
    // entry are not new entries.
    const bool entryGroup = stack_.back().onClose == OnClose::Nothing;
    if (entryGroup
        && (g.dest == Dest::FontTable || g.dest == Dest::StyleSheet || g.dest == Dest::RevTable)) {
        // Each entry of these tables is usually a group of its own.
        if (g.dest == Dest::FontTable) {
            g.onClose = OnClose::FontEntry;
            fontNameBytes_.clear();
            fontName_.clear();
        } else if (g.dest == Dest::StyleSheet) {
            g.onClose = OnClose::Style;
            g.chr = CharState();
            g.chr.font = defaultFont_;
            g.para = ParaState();
            styleIndex_ = 0;
            styleIsChar_ = false;
            styleName_.clear();
        } else {
            g.onClose = OnClose::RevEntry;
            revName_.clear();
        }
    }
    stack_.push_back(std::move(g));
}

void Parser::popGroup()
{
    // Matches a brace counted past kMaxDepth; no state was pushed for it.
    if (overflow_ > 0) {
        --overflow_;
        return;
    }
    if (stack_.size() <= 1) {
        // A closing brace without its opening one: the document has ended.
        done_ = true;
        return;
    }
    // Waiting bytes are decoded with the closing group's code page before its font is lost.
    flushBytes();
    // For headers, footers and notes, endPart gets a copy while the group is still on the stack,
    // so the part's last paragraph ends in the part's own paragraph and character state.
    if (stack_.back().onClose == OnClose::Part || stack_.back().onClose == OnClose::Note) {
        // The part's last paragraph ends in its own group's state.
        Group closing = stack_.back();
        endPart(closing);
        stack_.pop_back();
        if (stack_.size() == 1 && sawRtfGroup_)
            done_ = true;
        return;
    }
    Group closing = std::move(stack_.back());
    stack_.pop_back();
    closeGroupAction(closing);
    if (stack_.size() == 1 && sawRtfGroup_)
        done_ = true;  // the outermost group is closed; anything after it is not RTF
    // Text gathered in the inner group's state is inserted before any text in the outer state can
    // join it.
    if (!(closing.chr == stack_.back().chr))
        flushRun();
}

void Parser::startSkipping(bool keep)
{
    // The current group is not wanted: forget its state and skip to its end.
    // Outside every group there is nothing left to read. A group to keep is
    // copied whole once its end is found.
    if (overflow_ > 0) {
        --overflow_;  // the group was never pushed
        skipDepth_ = 1;
        return;
    }
    if (stack_.size() <= 1) {
        done_ = true;
        return;
    }
    if (objectDepth_ > 0 && int(stack_.size()) > objectDepth_)
        keep = false;  // the object's group is kept whole
    const Group &g = stack_.back();
    const Dest parent = stack_.size() >= 2 ? stack_[stack_.size() - 2].dest : Dest::Body;
    // Only groups directly in body text are kept; a keepable group inside a table, picture or
    // other destination is just skipped.
    if (keep && parent == Dest::Body) {
        keepDepth_ = 1;
        keepStart_ = g.start;
        const bool textWaiting = !run_.isEmpty() || !pendingBytes_.isEmpty();
        // Document level means directly inside the \rtf group (root, rtf, this group), before any
        // body content or waiting text and outside every header, footer and note. Such groups go
        // to keptGroups; the others ride on the next character.
        keepDocumentLevel_ = stack_.size() == 3 && !bodyStarted_ && !textWaiting && bodies_.empty();
    }
    // Popped at once, so nothing inside the skipped group reaches closeGroupAction; skipDepth_ 1
    // stands for its own brace, still open.
    stack_.pop_back();
    skipDepth_ = 1;
}

qsizetype Parser::groupEnd(qsizetype start)
{
    // The offset just past the "}" that closes the group opened at `start`,
    // or -1 when the input ends first. Escaped braces and \bin data do not count.
    int depth = 0;
    // Example: for "{\b {x}}" at offset 0 the depth goes 1, 2, 1, 0 and the result is 8, just past
    // the last brace.
    for (qsizetype i = start; i < in_.size(); ++i) {
        if (--scanBudget_ < 0)
            return -1;
        const char c = in_[i];
        if (c == '\\') {
            if (i + 1 < in_.size() && (in_[i + 1] == '\\' || in_[i + 1] == '{' || in_[i + 1] == '}')) {
                ++i;
                continue;
            }
            // \bin followed by a non-letter: its digits give a byte count that is jumped over, so
            // braces inside binary data are not counted. n stops growing once it reaches the input
            // size.
            const bool bin = in_.sliced(i + 1).startsWith("bin")
                             && (i + 4 >= in_.size() || !((in_[i + 4] >= 'a' && in_[i + 4] <= 'z')
                                                          || (in_[i + 4] >= 'A' && in_[i + 4] <= 'Z')));
            if (bin) {
                qsizetype j = i + 4;
                qint64 n = 0;
                while (j < in_.size() && in_[j] >= '0' && in_[j] <= '9' && n < in_.size())
                    n = n * 10 + (in_[j++] - '0');
                if (j < in_.size() && in_[j] == ' ')
                    ++j;
                // Minus one because the loop's ++i then lands on the first byte after the data.
                i = qMin<qsizetype>(in_.size(), j + n) - 1;
            }
            continue;
        }
        if (c == '{') {
            ++depth;
        } else if (c == '}' && --depth == 0) {
            return i + 1;
        }
    }
    return -1;
}

void Parser::keepGroup(qsizetype start, qsizetype end, bool documentLevel)
{
    // A bad range keeps nothing. At most 4096 document-level groups and 16 MiB of waiting inline
    // groups are kept; further ones are dropped.
    if (start < 0 || end > in_.size() || end <= start)
        return;
    const QByteArrayView raw = in_.sliced(start, end - start);
    if (documentLevel) {
        if (parts_.keptGroups.size() < 4096)
            parts_.keptGroups.append(raw.toByteArray());
    } else if (pendingRaw_.size() + raw.size() <= 16 * 1024 * 1024) {
        // Text before the group is inserted first, so the group rides on the character after it,
        // not on earlier text.
        flushRun();
        pendingRaw_.append(raw.data(), raw.size());
    }
}

void Parser::closeGroupAction(Group &g)
{
    switch (g.onClose) {
    case OnClose::Nothing:
    case OnClose::Part:
    case OnClose::Note: break;
    case OnClose::Object:
        if (!objectRaw_.isEmpty()) {
            // No result picture to show: the object stands as an empty frame.
            pict_ = PictState();
            pict_.kind = RtfPicture::Other;
            pict_.goalW = objectGoalW_;
            pict_.goalH = objectGoalH_;
            insertPicture();
        }
        // Cleared either way: a result picture inside the object takes objectRaw_, so here it is
        // non-empty only when none appeared.
        objectRaw_.clear();
        objectDepth_ = 0;
        break;
    case OnClose::FontEntry:
        // The name's bytes are decoded with the entry's code page before the name is stored; names
        // are trimmed, and an empty name leaves the entry's name as it was.
        flushFontName();
        if (fontEntry_ >= 0 && !fontName_.isEmpty())
            fonts_[fontEntry_].name = fontName_.trimmed();
        fontName_.clear();
        break;
    case OnClose::Style:
        {
            StyleDef s;
            s.name = styleName_.trimmed();
            s.chr = g.chr;
            s.para = g.para;
            s.isCharStyle = styleIsChar_;
            // Character styles are read but not stored, so \s in the body finds paragraph styles
            // only.
            if (!styleIsChar_)
                styles_.insert(styleIndex_, s);
        }
        styleName_.clear();
        break;
    case OnClose::RevEntry:
        // An entry whose name is still null adds no author, so \revauth indices count only entries
        // that set a name.
        if (!revName_.isNull())
            revAuthors_.append(revName_.trimmed());
        revName_ = QString();
        break;
    case OnClose::List:
        lists_.insert(listIdBuilding_, listBuilding_);
        break;
    // Level text bytes above 0x7F waited as 0xF780..0xF7FF; now that the level's font is known
    // they are decoded in its code page, or the document's when the font has none. Byte 0xB7
    // waited as U+F7B7 and is decoded from that byte.
    case OnClose::ListLevel: {
        QString decoded;
        auto font = fonts_.constFind(g.chr.font);
        const int cp = font != fonts_.constEnd() && font->codePage ? font->codePage : docCodePage_;
        for (QChar ch : std::as_const(levelBuilding_.text)) {
            if (ch.unicode() >= 0xF780 && ch.unicode() <= 0xF7FF) {
                const char byte = char(ch.unicode() - 0xF700);
                decoder_.decode(QByteArrayView(&byte, 1), cp, decoded);
            } else {
                decoded += ch;
            }
        }
        levelBuilding_.text = decoded;
    }
        levelBuilding_.li = g.para.li;
        levelBuilding_.fi = g.para.fi;
        // At most nine levels, the range that the placeholders 0 to 8 can name.
        if (listBuilding_.levels.size() < 9)
            listBuilding_.levels.append(levelBuilding_);
        break;
    case OnClose::LevelText: {
        if (!levelText_.isEmpty()) {
            // The first character is the length: for \'03\'00.\'01 the length is 3 and the text is
            // placeholder 0, a dot and placeholder 1. An empty level text leaves the level's text
            // as it was.
            const int len = levelText_.at(0).unicode();
            levelBuilding_.text = levelText_.mid(1, len);
        }
        break;
    }
    case OnClose::ListOverride:
        overrides_.insert(overrideLs_, overrideListId_);
        break;
    case OnClose::Pict:
        insertPicture();
        break;
    case OnClose::Field:
        if (!fields_.empty())
            fields_.pop_back();
        break;
    // The definition goes to the enclosing group's paragraph state, since the \pn group has
    // already been popped.
    case OnClose::Pn:
        if (!stack_.empty()) {
            stack_.back().para.pnActive = true;
            stack_.back().para.pn = pnBuilding_;
        }
        break;
    }
}

void Parser::destination(int cmd)
{
    Group &g = top();
    switch (cmd) {
    // \rtf only records that the document group was seen; the group stays a Body group.
    case C_rtf:
        sawRtfGroup_ = true;
        break;
    case C_fonttbl: g.dest = Dest::FontTable; break;
    case C_colortbl: g.dest = Dest::ColorTable; break;
    case C_stylesheet: g.dest = Dest::StyleSheet; break;
    case C_revtbl: g.dest = Dest::RevTable; break;
    case C_listtable: g.dest = Dest::ListTable; break;
    case C_listoverridetable: g.dest = Dest::ListOverrideTable; break;
    // \list, \listlevel and \leveltext start a definition only inside the list table; elsewhere
    // they are ignored.
    case C_list:
        if (g.dest == Dest::ListTable) {
            listBuilding_ = ListDef();
            listIdBuilding_ = 0;
            g.onClose = OnClose::List;
        }
        break;
    case C_listlevel:
        if (g.dest == Dest::ListTable) {
            levelBuilding_ = ListLevelDef();
            // Fresh paragraph state so the level's \li and \fi describe the level alone; they are
            // saved when the level closes.
            g.para = ParaState();
            g.onClose = OnClose::ListLevel;
        }
        break;
    case C_leveltext:
        if (g.dest == Dest::ListTable) {
            g.dest = Dest::LevelText;
            g.onClose = OnClose::LevelText;
            levelText_.clear();
        }
        break;
    case C_listoverride:
        if (g.dest == Dest::ListOverrideTable) {
            overrideListId_ = overrideLs_ = 0;
            g.onClose = OnClose::ListOverride;
        }
        break;
    // Text before the picture is inserted first, so the picture lands after it.
    case C_pict:
        flushRun();
        g.dest = Dest::Pict;
        g.onClose = OnClose::Pict;
        pict_ = PictState();
        break;
    // Fields nest: each \field pushes an entry and its close pops it.
    case C_field:
        fields_.push_back(FieldState());
        g.onClose = OnClose::Field;
        break;
    case C_fldinst:
        g.dest = Dest::FieldInst;
        break;
    // The instruction is complete when its result starts. Quoted words are taken whole, a word
    // after \l is the bookmark, the first other word is the target: HYPERLINK "a.html" \l "top"
    // gives "a.html#top", and HYPERLINK \l "top" gives "#top".
    case C_fldrslt:
        if (!fields_.empty()) {
            const QString inst = fields_.back().instruction.trimmed();
            if (inst.startsWith(QLatin1String("HYPERLINK"), Qt::CaseInsensitive)) {
                // HYPERLINK "target" [\l "bookmark"] [other switches]
                QString target, bookmark;
                // Skips the nine letters of "HYPERLINK".
                const QStringView rest = QStringView(inst).mid(9);
                bool nextIsBookmark = false;
                qsizetype i = 0;
                while (i < rest.size()) {
                    while (i < rest.size() && rest[i].isSpace())
                        ++i;
                    if (i >= rest.size())
                        break;
                    QString word;
                    if (rest[i] == u'"') {
                        const qsizetype end = rest.indexOf(u'"', i + 1);
                        word = rest.mid(i + 1, (end < 0 ? rest.size() : end) - i - 1).toString();
                        i = end < 0 ? rest.size() : end + 1;
                    } else {
                        const qsizetype start = i;
                        while (i < rest.size() && !rest[i].isSpace())
                            ++i;
                        word = rest.mid(start, i - start).toString();
                        if (word.startsWith(u'\\')) {
                            nextIsBookmark = word == QLatin1String("\\l");
                            continue;
                        }
                    }
                    if (nextIsBookmark)
                        bookmark = word;
                    else if (target.isEmpty())
                        target = word;
                    nextIsBookmark = false;
                }
                QString href = target;
                if (!bookmark.isEmpty())
                    href += u'#' + bookmark;
                if (!href.isEmpty()) {
                    links_.append(href);
                    // The result group's characters carry this index, so charFormat makes them
                    // anchors to the target.
                    g.chr.link = int(links_.size()) - 1;
                }
            }
        }
        // The result is read as body text.
        g.dest = Dest::Body;
        break;
    // A \pn group outside body text is skipped whole.
    case C_pn:
        if (g.dest == Dest::Body) {
            g.dest = Dest::Pn;
            g.onClose = OnClose::Pn;
            pnBuilding_ = PnDef();
        } else {
            startSkipping();
        }
        break;
    case C_pntxtb:
        if (g.dest == Dest::Pn)
            g.dest = Dest::PnTextBefore;
        break;
    case C_pntxta:
        if (g.dest == Dest::Pn)
            g.dest = Dest::PnTextAfter;
        break;
    case C_header: case C_headerf: case C_headerl: case C_headerr:
    case C_footer: case C_footerf: case C_footerl: case C_footerr:
        // Parts nest at most four deep; deeper ones and those outside body text are skipped. kinds
        // follows the eight words in Cmd order, so C_header to C_footerr must stay contiguous.
        if (g.dest == Dest::Body && bodies_.size() < 4) {
            static const int kinds[] = {
                RtfDocumentParts::Header, RtfDocumentParts::HeaderFirst,
                RtfDocumentParts::HeaderLeft, RtfDocumentParts::HeaderRight,
                RtfDocumentParts::Footer, RtfDocumentParts::FooterFirst,
                RtfDocumentParts::FooterLeft, RtfDocumentParts::FooterRight};
            beginPart(OnClose::Part);
            bodies_.back().partKind = kinds[cmd - C_header];
        } else {
            startSkipping();
        }
        break;
    case C_footnote:
        if (g.dest == Dest::Body && bodies_.size() < 4) {
            beginPart(OnClose::Note);
        } else {
            startSkipping();
        }
        break;
    case C_object:
        // Only an object in body text and not inside another object. The whole group, from its '{'
        // to its matching '}', is copied at once with groupEnd; when no end is found the object is
        // read as ordinary groups.
        if (g.dest == Dest::Body && objectRaw_.isEmpty()) {
            // The whole group is kept for saving; what it shows is its
            // result picture, or an empty frame.
            const qsizetype end = groupEnd(g.start);
            if (end > g.start) {
                objectRaw_ = in_.sliced(g.start, end - g.start).toByteArray();
                objectGoalW_ = objectGoalH_ = 0;
                // Groups deeper than this are inside the object.
                objectDepth_ = int(stack_.size());
                g.onClose = OnClose::Object;
            }
        }
        break;
    case C_shp:
        shapeHasText_ = false;
        break;
    case C_shptxt:
    case C_dptxbxtext:
        shapeHasText_ = true;
        break;
    case C_shprslt:
        // The result repeats the shape for readers without shapes: its
        // picture is wanted, its copy of the text box is not.
        if (shapeHasText_)
            startSkipping();
        break;
    case C_shpinst:
    case C_do:
        break;  // shape properties are skipped word by word; their text is read
    case C_nesttableprops:
        g.dest = Dest::NestTableProps;
        break;
    case C_keepdest:
        startSkipping(true);
        break;
    case C_skipdest:
        startSkipping();
        break;
    }
}

// Cached per font: looked up again only when the font differs from the last one or a code page
// word reset lastFont_ to INT_MIN.
int Parser::codePage()
{
    const int font = chr().font;
    if (font != lastFont_) {
        lastFont_ = font;
        auto it = fonts_.constFind(font);
        lastFontCodePage_ = (it != fonts_.constEnd() && it->codePage) ? it->codePage : docCodePage_;
    }
    return lastFontCodePage_;
}

// Index 0 is the automatic colour and gives an invalid QColor, as do indices past the table;
// callers apply a colour only when it is valid.
QColor Parser::color(int index) const
{
    return index > 0 && index < colors_.size() ? colors_.at(index) : QColor();
}

void Parser::controlWord(const RtfToken &t)
{
    const int cmd = lookup(t.name);
    Group &g = top();
    // \* applies to the very next control word only, so the flag is cleared here.
    const bool star = g.star;
    g.star = false;
    if (cmd == C_unknown) {
        // An unknown word after \* marks an optional destination: the group is skipped, and kept
        // for writing back unless the word starts with "def".
        if (star)
            startSkipping(!t.name.startsWith("def"));
        return;
    }
    // Destinations come first in Cmd, so one comparison routes them.
    if (cmd <= C_skipdest) {
        destination(cmd);
        return;
    }
    const int p = t.param;
    // A word is on when it has no parameter or a non-zero one.
    const bool on = !t.hasParam || p != 0;
    CharState &c = g.chr;
    ParaState &pa = g.para;
    const bool body = g.dest == Dest::Body;

    switch (cmd) {
    case C_ansi: docCodePage_ = 1252; lastFont_ = INT_MIN; break;
    case C_mac: docCodePage_ = 10000; lastFont_ = INT_MIN; break;
    case C_pc: docCodePage_ = 437; lastFont_ = INT_MIN; break;
    case C_pca: docCodePage_ = 850; lastFont_ = INT_MIN; break;
    case C_ansicpg:
        if (p > 0) docCodePage_ = p;
        lastFont_ = INT_MIN;
        break;
    // In the \rtf group (stack of two) \deff also sets the current font, so text before any \f
    // uses the default font.
    case C_deff: defaultFont_ = p; if (stack_.size() <= 2) c.font = p; break;
    case C_uc: g.uc = qBound(0, p, 10); break;
    // The character is added now; run() then drops the next uc fallback units.
    case C_u: unicodeChar(p); ucSkip_ = g.uc; break;
    case C_paperw: if (p > 0) { page_.paperWidth = p; pageSeen_ = true; } break;
    case C_paperh: if (p > 0) { page_.paperHeight = p; pageSeen_ = true; } break;
    case C_margl: page_.marginLeft = qMax(0, p); pageSeen_ = true; break;
    case C_margr: page_.marginRight = qMax(0, p); pageSeen_ = true; break;
    case C_margt: page_.marginTop = qMax(0, p); pageSeen_ = true; break;
    case C_margb: page_.marginBottom = qMax(0, p); pageSeen_ = true; break;
    case C_landscape: page_.landscape = true; pageSeen_ = true; break;
    case C_f:
        if (g.dest == Dest::FontTable) {
            flushBytes();
            fontEntry_ = p;
            // Creates the entry, so later \fcharset and \cpg words can fill it.
            fonts_[p];
            fontNameBytes_.clear();
            fontName_.clear();
        } else {
            c.font = p;
        }
        break;
    case C_fcharset:
        if (g.dest == Dest::FontTable && fontEntry_ >= 0) {
            FontDef &f = fonts_[fontEntry_];
            f.charset = p;
            // A charset fills the code page only while it is 0, and \cpg always overwrites, so
            // \cpg wins in either order.
            if (!f.codePage)
                f.codePage = RtfCodePage::forCharset(p);
            lastFont_ = INT_MIN;
        }
        break;
    case C_cpg:
        if (g.dest == Dest::FontTable && fontEntry_ >= 0 && p > 0) {
            fonts_[fontEntry_].codePage = p;
            lastFont_ = INT_MIN;
        }
        break;
    case C_red: red_ = qBound(0, p, 255); colorSet_ = true; break;
    case C_green: green_ = qBound(0, p, 255); colorSet_ = true; break;
    case C_blue: blue_ = qBound(0, p, 255); colorSet_ = true; break;
    // In the body \s copies the style's paragraph and character state but keeps table membership,
    // list data and the hyperlink, which belong to the paragraph or field rather than the style.
    case C_s:
        if (g.dest == Dest::StyleSheet) {
            styleIndex_ = p;
        } else if (body) {
            auto it = styles_.constFind(p);
            if (it != styles_.constEnd()) {
                const bool inTable = pa.inTable;
                const int ls = pa.ls, ilvl = pa.ilvl;
                pa = it->para;
                pa.inTable = inTable;
                pa.ls = ls;
                pa.ilvl = ilvl;
                const int link = c.link;
                c = it->chr;
                c.link = link;
            }
            pa.style = p;
        }
        break;
    case C_cs:
        if (g.dest == Dest::StyleSheet) {
            styleIndex_ = p;
            styleIsChar_ = true;
        }
        break;
    // \plain resets every character attribute to the default font except the hyperlink of the
    // field result around it.
    case C_plain: {
        const int link = c.link;
        c = CharState();
        c.font = defaultFont_;
        c.link = link;
        break;
    }
    // No parameter means 24 half-points, 12 pt; values are clamped to 1..3276.
    case C_fs: c.halfPoints = qBound(1, t.hasParam ? p : 24, 3276); break;
    case C_b: toggle(c.bold, t); break;
    case C_i: toggle(c.italic, t); break;
    case C_ul: c.underline = on ? RtfUnderline::Single : RtfUnderline::None; break;
    case C_ulnone: c.underline = RtfUnderline::None; break;
    case C_uld: c.underline = on ? RtfUnderline::Dotted : 0; break;
    case C_uldash: c.underline = on ? RtfUnderline::Dash : 0; break;
    case C_uldashd: c.underline = on ? RtfUnderline::DashDot : 0; break;
    case C_uldashdd: c.underline = on ? RtfUnderline::DashDotDot : 0; break;
    case C_uldb: c.underline = on ? RtfUnderline::Double : 0; break;
    case C_ulhwave: c.underline = on ? RtfUnderline::HeavyWave : 0; break;
    case C_ulldash: c.underline = on ? RtfUnderline::LongDash : 0; break;
    case C_ulth: c.underline = on ? RtfUnderline::Thick : 0; break;
    case C_ulthd: c.underline = on ? RtfUnderline::ThickDotted : 0; break;
    case C_ulthdash: c.underline = on ? RtfUnderline::ThickDash : 0; break;
    case C_ulthdashd: c.underline = on ? RtfUnderline::ThickDashDot : 0; break;
    case C_ulthdashdd: c.underline = on ? RtfUnderline::ThickDashDotDot : 0; break;
    case C_ulthldash: c.underline = on ? RtfUnderline::ThickLongDash : 0; break;
    case C_ululdbwave: c.underline = on ? RtfUnderline::DoubleWave : 0; break;
    case C_ulw: c.underline = on ? RtfUnderline::Words : 0; break;
    case C_ulwave: c.underline = on ? RtfUnderline::Wave : 0; break;
    case C_ulc: c.underlineColor = qMax(0, p); break;
    case C_strike: toggle(c.strike, t); break;
    case C_striked: toggle(c.doubleStrike, t); break;
    case C_super: c.superSub = 1; break;
    case C_sub: c.superSub = -1; break;
    case C_nosupersub: c.superSub = 0; c.baselineShift = 0; break;
    case C_up: c.baselineShift = qBound(0, t.hasParam ? p : 6, 3276); break;
    case C_dn: c.baselineShift = -qBound(0, t.hasParam ? p : 6, 3276); break;
    case C_cf: c.fg = qMax(0, p); break;
    case C_cb:
    case C_chcbpat: c.bg = qMax(0, p); break;
    case C_highlight: c.highlight = qMax(0, p); break;
    case C_caps: toggle(c.caps, t); break;
    case C_scaps: toggle(c.smallCaps, t); break;
    case C_v: toggle(c.hidden, t); break;
    case C_outl: toggle(c.outline, t); break;
    case C_shad: toggle(c.shadow, t); break;
    case C_embo: toggle(c.emboss, t); break;
    case C_impr: toggle(c.imprint, t); break;
    case C_protect: toggle(c.protect, t); break;
    case C_disabled: toggle(c.disabled, t); break;
    case C_revised: toggle(c.revised, t); break;
    case C_deleted: toggle(c.deleted, t); break;
    case C_revauth:
    case C_revauthdel: c.revAuthor = qMax(0, p); break;
    case C_animtext: c.animation = qBound(0, p, 255); break;
    // Five twips per quarter point: \expnd4 gives 20 twips, one point.
    case C_expnd: c.spacingTwips = qBound(-32767, p, 32767) * 5; break;  // quarter points
    case C_expndtw: c.spacingTwips = qBound(-32767, p, 32767); break;
    case C_kerning: c.kerning = qBound(0, p, 32767); break;
    case C_lang: c.lang = qBound(0, p, 65535); break;

    case C_pard: {
        // \pard resets all paragraph state, table membership included, and sends border words back
        // to the paragraph.
        const ParaState fresh;
        pa = fresh;
        borderTarget_ = BorderTarget::Paragraph;
        break;
    }
    case C_ql: pa.align = 0; break;
    case C_qc: pa.align = 1; break;
    case C_qr: pa.align = 2; break;
    case C_qj:
    case C_qd: pa.align = 3; break;
    case C_li: pa.li = qBound(-31680, p, 31680); break;
    case C_ri: pa.ri = qBound(-31680, p, 31680); break;
    case C_fi: pa.fi = qBound(-31680, p, 31680); break;
    case C_sb: pa.sb = qBound(0, p, 31680); break;
    case C_sa: pa.sa = qBound(0, p, 31680); break;
    case C_sl: pa.sl = qBound(-31680, p, 31680); break;
    case C_slmult: pa.slMult = on; break;
    // A stop is stored in points (twips / 20) with the kind and leader pending since the last
    // stop; decimal stops align on '.'. At most 256 stops are kept.
    case C_tx:
        if (pa.tabs.size() < 256) {
            QTextOption::Tab tab(qBound(0, p, 31680) / 20.0,
                                 QTextOption::TabType(pa.pendingTabType),
                                 pa.pendingTabType == QTextOption::DelimiterTab ? QChar(u'.') : QChar());
            pa.tabs.append(tab);
            pa.leaders.append(pa.pendingLeader);
        }
        pa.pendingTabType = QTextOption::LeftTab;
        pa.pendingLeader = RtfTab::None;
        break;
    case C_tb:
        pa.pendingTabType = QTextOption::LeftTab;
        pa.pendingLeader = RtfTab::None;
        break;
    case C_tqr: pa.pendingTabType = QTextOption::RightTab; break;
    case C_tqc: pa.pendingTabType = QTextOption::CenterTab; break;
    case C_tqdec: pa.pendingTabType = QTextOption::DelimiterTab; break;
    case C_tldot: pa.pendingLeader = RtfTab::Dots; break;
    case C_tlmdot: pa.pendingLeader = RtfTab::MiddleDots; break;
    case C_tlhyph: pa.pendingLeader = RtfTab::Hyphens; break;
    case C_tlul: pa.pendingLeader = RtfTab::Underline; break;
    case C_tlth: pa.pendingLeader = RtfTab::ThickLine; break;
    case C_tleq: pa.pendingLeader = RtfTab::EqualSigns; break;
    case C_rtlpar: pa.rtl = true; break;
    case C_ltrpar: pa.rtl = false; break;
    case C_pagebb: pa.pageBreakBefore = on; break;
    case C_keep: pa.keep = on; break;
    case C_keepn: pa.keepNext = on; break;
    case C_brdrt: pa.borderSides |= RtfBorder::Top; borderTarget_ = BorderTarget::Paragraph; break;
    case C_brdrb: pa.borderSides |= RtfBorder::Bottom; borderTarget_ = BorderTarget::Paragraph; break;
    case C_brdrl: pa.borderSides |= RtfBorder::Left; borderTarget_ = BorderTarget::Paragraph; break;
    case C_brdrr: pa.borderSides |= RtfBorder::Right; borderTarget_ = BorderTarget::Paragraph; break;
    case C_box:
        pa.borderSides = RtfBorder::Top | RtfBorder::Bottom | RtfBorder::Left | RtfBorder::Right;
        borderTarget_ = BorderTarget::Paragraph;
        break;
    case C_otherborder: borderTarget_ = BorderTarget::Other; break;
    case C_clbrdrt: borderTarget_ = BorderTarget::CellTop; pendingCell_.borders[0].given = true; break;
    case C_clbrdrl: borderTarget_ = BorderTarget::CellLeft; pendingCell_.borders[1].given = true; break;
    case C_clbrdrb: borderTarget_ = BorderTarget::CellBottom; pendingCell_.borders[2].given = true; break;
    case C_clbrdrr: borderTarget_ = BorderTarget::CellRight; pendingCell_.borders[3].given = true; break;
    // Row side words choose which of the six row borders later \brdr words fill; inside
    // \nesttableprops they go to the nested row definition.
    case C_trbrdrt: case C_trbrdrl: case C_trbrdrb: case C_trbrdrr: case C_trbrdrh: case C_trbrdrv: {
        static const BorderTarget targets[] = {BorderTarget::RowTop, BorderTarget::RowLeft,
                                               BorderTarget::RowBottom, BorderTarget::RowRight,
                                               BorderTarget::RowInnerH, BorderTarget::RowInnerV};
        const int side = cmd - C_trbrdrt;
        borderTarget_ = targets[side];
        RowDef &rd = rowDef(g.dest == Dest::NestTableProps ? 2 : 1);
        rd.borders[side].given = true;
        rd.anyBorderWord = true;
        break;
    }
    case C_brdrs: case C_brdrth: case C_brdrdb: case C_brdrsh: case C_brdrdot:
    case C_brdrdash: case C_brdrhair: case C_brdrtriple: case C_brdrnone: case C_brdrdashd:
    case C_brdrdashdd: case C_brdrw: case C_brsp: case C_brdrcf:
        setBorderWord(cmd, p);
        break;
    case C_shading: pa.shading = qBound(0, p, 10000); break;
    case C_bghoriz: pa.shadingPattern = RtfShading::Horizontal; break;
    case C_bgvert: pa.shadingPattern = RtfShading::Vertical; break;
    case C_bgfdiag: pa.shadingPattern = RtfShading::ForwardDiagonal; break;
    case C_bgbdiag: pa.shadingPattern = RtfShading::BackwardDiagonal; break;
    case C_bgcross: pa.shadingPattern = RtfShading::Cross; break;
    case C_bgdcross: pa.shadingPattern = RtfShading::DiagonalCross; break;
    case C_bgdkhoriz: pa.shadingPattern = RtfShading::DarkHorizontal; break;
    case C_bgdkvert: pa.shadingPattern = RtfShading::DarkVertical; break;
    case C_bgdkfdiag: pa.shadingPattern = RtfShading::DarkForwardDiagonal; break;
    case C_bgdkbdiag: pa.shadingPattern = RtfShading::DarkBackwardDiagonal; break;
    case C_bgdkcross: pa.shadingPattern = RtfShading::DarkCross; break;
    case C_bgdkdcross: pa.shadingPattern = RtfShading::DarkDiagonalCross; break;
    case C_cfpat: pa.cfpat = qMax(0, p); break;
    case C_cbpat: pa.cbpat = qMax(0, p); break;
    case C_outlinelevel: pa.outlineLevel = qBound(0, p, 9); break;
    case C_ls:
        if (g.dest == Dest::ListOverrideTable)
            overrideLs_ = p;
        else
            pa.ls = qMax(0, p);
        break;
    case C_ilvl: pa.ilvl = qBound(0, p, 8); break;

    case C_listid:
        if (g.onClose == OnClose::ListOverride || g.dest == Dest::ListOverrideTable)
            overrideListId_ = p;
        else
            listIdBuilding_ = p;
        break;
    case C_levelnfc: levelBuilding_.nfc = p; break;
    case C_levelstartat: levelBuilding_.start = p; break;
    case C_pnlvlblt: pnBuilding_.bullet = true; pnBuilding_.style = QTextListFormat::ListDisc; break;
    case C_pnlvlbody: pnBuilding_.bullet = false; break;
    case C_pnlvl: pnBuilding_.level = qBound(1, p, 9) - 1; break;
    case C_pndec: pnBuilding_.style = QTextListFormat::ListDecimal; break;
    case C_pnucltr: pnBuilding_.style = QTextListFormat::ListUpperAlpha; break;
    case C_pnlcltr: pnBuilding_.style = QTextListFormat::ListLowerAlpha; break;
    case C_pnucrm: pnBuilding_.style = QTextListFormat::ListUpperRoman; break;
    case C_pnlcrm: pnBuilding_.style = QTextListFormat::ListLowerRoman; break;
    case C_pnstart: pnBuilding_.start = p; break;

    // A new row definition replaces the previous one for that nesting level; rows already begun
    // keep the copy they took.
    case C_trowd:
        rowDef(g.dest == Dest::NestTableProps ? 2 : 1) = RowDef();
        pendingCell_ = CellDef();
        borderTarget_ = BorderTarget::Other;
        break;
    // Closes the cell definition gathered since the last \cellx, storing its right edge; a row
    // definition holds at most 63 cells.
    case C_cellx: {
        RowDef &rd = rowDef(g.dest == Dest::NestTableProps ? 2 : 1);
        if (rd.cells.size() < 63) {
            pendingCell_.right = qBound(-31680, p, 31680 * 4);
            rd.cells.append(pendingCell_);
            for (const BorderDef &b : pendingCell_.borders)
                rd.anyBorderWord = rd.anyBorderWord || b.given;
        }
        pendingCell_ = CellDef();
        borderTarget_ = BorderTarget::Other;
        break;
    }
    case C_clmgf: pendingCell_.merge |= MergeFirst; break;
    case C_clmrg: pendingCell_.merge |= MergeLeft; break;
    case C_clvmgf: pendingCell_.merge |= MergeTop; break;
    case C_clvmrg: pendingCell_.merge |= MergeUp; break;
    case C_clpadl: case C_clpadt: case C_clpadr: case C_clpadb:
        // cmd - C_clpadl gives 0..3 in the order l, t, r, b, so these words must stay in that
        // order in Cmd; the same holds for the unit and row padding words.
        pendingCell_.pad[cmd - C_clpadl] = qBound(0, p, 31680);
        break;
    case C_clpadfl: case C_clpadft: case C_clpadfr: case C_clpadfb:
        pendingCell_.padUnits[cmd - C_clpadfl] = qBound(0, p, 3);
        break;
    case C_clcbpat: pendingCell_.shading = qMax(0, p); break;
    case C_trpaddl: case C_trpaddt: case C_trpaddr: case C_trpaddb:
        rowDef(g.dest == Dest::NestTableProps ? 2 : 1).padd[cmd - C_trpaddl] = qBound(0, p, 31680);
        break;
    case C_trpaddfl: case C_trpaddft: case C_trpaddfr: case C_trpaddfb:
        rowDef(g.dest == Dest::NestTableProps ? 2 : 1).paddUnits[cmd - C_trpaddfl] = qBound(0, p, 3);
        break;
    case C_trgaph: rowDef(g.dest == Dest::NestTableProps ? 2 : 1).gap = qBound(0, p, 31680); break;
    case C_trleft: rowDef(g.dest == Dest::NestTableProps ? 2 : 1).left = qBound(-31680, p, 31680); break;
    case C_intbl: pa.inTable = true; break;
    // \itap0 takes the paragraph out of every table; other values up to kMaxTableDepth give its
    // table depth.
    case C_itap:
        pa.itap = qBound(0, p, kMaxTableDepth);
        if (pa.itap == 0)
            pa.inTable = false;
        else
            pa.inTable = true;
        break;
    case C_cell: if (body) endCell(1); break;
    case C_row: if (body) endRow(1); break;
    // Nested cells are at least depth 2.
    case C_nestcell: if (body) endCell(qMax(2, pa.itap)); break;
    case C_nestrow:
        // \nestrow may come inside \nesttableprops; it ends the row of the innermost open table,
        // at least depth 2.
        if (body || g.dest == Dest::NestTableProps)
            endRow(qMax(2, int(tables_.size())));
        break;
    // Inside a note \chftn writes the note's own number, one more than the finished notes of its
    // kind, since this note is counted only at its end. In the body it only records the mark's
    // state for the note that follows.
    case C_chftn:
        if (!body)
            break;
        if (!bodies_.empty() && bodies_.back().kind == OnClose::Note) {
            // The note's own number at its start.
            const int n = (noteKind_ == RtfNote::Endnote ? endnotesSeen_ : footnotesSeen_) + 1;
            CharState st = c;
            QTextCharFormat f = charFormat(st);
            f.setProperty(RtfProperty::NoteLabel, true);
            insertFormatted(noteLabel(noteKind_, n), f);
        } else {
            noteMarkPending_ = true;
            noteMarkState_ = c;
        }
        break;
    case C_ftnalt:
        if (!bodies_.empty() && bodies_.back().kind == OnClose::Note)
            noteKind_ = RtfNote::Endnote;
        break;
    // Values are RtfListLabels formats: 0 decimal, 1 upper roman, 2 lower roman, 3 upper letter, 4
    // lower letter.
    case C_aftnnar: endnoteNumbering_ = 0; break;
    case C_aftnnruc: endnoteNumbering_ = 1; break;
    case C_aftnnrlc: endnoteNumbering_ = 2; break;
    case C_aftnnauc: endnoteNumbering_ = 3; break;
    case C_aftnnalc: endnoteNumbering_ = 4; break;
    case C_levellegal: levelBuilding_.legal = on; break;
    case C_levelnorestart: levelBuilding_.noRestart = on; break;

    // Some writers put the picture's hex digits right after these words, so
    // digits beyond the word's own parameter are picture data.
    case C_pngblip:
    case C_jpegblip:
    case C_emfblip:
        pict_.kind = cmd == C_pngblip ? RtfPicture::Png
                   : cmd == C_jpegblip ? RtfPicture::Jpeg : RtfPicture::Emf;
        if (t.hasParam && g.dest == Dest::Pict)
            destText(t.paramText);
        break;
    case C_wmetafile:
        // Only the parameter's first digit is the mode; when following hex digits were read into
        // the parameter, the rest is picture data: parameter text "81234" gives mode 8 and "1234"
        // as hex.
        pict_.kind = RtfPicture::Wmf;
        pict_.metafileMode = t.hasParam && (t.paramText.front() >= '0' && t.paramText.front() <= '9')
                                 ? t.paramText.front() - '0' : 0;
        if (t.paramText.size() > 1 && g.dest == Dest::Pict)
            destText(t.paramText.sliced(1));
        break;
    case C_picw: pict_.picw = qBound(0, p, 100000); break;
    case C_pich: pict_.pich = qBound(0, p, 100000); break;
    case C_picwgoal: pict_.goalW = qBound(0, p, 31680 * 4); break;
    case C_pichgoal: pict_.goalH = qBound(0, p, 31680 * 4); break;
    case C_picscalex: pict_.scaleX = qBound(1, p, 1000); break;
    case C_picscaley: pict_.scaleY = qBound(1, p, 1000); break;
    case C_objw: objectGoalW_ = qBound(0, p, 31680 * 4); break;
    case C_objh: objectGoalH_ = qBound(0, p, 31680 * 4); break;

    // Paragraph, section and page marks act only in body text.
    case C_par:
        if (body) endParagraph(true);
        break;
    case C_sect:
        if (body) {
            // Only the main body records a section break and advances section_, which numbers the
            // headers and footers that follow.
            endParagraph(true, false, bodies_.empty());
            if (bodies_.empty())
                section_ = qMin(section_ + 1, 9999);
        }
        break;
    case C_page:
        if (body) endParagraph(true, true);
        break;
    // \line becomes U+2028, a line break inside the block.
    case C_line: addChars(u"\u2028"); break;
    case C_tab: addChars(u"\t"); break;
    case C_emdash: addChars(u"\u2014"); break;
    case C_endash: addChars(u"\u2013"); break;
    case C_emspace: addChars(u"\u2003"); break;
    case C_enspace: addChars(u"\u2002"); break;
    case C_qmspace: addChars(u"\u2005"); break;
    case C_bullet: addChars(u"\u2022"); break;
    case C_lquote: addChars(u"\u2018"); break;
    case C_rquote: addChars(u"\u2019"); break;
    case C_ldblquote: addChars(u"\u201C"); break;
    case C_rdblquote: addChars(u"\u201D"); break;
    case C_zwj: addChars(u"\u200D"); break;
    case C_zwnj: addChars(u"\u200C"); break;
    case C_ltrmark: addChars(u"\u200E"); break;
    case C_rtlmark: addChars(u"\u200F"); break;
    default: break;
    }
}

// Escaped braces and backslashes go through addBytes like text, so they join the current run in
// its code page.
void Parser::controlSymbol(char c)
{
    switch (c) {
    case '*': top().star = true; break;
    case '\\': addBytes("\\"); break;
    case '{': addBytes("{"); break;
    case '}': addBytes("}"); break;
    case '~': addChars(u"\u00A0"); break;
    case '-': addChars(u"\u00AD"); break;
    case '_': addChars(u"\u2011"); break;
    case '\t': addChars(u"\t"); break;
    default: break;  // \: \| and unknown symbols carry no text
    }
}

void Parser::text(QByteArrayView bytes)
{
    addBytes(bytes);
}

void Parser::hexByte(unsigned char b)
{
    const char c = char(b);
    addBytes(QByteArrayView(&c, 1));
}

void Parser::unicodeChar(int value)
{
    if (value < 0)
        value += 65536;
    if (value <= 0 || value > 0xFFFF)
        return;
    const char16_t ch = char16_t(value);
    addChars(QStringView(&ch, 1));
}

void Parser::destText(QByteArrayView bytes)
{
    Group &g = top();
    switch (g.dest) {
    case Dest::FontTable: {
        // A name ends at ';'; several entries may share one group.
        for (char c : bytes) {
            // A ';' ends an entry: a temporary group runs the entry's close action, which stores
            // the name and clears it for the next entry of the same group.
            if (c == ';') {
                Group tmp;
                tmp.onClose = OnClose::FontEntry;
                closeGroupAction(tmp);
            } else {
                fontNameBytes_.append(c);
            }
        }
        break;
    }
    // Only ';' matters here: the colour words before it set the components, and an entry with none
    // becomes an invalid colour.
    case Dest::ColorTable:
        for (char c : bytes) {
            if (c == ';') {
                colors_.append(colorSet_ ? QColor(red_, green_, blue_) : QColor());
                red_ = green_ = blue_ = 0;
                colorSet_ = false;
            }
        }
        break;
    // Text up to ';' is the style's name; pieces from several text tokens are appended.
    case Dest::StyleSheet: {
        QString s;
        decoder_.decode(bytes, codePage(), s);
        const qsizetype semi = s.indexOf(u';');
        styleName_ += semi >= 0 ? s.left(semi) : s;
        break;
    }
    case Dest::RevTable: {
        QString s;
        decoder_.decode(bytes, codePage(), s);
        const qsizetype semi = s.indexOf(u';');
        revName_ += semi >= 0 ? s.left(semi) : s;
        break;
    }
    case Dest::FieldInst:
        // Instruction text stops growing at about 65536 characters.
        if (!fields_.empty() && fields_.back().instruction.size() < 65536) {
            decoder_.decode(bytes, codePage(), fields_.back().instruction);
        }
        break;
    case Dest::Pict:
        // Two hex digits per byte, so the hex limit is twice the byte limit.
        if (pict_.hex.size() + bytes.size() <= kMaxPictureBytes * 2)
            pict_.hex.append(bytes.data(), bytes.size());
        break;
    case Dest::PnTextBefore:
    case Dest::PnTextAfter: {
        QString s;
        decoder_.decode(bytes, codePage(), s);
        (g.dest == Dest::PnTextBefore ? pnBuilding_.before : pnBuilding_.after) += s;
        break;
    }
    case Dest::LevelText: {
        // Bytes here are lengths and level placeholders as much as text;
        // the text itself is in the code page of the level's font.
        for (char c : bytes) {
            // A ';' after the full length has been read ends the level text and is dropped; a ';'
            // within the length is part of it.
            if (c == ';' && !levelText_.isEmpty() && levelText_.size() > levelText_.at(0).unicode())
                continue;
            // Bytes above 0x7F wait as private-use characters until the
            // level's font, given after its text, says their code page.
            const auto u = static_cast<unsigned char>(c);
            // The first character, the length, is stored as its byte value.
            levelText_.append(QChar(char16_t(levelText_.isEmpty() || u < 0x80 ? u : 0xF700 + u)));
        }
        break;
    }
    default:
        break;
    }
}

void Parser::flushFontName()
{
    if (fontNameBytes_.isEmpty())
        return;
    auto f = fonts_.constFind(fontEntry_);
    const int cp = f != fonts_.constEnd() && f->codePage ? f->codePage : docCodePage_;
    decoder_.decode(fontNameBytes_, cp, fontName_);
    fontNameBytes_.clear();
}

// Body bytes wait undecoded. A change of character state inserts the current run; a change of code
// page decodes what is waiting first, so each stretch decodes with its own font's code page. Past
// 64 KiB the bytes are decoded early to bound the buffer.
void Parser::addBytes(QByteArrayView bytes)
{
    Group &g = top();
    if (g.dest != Dest::Body) {
        destText(bytes);
        return;
    }
    if (!(g.chr == runState_) && (!run_.isEmpty() || !pendingBytes_.isEmpty()))
        flushRun();
    runState_ = g.chr;
    const int cp = codePage();
    if (!pendingBytes_.isEmpty() && cp != pendingCodePage_)
        flushBytes();
    pendingCodePage_ = cp;
    pendingBytes_.append(bytes.data(), bytes.size());
    if (pendingBytes_.size() > 65536)
        flushBytes();
}

void Parser::flushBytes()
{
    if (pendingBytes_.isEmpty())
        return;
    decoder_.decode(pendingBytes_, pendingCodePage_, run_);
    pendingBytes_.clear();
}

// Already decoded characters; waiting bytes are decoded first so the text keeps its order.
void Parser::addChars(QStringView s)
{
    Group &g = top();
    if (g.dest != Dest::Body) {
        switch (g.dest) {
        case Dest::FieldInst:
            if (!fields_.empty())
                fields_.back().instruction += s;
            break;
        case Dest::StyleSheet: styleName_ += s; break;
        case Dest::RevTable: revName_ += s; break;
        case Dest::LevelText: levelText_ += s; break;
        case Dest::PnTextBefore: pnBuilding_.before += s; break;
        case Dest::PnTextAfter: pnBuilding_.after += s; break;
        case Dest::FontTable:
            flushFontName();
            fontName_ += s;
            break;
        default: break;
        }
        return;
    }
    flushBytes();
    if (!(g.chr == runState_) && !run_.isEmpty())
        flushRun();
    runState_ = g.chr;
    run_ += s;
}

// Called before any content or paragraph end. A paragraph with \intbl\itap2 while one table is
// open opens a nested one; a paragraph without \intbl closes them all. A row left pending by
// endRow gets a new row with the current definition; nested rows start empty and get theirs at
// \nestrow.
void Parser::beginContent()
{
    // Starts, continues or ends tables, as the paragraph's \intbl and \itap say.
    const ParaState &p = para();
    const int want = p.inTable ? qBound(1, p.itap, kMaxTableDepth) : 0;
    if (int(tables_.size()) > want)
        closeTablesTo(want);
    for (;;) {
        PendingTable *t = table();
        if (t && t->rowPending) {
            t->rows.emplace_back();
            t->defs.push_back(t->depth > 1 ? RowDef() : rowDef(t->depth));
            t->col = 0;
            t->rowPending = false;
        }
        if (int(tables_.size()) >= want)
            break;
        openTable();
    }
}

// afterParagraphMark records that a \par just opened an empty block, which closeInnermostTable
// removes before building the outer table.
void Parser::openTable()
{
    auto t = std::make_unique<PendingTable>();
    t->depth = int(tables_.size()) + 1;
    t->afterParagraphMark = t->depth == 1 && lastWasPar_;
    QTextTableFormat &tf = t->format;
    // The look before row formats apply; applyRowFormat changes the border and padding from the
    // first row's definition.
    tf.setBorder(0.5);
    tf.setCellPadding(2);
    tf.setCellSpacing(0);
    tf.setBorderCollapse(true);
    t->rows.emplace_back();
    t->defs.push_back(rowDef(t->depth));
    if (t->depth > 1) {
        // The row definition of a nested table comes at the row's end.
        t->defs.back() = RowDef();
        // Makes sure the outer table's current cell exists and counts towards its columns, since
        // the nested table will become a step of it.
        cellOps();  // the cell of the outer table that holds it
    }
    tables_.push_back(std::move(t));
}

// The outermost table is built into the document when it closes; a nested one becomes a Table step
// in the enclosing table's current cell and is built with that table.
void Parser::closeInnermostTable()
{
    std::unique_ptr<PendingTable> t = std::move(tables_.back());
    tables_.pop_back();
    if (tables_.empty()) {
        // A table follows the paragraph before it; the empty block that the
        // last paragraph mark opened is not kept in front of it.
        if (t->afterParagraphMark && cur_.block().length() <= 1 && cur_.block().previous().isValid()) {
            QTextCursor probe(cur_.block().previous());
            if (!probe.currentTable())
                cur_.deletePreviousChar();
        }
        QTextTable *table = buildTable(*t, cur_);
        // The cursor moves to the block after the table, where the following text goes.
        cur_ = table->lastCursorPosition();
        cur_.movePosition(QTextCursor::NextBlock);
        lastWasPar_ = false;
    } else {
        PendingOp op;
        op.kind = PendingOp::Table;
        op.nested = std::shared_ptr<PendingTable>(std::move(t));
        cellOps().push_back(std::move(op));
    }
}

void Parser::closeTablesTo(int depth)
{
    while (int(tables_.size()) > depth)
        closeInnermostTable();
}

// The step list of the current cell of the innermost table, creating the row and cells up to col;
// columns past kMaxColumns - 1 share the last one. col 3 in an empty row makes four cells and at
// least four columns.
std::vector<PendingOp> &Parser::cellOps()
{
    PendingTable *t = table();
    if (t->rows.empty()) {
        t->rows.emplace_back();
        t->defs.emplace_back();
    }
    auto &row = t->rows.back();
    const int col = qMin(t->col, kMaxColumns - 1);
    if (int(row.size()) <= col)
        row.resize(size_t(col) + 1);
    t->columns = qMax(t->columns, col + 1);
    return row[size_t(col)];
}

namespace {
// Where a cell of the file lands in the table's grid of columns.
struct PlacedCell {
    int column = 0;
    int span = 1;
    int flags = 0;
    size_t cell = 0;  // index of its content in the pending row
};

// A cell of paragraph ends only holds nothing worth keeping.
bool holdsContent(const std::vector<PendingOp> &ops)
{
    return std::any_of(ops.begin(), ops.end(),
                       [](const PendingOp &op) { return op.kind != PendingOp::ParagraphEnd; });
}

// The triple {style, width, ARGB colour or 0} that CellBorderTop describes.
QList<int> borderValue(const BorderDef &b, const QList<QColor> &colors)
{
    const QColor c = b.color > 0 && b.color < colors.size() ? colors.at(b.color) : QColor();
    return {b.style, b.width, c.isValid() ? int(c.rgba()) : 0};
}

// How the view draws a border the file gives.
void showBorder(QTextTableCellFormat &cf, int side, const BorderDef &b, const QList<QColor> &colors)
{
    qreal width = 0;
    QTextFrameFormat::BorderStyle style = QTextFrameFormat::BorderStyle_Solid;
    switch (b.style) {
    case RtfBorder::None: style = QTextFrameFormat::BorderStyle_None; break;
    case RtfBorder::Double:
    case RtfBorder::Triple: style = QTextFrameFormat::BorderStyle_Double; break;
    case RtfBorder::Dotted: style = QTextFrameFormat::BorderStyle_Dotted; break;
    case RtfBorder::Dashed: style = QTextFrameFormat::BorderStyle_Dashed; break;
    case RtfBorder::DotDash: style = QTextFrameFormat::BorderStyle_DotDash; break;
    case RtfBorder::DotDotDash: style = QTextFrameFormat::BorderStyle_DotDotDash; break;
    default: break;
    }
    // \brdrw10 single gives 0.5 pt; thick with width 15 gives 0.75 * 2 = 1.5 pt; double with width
    // 10 gives max(1.5, 2.25) = 2.25 pt.
    if (b.style != RtfBorder::None) {
        width = qMax(0.5, b.width / 20.0);  // twips to points
        if (b.style == RtfBorder::Thick)
            width *= 2;
        if (b.style == RtfBorder::Double || b.style == RtfBorder::Triple)
            width = qMax(width * 3, 2.25);  // two lines and the gap between them
    }
    // Invalid or automatic colours draw black.
    const QColor c = b.color > 0 && b.color < colors.size() && colors.at(b.color).isValid()
                         ? colors.at(b.color) : QColor(Qt::black);
    switch (side) {
    case 0: cf.setTopBorder(width); cf.setTopBorderStyle(style); cf.setTopBorderBrush(c); break;
    case 1: cf.setLeftBorder(width); cf.setLeftBorderStyle(style); cf.setLeftBorderBrush(c); break;
    case 2: cf.setBottomBorder(width); cf.setBottomBorderStyle(style); cf.setBottomBorderBrush(c); break;
    default: cf.setRightBorder(width); cf.setRightBorderStyle(style); cf.setRightBorderBrush(c); break;
    }
}

// Padding in points from a value and its unit word (3 means twips; 0 means
// the value does not apply).
qreal paddingPoints(int value, int units) { return units == 3 && value >= 0 ? value / 20.0 : -1; }
}

// Only the first row's definition reaches the table format. Row borders are stored as six triples,
// with style -2 marking sides the file did not give.
void Parser::applyRowFormat(QTextTableFormat &tf, const RowDef &def) const
{
    if (def.gap >= 0)
        tf.setProperty(RtfProperty::RowGap, def.gap);
    if (def.left)
        tf.setProperty(RtfProperty::RowLeft, def.left);
    QList<int> padd, units;
    bool anyPadd = false;
    for (int i = 0; i < 4; ++i) {
        padd.append(def.padd[i]);
        units.append(def.paddUnits[i]);
        anyPadd = anyPadd || def.padd[i] >= 0 || def.paddUnits[i] >= 0;
    }
    if (anyPadd) {
        tf.setProperty(RtfProperty::RowPadding, QVariant::fromValue(padd));
        tf.setProperty(RtfProperty::RowPaddingUnits, QVariant::fromValue(units));
    }
    QList<int> rowBorders;
    bool anyRowBorder = false;
    for (const BorderDef &b : def.borders) {
        rowBorders += b.given ? borderValue(b, colors_) : QList<int>{-2, 0, 0};
        anyRowBorder = anyRowBorder || b.given;
    }
    if (anyRowBorder)
        tf.setProperty(RtfProperty::RowBorders, QVariant::fromValue(rowBorders));
    tf.setProperty(RtfProperty::BordersFromFile, true);
    // Cells draw the borders the file gives; the table adds none of its own.
    tf.setBorder(def.anyBorderWord ? 0.5 : 0);
    if (def.gap >= 0)
        tf.setCellPadding(def.gap / 20.0);
}

// Given borders are stored as read and drawn; sides without one are drawn as none.
void Parser::applyCellFormat(QTextTableCellFormat &cf, const RowDef &row, const CellDef &cell) const
{
    static const int ids[] = {RtfProperty::CellBorderTop, RtfProperty::CellBorderLeft,
                              RtfProperty::CellBorderBottom, RtfProperty::CellBorderRight};
    for (int side = 0; side < 4; ++side) {
        const BorderDef &b = cell.borders[side];
        if (b.given) {
            cf.setProperty(ids[side], QVariant::fromValue(borderValue(b, colors_)));
            showBorder(cf, side, b, colors_);
        } else {
            // Without a border of its own the cell shows none, as in Word.
            BorderDef none;
            showBorder(cf, side, none, colors_);
        }
    }
    QList<int> pad, units;
    bool anyPad = false;
    for (int i = 0; i < 4; ++i) {
        pad.append(cell.pad[i]);
        units.append(cell.padUnits[i]);
        anyPad = anyPad || cell.pad[i] >= 0 || cell.padUnits[i] >= 0;
    }
    if (anyPad) {
        cf.setProperty(RtfProperty::CellPadding, QVariant::fromValue(pad));
        cf.setProperty(RtfProperty::CellPaddingUnits, QVariant::fromValue(units));
    }
    // Word reads \clpadl as the top padding and \clpadt as the left one.
    const qreal rowLeft = paddingPoints(row.padd[0], row.paddUnits[0]);
    const qreal rowRight = paddingPoints(row.padd[2], row.paddUnits[2]);
    const qreal gap = row.gap >= 0 ? row.gap / 20.0 : -1;
    qreal v;
    // Left and right padding fall back from the cell to the row padding to \trgaph; top and bottom
    // fall back to the row only. With no padding words and \trgaph108 both sides get 5.4 pt.
    if ((v = paddingPoints(cell.pad[1], cell.padUnits[1])) >= 0 || (v = rowLeft) >= 0 || (v = gap) >= 0)
        cf.setLeftPadding(v);
    if ((v = paddingPoints(cell.pad[2], cell.padUnits[2])) >= 0 || (v = rowRight) >= 0 || (v = gap) >= 0)
        cf.setRightPadding(v);
    if ((v = paddingPoints(cell.pad[0], cell.padUnits[0])) >= 0 || (v = paddingPoints(row.padd[1], row.paddUnits[1])) >= 0)
        cf.setTopPadding(v);
    if ((v = paddingPoints(cell.pad[3], cell.padUnits[3])) >= 0 || (v = paddingPoints(row.padd[3], row.paddUnits[3])) >= 0)
        cf.setBottomPadding(v);
    // Shading applies only with a valid colour from the table; index 0 leaves the cell unshaded.
    if (cell.shading > 0 && cell.shading < colors_.size() && colors_.at(cell.shading).isValid()) {
        cf.setProperty(RtfProperty::CellShading, colors_.at(cell.shading));
        cf.setBackground(colors_.at(cell.shading));
    }
}

// Lays out the collected rows once: columns from all cell edges, horizontal merges folded into
// spans, content replayed, then cell formats, then merges.
QTextTable *Parser::buildTable(PendingTable &pending, QTextCursor &at)
{
    PendingTable *t = &pending;
    const int rows = int(t->rows.size());

    // The grid's columns lie between every distinct cell edge of every row,
    // so a cell that is wider than the cells above it spans columns.
    std::vector<int> edges;
    for (const RowDef &row : t->defs)
        for (const CellDef &c : row.cells)
            edges.push_back(c.right);
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    if (int(edges.size()) > kMaxColumns)
        edges.clear();  // too irregular: cells are placed one after another

    std::vector<std::vector<PlacedCell>> placed(static_cast<size_t>(rows));
    int columns = 1;
    for (int r = 0; r < rows; ++r) {
        QList<int> rowEdges, flags;
        for (const CellDef &c : t->defs[size_t(r)].cells) {
            rowEdges.append(c.right);
            flags.append(c.merge);
        }
        int next = 0;  // first free column
        for (size_t c = 0; c < t->rows[size_t(r)].size(); ++c) {
            PlacedCell p;
            p.cell = c;
            p.flags = flags.value(int(c));
            p.column = next;
            // Each cell spans the grid columns between its left and right edges. Rows with edges
            // 2000, 4000 over one with 4000 give edges {2000, 4000}; the lower row's cell has
            // first 0 and last 1, so it spans two columns.
            if (!edges.empty() && int(c) < rowEdges.size()) {
                const int left = c == 0 ? INT_MIN : rowEdges.at(int(c) - 1);
                const int first = int(std::upper_bound(edges.begin(), edges.end(), left) - edges.begin());
                const int last = int(std::lower_bound(edges.begin(), edges.end(), rowEdges.at(int(c))) - edges.begin());
                // A cell whose edges fall before the first free column keeps that column and span
                // 1.
                if (first >= next && last >= first) {
                    p.column = first;
                    p.span = last - first + 1;
                }
            }
            if (p.column >= kMaxColumns)
                break;
            p.span = qMin(p.span, kMaxColumns - p.column);
            if ((p.flags & MergeLeft) && !placed[size_t(r)].empty()) {
                // Merged into the cell on its left: that cell grows.
                PlacedCell &prev = placed[size_t(r)].back();
                prev.span = p.column + p.span - prev.column;
                if (holdsContent(t->rows[size_t(r)][c]))
                    for (PendingOp &op : t->rows[size_t(r)][c])
                        t->rows[size_t(r)][prev.cell].push_back(std::move(op));
            } else {
                placed[size_t(r)].push_back(p);
            }
            next = p.column + p.span;
            columns = qMax(columns, next);
        }
    }
    // Column widths are the gaps between successive edges in points, at least one twip each; the
    // first column is measured from 0.
    if (!edges.empty()) {
        QList<QTextLength> widths;
        int prev = 0;
        for (int e : edges) {
            widths.append(QTextLength(QTextLength::FixedLength, qMax(1, e - prev) / 20.0));
            prev = e;
        }
        t->format.setColumnWidthConstraints(widths);
    }

    applyRowFormat(t->format, t->defs.empty() ? RowDef() : t->defs.front());
    // A table without rows still gets one row.
    QTextTable *table = at.insertTable(qMax(1, rows), columns, t->format);
    for (int r = 0; r < rows; ++r) {
        for (const PlacedCell &p : placed[size_t(r)]) {
            std::vector<PendingOp> &ops = t->rows[size_t(r)][p.cell];
            // A cell merged into the one above adds nothing unless it holds text.
            if ((p.flags & MergeUp) && !holdsContent(ops))
                continue;
            QTextCursor cell = table->cellAt(r, p.column).firstCursorPosition();
            for (const PendingOp &op : ops) {
                switch (op.kind) {
                case PendingOp::Text: cell.insertText(op.text, op.charFormat); break;
                case PendingOp::Image: cell.insertImage(op.charFormat.toImageFormat()); break;
                case PendingOp::ParagraphEnd: insertParagraphEnd(cell, op); break;
                case PendingOp::Table:
                    if (op.nested) {
                        // Before a nested table, the empty block that a paragraph end left in the
                        // same cell is removed, so the table follows the paragraph.
                        if (cell.block().length() <= 1 && cell.block().previous().isValid()
                            && table->cellAt(cell.block().previous().position()) == table->cellAt(cell.position()))
                            cell.deletePreviousChar();
                        QTextTable *inner = buildTable(*op.nested, cell);
                        cell = inner->lastCursorPosition();
                        cell.movePosition(QTextCursor::NextBlock);
                    }
                    break;
                }
            }
            ops.clear();
        }
    }
    // Cell formats last: the first paragraph's mark shares its character
    // with the cell's format, so setting that mark would replace them.
    for (int r = 0; r < rows; ++r) {
        const RowDef &def = t->defs[size_t(r)];
        for (const PlacedCell &p : placed[size_t(r)]) {
            // Cells without a definition keep the default cell format.
            if (int(p.cell) >= def.cells.size())
                continue;
            QTextTableCell tc = table->cellAt(r, p.column);
            QTextTableCellFormat cf = tc.format().toTableCellFormat();
            applyCellFormat(cf, def, def.cells.at(int(p.cell)));
            tc.setFormat(cf);
        }
    }

    // Each merge rebuilds the table's grid of cells, so very many are not done.
    constexpr int kMaxMerges = 2000;
    int merges = 0;
    auto mergedBelow = [&](int r, int column) {
        for (const PlacedCell &p : placed[size_t(r)])
            if (p.column == column)
                return (p.flags & MergeUp) != 0;
        return false;
    };
    for (int r = 0; r < rows && merges < kMaxMerges; ++r) {
        for (const PlacedCell &p : placed[size_t(r)]) {
            if (p.flags & MergeUp)
                continue;
            int height = 1;
            // A cell with MergeTop extends down over the rows whose cell in the same column has
            // MergeUp: MergeTop in row 0 and MergeUp in rows 1 and 2 merge a height of 3.
            if (p.flags & MergeTop)
                while (r + height < rows && mergedBelow(r + height, p.column))
                    ++height;
            if ((height > 1 || p.span > 1) && merges++ < kMaxMerges)
                table->mergeCells(r, p.column, height, p.span);
        }
    }
    return table;
}

// Each distinct state is built once and cached. Colour indices go through color(), so index 0
// leaves the colour unset.
QTextCharFormat Parser::charFormat(const CharState &s)
{
    auto it = formatCache_.find(s);
    if (it != formatCache_.end())
        return it->second;
    QTextCharFormat f;
    auto font = fonts_.constFind(s.font);
    if (font != fonts_.constEnd() && !font->name.isEmpty()) {
        f.setFontFamilies(QStringList{font->name});
        if (font->charset)
            f.setProperty(RtfProperty::FontCharset, font->charset);
    }
    f.setFontPointSize(s.halfPoints / 2.0);
    if (s.bold) f.setFontWeight(QFont::Bold);
    if (s.italic) f.setFontItalic(true);
    if (s.underline != RtfUnderline::None) {
        QTextCharFormat::UnderlineStyle st = QTextCharFormat::SingleUnderline;
        switch (s.underline) {
        case RtfUnderline::Dotted:
        case RtfUnderline::ThickDotted: st = QTextCharFormat::DotLine; break;
        case RtfUnderline::Dash:
        case RtfUnderline::LongDash:
        case RtfUnderline::ThickDash:
        case RtfUnderline::ThickLongDash: st = QTextCharFormat::DashUnderline; break;
        case RtfUnderline::DashDot:
        case RtfUnderline::ThickDashDot: st = QTextCharFormat::DashDotLine; break;
        case RtfUnderline::DashDotDot:
        case RtfUnderline::ThickDashDotDot: st = QTextCharFormat::DashDotDotLine; break;
        case RtfUnderline::Wave:
        case RtfUnderline::HeavyWave:
        case RtfUnderline::DoubleWave: st = QTextCharFormat::WaveUnderline; break;
        default: break;
        }
        f.setUnderlineStyle(st);
        // Only kinds other than single are recorded, since SingleUnderline alone describes it
        // exactly.
        if (s.underline != RtfUnderline::Single)
            f.setProperty(RtfProperty::UnderlineKind, s.underline);
    }
    if (QColor c = color(s.underlineColor); c.isValid()) f.setUnderlineColor(c);
    if (s.strike || s.doubleStrike) f.setFontStrikeOut(true);
    if (s.doubleStrike) f.setProperty(RtfProperty::DoubleStrike, true);
    if (s.superSub > 0) f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    if (s.superSub < 0) f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    if (s.baselineShift) {
        // Raised or lowered text keeps its size; the offset is a share of it.
        f.setProperty(RtfProperty::BaselineShift, s.baselineShift);
        f.setBaselineOffset(qBound(-100.0, s.baselineShift * 100.0 / s.halfPoints, 100.0));
    }
    if (QColor c = color(s.fg); c.isValid()) f.setForeground(c);
    if (QColor c = color(s.bg); c.isValid()) f.setBackground(c);
    if (QColor c = color(s.highlight); c.isValid()) {
        f.setProperty(RtfProperty::HighlightColor, c);
        f.setBackground(c);
    }
    if (s.caps) f.setFontCapitalization(QFont::AllUppercase);
    // Small caps wins when both are set, as it is applied last.
    if (s.smallCaps) f.setFontCapitalization(QFont::SmallCaps);
    if (s.hidden) f.setProperty(RtfProperty::Hidden, true);
    if (s.outline) f.setProperty(RtfProperty::Outline, true);
    if (s.shadow) f.setProperty(RtfProperty::Shadow, true);
    if (s.emboss) f.setProperty(RtfProperty::Emboss, true);
    if (s.imprint) f.setProperty(RtfProperty::Imprint, true);
    if (s.protect) f.setProperty(RtfProperty::Protected, true);
    if (s.disabled) f.setProperty(RtfProperty::Disabled, true);
    if (s.revised) f.setProperty(RtfProperty::Revised, true);
    if (s.deleted) f.setProperty(RtfProperty::Deleted, true);
    // The author is attached only to revised or deleted text, and only when the index is in the
    // revision table.
    if (s.revAuthor >= 0 && s.revAuthor < revAuthors_.size() && (s.revised || s.deleted))
        f.setProperty(RtfProperty::RevisionAuthor, revAuthors_.at(s.revAuthor));
    if (s.animation) f.setProperty(RtfProperty::Animation, s.animation);
    if (s.spacingTwips) {
        f.setFontLetterSpacingType(QFont::AbsoluteSpacing);
        // Twips to points.
        f.setFontLetterSpacing(s.spacingTwips / 20.0);
    }
    if (s.lang) f.setProperty(RtfProperty::Language, s.lang);
    if (s.kerning) f.setProperty(RtfProperty::Kerning, s.kerning);
    if (s.link >= 0 && s.link < links_.size()) {
        f.setAnchor(true);
        f.setAnchorHref(links_.at(s.link));
    }
    if (formatCache_.size() > 4096)
        formatCache_.clear();
    formatCache_.emplace(s, f);
    return f;
}

// Margins and indents are twips divided by 20, giving points; zero values are left unset.
QTextBlockFormat Parser::blockFormat(const ParaState &p) const
{
    QTextBlockFormat b;
    switch (p.align) {
    case 1: b.setAlignment(Qt::AlignHCenter); break;
    case 2: b.setAlignment(Qt::AlignRight | Qt::AlignAbsolute); break;
    case 3: b.setAlignment(Qt::AlignJustify); break;
    default: break;
    }
    if (p.li) b.setLeftMargin(p.li / 20.0);
    if (p.ri) b.setRightMargin(p.ri / 20.0);
    if (p.fi) b.setTextIndent(p.fi / 20.0);
    if (p.sb) b.setTopMargin(p.sb / 20.0);
    if (p.sa) b.setBottomMargin(p.sa / 20.0);
    if (p.sl) {
        b.setProperty(RtfProperty::LineSpacing, p.sl);
        b.setProperty(RtfProperty::LineSpacingMultiple, p.slMult);
        // With \slmult and a positive value, \sl is a multiple of 240: \sl360\slmult1 gives 150
        // percent. A negative value is an exact height, \sl-240 gives 12 pt; otherwise it is a
        // minimum height.
        if (p.slMult && p.sl > 0)
            b.setLineHeight(p.sl * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
        else if (p.sl < 0)
            b.setLineHeight(-p.sl / 20.0, QTextBlockFormat::FixedHeight);
        else
            b.setLineHeight(p.sl / 20.0, QTextBlockFormat::MinimumHeight);
    }
    if (!p.tabs.isEmpty()) {
        b.setTabPositions(p.tabs);
        bool anyLeader = false;
        for (int l : p.leaders)
            anyLeader = anyLeader || l != RtfTab::None;
        if (anyLeader)
            b.setProperty(RtfProperty::TabLeaders, QVariant::fromValue(p.leaders));
    }
    if (p.rtl) b.setLayoutDirection(Qt::RightToLeft);
    if (p.pageBreakBefore) b.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    if (p.keep) b.setNonBreakableLines(true);
    if (p.keepNext) b.setProperty(RtfProperty::KeepWithNext, true);
    if (p.borderSides) {
        b.setProperty(RtfProperty::BorderSides, p.borderSides);
        b.setProperty(RtfProperty::BorderStyle, p.borderStyle);
        b.setProperty(RtfProperty::BorderWidth, p.borderWidth);
        b.setProperty(RtfProperty::BorderSpace, p.borderSpace);
        if (QColor c = color(p.borderColor); c.isValid())
            b.setProperty(RtfProperty::BorderColor, c);
    }
    if (p.shading) b.setProperty(RtfProperty::ShadingPercent, p.shading);
    if (p.shadingPattern) b.setProperty(RtfProperty::ShadingPattern, p.shadingPattern);
    if (QColor c = color(p.cfpat); c.isValid()) b.setProperty(RtfProperty::ShadingForeground, c);
    if (QColor c = color(p.cbpat); c.isValid()) {
        b.setProperty(RtfProperty::ShadingBackground, c);
        b.setBackground(c);
    }
    // Outline levels 0 to 5 become heading levels 1 to 6.
    if (p.outlineLevel >= 0 && p.outlineLevel < 6)
        b.setHeadingLevel(p.outlineLevel + 1);
    // The list's levels are stored on each paragraph as lists of {nfc, start, text, legal,
    // norestart}.
    if (p.ls > 0 && listDefFor(p.ls)) {
        // The file's list definition goes back out with every paragraph
        // of the list, whether a QTextList or the text labels it.
        const ListDef *def = listDefFor(p.ls);
        QVariantList levels;
        for (const ListLevelDef &lv : def->levels)
            levels.append(QVariant(QVariantList{lv.nfc, lv.start, lv.text, lv.legal, lv.noRestart}));
        b.setProperty(RtfProperty::ListOverrideIndex, p.ls);
        b.setProperty(RtfProperty::ListLevelIndex, p.ilvl);
        b.setProperty(RtfProperty::ListLevels, levels);
    }
    if (p.style >= 0) {
        auto it = styles_.constFind(p.style);
        if (it != styles_.constEnd() && !it->name.isEmpty())
            b.setProperty(RtfProperty::StyleName, it->name);
    }
    return b;
}

// Follows \ls through the override table to its \listid and the list table. An \ls without an
// override maps to list id 0, found only if a list has that id.
const ListDef *Parser::listDefFor(int ls) const
{
    auto ov = overrides_.constFind(ls);
    const int listId = ov != overrides_.constEnd() ? *ov : 0;
    auto def = lists_.constFind(listId);
    return def != lists_.constEnd() ? &*def : nullptr;
}

// A level 0 text of placeholder 0 then "." in decimal goes to a QTextList; "\'00.\'01" at level 1
// has two placeholders and is written as text. Bullets (nfc 23) always use a QTextList.
bool Parser::labelledAsText(const ParaState &p) const
{
    // QTextList numbers one level by itself; labels that show other levels,
    // restart under their parent or use formats it lacks are written as text.
    if (p.ls <= 0)
        return false;
    const ListDef *def = listDefFor(p.ls);
    if (!def || p.ilvl >= def->levels.size())
        return false;
    const ListLevelDef &lv = def->levels.at(p.ilvl);
    if (lv.nfc == 23)
        return false;
    int placeholders = 0, which = -1;
    for (QChar ch : lv.text)
        if (ch.unicode() < 9) {
            ++placeholders;
            which = ch.unicode();
        }
    // Formats 0 to 4 are those listStyleForNfc maps exactly.
    const bool simpleFormat = lv.nfc >= 0 && lv.nfc <= 4;
    return p.ilvl > 0 || !simpleFormat || lv.legal || placeholders != 1 || which != p.ilvl;
}

// Runs before a paragraph's first content, at most once. Every paragraph of a Word list advances
// its counter, even one shown by a QTextList, so text labels that follow count it.
void Parser::labelParagraph()
{
    if (paragraphLabelled_ || paragraphHasContent_)
        return;
    paragraphLabelled_ = true;
    const ParaState &p = para();
    const ListDef *def = p.ls > 0 ? listDefFor(p.ls) : nullptr;
    if (!def)
        return;
    // Every paragraph of the list counts, labelled here or by its QTextList.
    QList<RtfListLabels::Level> levels;
    for (const ListLevelDef &lv : def->levels)
        levels.append(RtfListLabels::Level{lv.nfc, lv.start, lv.text, lv.legal, lv.noRestart});
    const QString label = listCounters_[p.ls].next(levels, p.ilvl);
    if (!labelledAsText(p))
        return;
    QTextCharFormat f = charFormat(chr());
    f.setProperty(RtfProperty::ListLabelText, true);
    // A tab separates the label from the paragraph's text.
    QString text = label + u'\t';
    if (table()) {
        PendingOp op;
        op.text = text;
        op.charFormat = f;
        cellOps().push_back(std::move(op));
    } else {
        cur_.insertText(text, f);
    }
    paragraphHasContent_ = true;
    lastWasPar_ = false;
}

// Word lists get one QTextList per (ls, ilvl), created at the first paragraph and reused; \pn
// paragraphs share pnList_ until a paragraph without list data resets it.
QTextList *Parser::listFor(const ParaState &p, QTextCursor &c)
{
    if (p.ls > 0 && labelledAsText(p))
        return nullptr;
    if (p.ls > 0) {
        // ilvl is at most 8, so it fits in the low eight bits.
        const qint64 key = (qint64(p.ls) << 8) | p.ilvl;
        auto it = textLists_.constFind(key);
        if (it != textLists_.constEnd())
            return *it;
        QTextListFormat lf;
        // Indent one per level: level 0 indents once.
        lf.setIndent(p.ilvl + 1);
        lf.setStyle(QTextListFormat::ListDecimal);
        lf.setProperty(RtfProperty::ListOverrideIndex, p.ls);
        auto ov = overrides_.constFind(p.ls);
        const int listId = ov != overrides_.constEnd() ? *ov : 0;
        auto def = lists_.constFind(listId);
        if (def != lists_.constEnd() && p.ilvl < def->levels.size()) {
            const ListLevelDef &lv = def->levels.at(p.ilvl);
            lf.setStyle(QTextListFormat::Style(listStyleForNfc(lv.nfc)));
            if (lv.nfc == 23) {
                const QString bullet = normalisedBullet(lv.text);
                if (!bullet.isEmpty())
                    lf.setProperty(RtfProperty::ListBulletText, bullet);
            } else if (lv.nfc != 255) {
                // Text before the first and after the last level placeholder.
                qsizetype first = -1, last = -1;
                for (qsizetype i = 0; i < lv.text.size(); ++i) {
                    if (lv.text.at(i).unicode() < 9) {
                        if (first < 0)
                            first = i;
                        last = i;
                    }
                }
                // "(\'00)" gives prefix "(" and suffix ")".
                if (first >= 0) {
                    lf.setNumberPrefix(lv.text.left(first));
                    lf.setNumberSuffix(lv.text.mid(last + 1));
                }
            }
            // A start other than 1 is stored as a property for the writer.
            if (lv.start != 1)
                lf.setProperty(RtfProperty::ListStart, lv.start);
        }
        QTextList *list = c.createList(lf);
        textLists_.insert(key, list);
        return list;
    }
    if (p.pnActive) {
        if (pnList_)
            return pnList_;
        QTextListFormat lf;
        lf.setIndent(p.pn.level + 1);
        lf.setStyle(QTextListFormat::Style(p.pn.style));
        if (p.pn.bullet) {
            lf.setStyle(QTextListFormat::ListDisc);
            const QString b = normalisedBullet(p.pn.before.trimmed());
            if (!b.isEmpty())
                lf.setProperty(RtfProperty::ListBulletText, b);
        } else {
            lf.setNumberPrefix(p.pn.before);
            lf.setNumberSuffix(p.pn.after);
        }
        if (p.pn.start != 1)
            lf.setProperty(RtfProperty::ListStart, p.pn.start);
        pnList_ = c.createList(lf);
        return pnList_;
    }
    return nullptr;
}

void Parser::flushRun()
{
    flushBytes();
    if (run_.isEmpty())
        return;
    // Characters with a structural meaning in QTextDocument must not come
    // from the file: they would break blocks, frames or tables.
    for (QChar &ch : run_) {
        const char16_t u = ch.unicode();
        if ((u < 0x20 && u != u'\t') || u == 0x2029 || u == 0xFDD0 || u == 0xFDD1
            || u == QChar::ObjectReplacementCharacter)
            ch = QChar(u' ');
    }
    QString text = std::move(run_);
    run_.clear();
    insertFormatted(text, charFormat(runState_));
}

// All body text ends here: tables open or close as the paragraph says, the paragraph is labelled,
// then the text goes into the document or becomes a step of the current cell.
void Parser::insertFormatted(const QString &text, const QTextCharFormat &format)
{
    if (text.isEmpty())
        return;
    beginContent();
    bodyStarted_ = true;
    labelParagraph();
    QTextCharFormat f = format;
    qsizetype from = 0;
    if (!pendingRaw_.isEmpty()) {
        // Groups kept from the file ride on the first character after them.
        QTextCharFormat first = f;
        first.setProperty(RtfProperty::RawRtfBefore, pendingRaw_);
        pendingRaw_.clear();
        if (PendingTable *t = table()) {
            PendingOp op;
            // Only the first character carries RawRtfBefore, so the kept groups are attached once.
            op.text = text.left(1);
            op.charFormat = first;
            (void)t;
            cellOps().push_back(std::move(op));
        } else {
            cur_.insertText(text.left(1), first);
        }
        from = 1;
    }
    if (from < text.size()) {
        if (table()) {
            PendingOp op;
            op.text = text.mid(from);
            op.charFormat = f;
            cellOps().push_back(std::move(op));
        } else {
            cur_.insertText(text.mid(from), f);
        }
    }
    paragraphHasContent_ = true;
    lastWasPar_ = false;
}

// Footnotes are decimal; endnotes use the format the \aftnn words set, lower roman by default, so
// endnote 4 gives "iv".
QString Parser::noteLabel(int kind, int number) const
{
    if (kind == RtfNote::Endnote)
        return RtfListLabels::number(number, endnoteNumbering_);
    return QString::number(number);
}

// style -2 means the word sets no style (width, spacing or colour). Paragraph borders take style,
// width up to 255, spacing and colour; cell and row borders take style (None included), width and
// colour.
void Parser::setBorderWord(int cmd, int p)
{
    int style = -2;
    switch (cmd) {
    case C_brdrs: style = RtfBorder::Single; break;
    case C_brdrth: style = RtfBorder::Thick; break;
    case C_brdrdb: style = RtfBorder::Double; break;
    case C_brdrsh: style = RtfBorder::Shadow; break;
    case C_brdrdot: style = RtfBorder::Dotted; break;
    case C_brdrdash: style = RtfBorder::Dashed; break;
    case C_brdrhair: style = RtfBorder::Hairline; break;
    case C_brdrtriple: style = RtfBorder::Triple; break;
    case C_brdrdashd: style = RtfBorder::DotDash; break;
    case C_brdrdashdd: style = RtfBorder::DotDotDash; break;
    case C_brdrnone: style = RtfBorder::None; break;
    default: break;
    }
    if (borderTarget_ == BorderTarget::Paragraph) {
        ParaState &pa = para();
        // For a paragraph \brdrnone (-1) leaves the style as it was.
        if (style >= 0) pa.borderStyle = style;
        if (cmd == C_brdrw) pa.borderWidth = qBound(0, p, 255);
        if (cmd == C_brsp) pa.borderSpace = qBound(0, p, 31680);
        if (cmd == C_brdrcf) pa.borderColor = qMax(0, p);
        return;
    }
    BorderDef *b = nullptr;
    const bool nested = top().dest == Dest::NestTableProps;
    switch (borderTarget_) {
    case BorderTarget::CellTop: b = &pendingCell_.borders[0]; break;
    case BorderTarget::CellLeft: b = &pendingCell_.borders[1]; break;
    case BorderTarget::CellBottom: b = &pendingCell_.borders[2]; break;
    case BorderTarget::CellRight: b = &pendingCell_.borders[3]; break;
    case BorderTarget::RowTop: b = &rowDef(nested ? 2 : 1).borders[0]; break;
    case BorderTarget::RowLeft: b = &rowDef(nested ? 2 : 1).borders[1]; break;
    case BorderTarget::RowBottom: b = &rowDef(nested ? 2 : 1).borders[2]; break;
    case BorderTarget::RowRight: b = &rowDef(nested ? 2 : 1).borders[3]; break;
    case BorderTarget::RowInnerH: b = &rowDef(nested ? 2 : 1).borders[4]; break;
    case BorderTarget::RowInnerV: b = &rowDef(nested ? 2 : 1).borders[5]; break;
    default: return;
    }
    if (style >= -1) b->style = style;
    if (cmd == C_brdrw) b->width = qBound(0, p, 255);
    if (cmd == C_brdrcf) b->color = qMax(0, p);
}

// The body's state moves to bodies_ and a fresh document receives the part; noteKind_ starts at
// footnote until \ftnalt. The current group becomes the part's body with fresh paragraph state.
void Parser::beginPart(OnClose kind)
{
    flushRun();
    BodyContext ctx;
    ctx.kind = kind;
    ctx.section = section_;
    ctx.cur = cur_;
    ctx.tables = std::move(tables_);
    tables_.clear();
    ctx.lastWasPar = lastWasPar_;
    ctx.paragraphHasContent = paragraphHasContent_;
    ctx.textLists = std::move(textLists_);
    textLists_.clear();
    ctx.pnList = pnList_;
    ctx.runState = runState_;
    ctx.pendingRaw = std::move(pendingRaw_);
    pendingRaw_.clear();
    ctx.doc = std::make_unique<QTextDocument>();
    ctx.doc->setUndoRedoEnabled(false);
    ctx.noteKind = noteKind_;
    cur_ = QTextCursor(ctx.doc.get());
    lastWasPar_ = false;
    paragraphHasContent_ = false;
    pnList_ = nullptr;
    bodies_.push_back(std::move(ctx));
    noteKind_ = RtfNote::Footnote;
    Group &g = top();
    g.onClose = kind;
    g.dest = Dest::Body;
    g.para = ParaState();
}

// Finishes the part's document and restores the body, then inserts a reference mark for a note or
// stores a header or footer.
void Parser::endPart(Group &closing)
{
    (void)closing;
    finishBody();
    BodyContext ctx = std::move(bodies_.back());
    bodies_.pop_back();
    // The fragment is taken before ctx, which owns the part's document, goes away.
    const QTextDocumentFragment content(ctx.doc.get());
    // The note's kind as \ftnalt may have set it, read before the body's value is restored.
    const int kind = noteKind_;
    cur_ = ctx.cur;
    tables_ = std::move(ctx.tables);
    lastWasPar_ = ctx.lastWasPar;
    paragraphHasContent_ = ctx.paragraphHasContent;
    textLists_ = std::move(ctx.textLists);
    pnList_ = ctx.pnList;
    runState_ = ctx.runState;
    pendingRaw_ = std::move(ctx.pendingRaw);
    noteKind_ = ctx.noteKind;
    if (ctx.kind == OnClose::Note) {
        const int id = int(notesRead_.size());
        notesRead_.push_back(NoteRead{kind, content});
        const int number = kind == RtfNote::Endnote ? ++endnotesSeen_ : ++footnotesSeen_;
        CharState st = noteMarkState_;
        // Without a preceding \chftn the mark takes the character state of the group around the
        // note, raised as superscript.
        if (!noteMarkPending_) {
            st = stack_.size() >= 2 ? stack_[stack_.size() - 2].chr : chr();
            st.superSub = 1;
        }
        noteMarkPending_ = false;
        QTextCharFormat f = charFormat(st);
        f.setProperty(RtfProperty::NoteReference, id);
        insertFormatted(noteLabel(kind, number), f);
    } else if (!content.isEmpty()) {
        parts_.setPart(ctx.section, RtfDocumentParts::Kind(ctx.partKind), content);
    }
}

// Ends an open paragraph, builds all open tables, and removes the empty block the last paragraph
// mark opened unless a table comes right before it.
void Parser::finishBody()
{
    flushRun();
    if (paragraphHasContent_)
        endParagraph(false);
    closeTablesTo(0);
    if (lastWasPar_) {
        // The paragraph mark of the last paragraph does not open another one.
        QTextBlock last = cur_.block();
        QTextBlock prev = last.previous();
        if (last.length() <= 1 && prev.isValid()) {
            QTextCursor probe(prev);
            if (!probe.currentTable())
                cur_.deletePreviousChar();
        }
    }
}

void Parser::insertNotesArea()
{
    if (notesRead_.empty())
        return;
    // The notes follow the text, below a rule, each marked with its id so
    // that saving writes them back at their reference marks.
    QTextCursor c(&doc_);
    c.movePosition(QTextCursor::End);
    QTextBlockFormat rule;
    rule.setProperty(RtfProperty::NotesSeparator, true);
    // A rule a third of the page wide.
    rule.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth, QTextLength(QTextLength::PercentageLength, 33));
    rule.setTopMargin(12);
    c.insertBlock(rule, QTextCharFormat());
    for (size_t i = 0; i < notesRead_.size(); ++i) {
        QTextBlockFormat bf;
        bf.setProperty(RtfProperty::NoteId, int(i));
        bf.setProperty(RtfProperty::NoteKind, notesRead_[i].kind);
        c.insertBlock(bf, QTextCharFormat());
        const int first = c.block().blockNumber();
        c.insertFragment(notesRead_[i].content);
        // Every block from the note's first to the cursor's is tagged, since the fragment brings
        // its own block formats.
        for (QTextBlock b = doc_.findBlockByNumber(first); b.isValid() && b.blockNumber() <= c.block().blockNumber(); b = b.next()) {
            QTextCursor m(b);
            QTextBlockFormat f = b.blockFormat();
            f.setProperty(RtfProperty::NoteId, int(i));
            f.setProperty(RtfProperty::NoteKind, notesRead_[i].kind);
            m.setBlockFormat(f);
        }
    }
}

// A paragraph's end: block and mark formats and list data are captured now and applied directly,
// or when the table is built. newBlock false ends the last paragraph of a cell or part without
// opening another.
void Parser::endParagraph(bool newBlock, bool pageBreakAfter, bool sectionBreak)
{
    flushRun();
    beginContent();
    bodyStarted_ = true;
    labelParagraph();
    paragraphLabelled_ = false;
    const ParaState &p = para();
    PendingOp op;
    op.kind = PendingOp::ParagraphEnd;
    // Taken at the end because paragraph words may come anywhere in the paragraph.
    op.blockFormat = blockFormat(p);
    if (pageBreakAfter)
        op.blockFormat.setPageBreakPolicy(op.blockFormat.pageBreakPolicy()
                                          | QTextFormat::PageBreak_AlwaysAfter);
    if (sectionBreak)
        op.blockFormat.setProperty(RtfProperty::SectionBreakAfter, true);
    op.charFormat = charFormat(chr());
    op.ls = p.ls;
    op.ilvl = p.ilvl;
    op.pnActive = p.pnActive;
    if (p.pnActive)
        op.pn = p.pn;
    op.newBlock = newBlock;
    if (table())
        cellOps().push_back(std::move(op));
    else
        insertParagraphEnd(cur_, op);
    lastWasPar_ = newBlock;
    paragraphHasContent_ = false;
}

// Applies to the cursor's block, then opens the next block with empty formats so the next
// paragraph starts from defaults.
void Parser::insertParagraphEnd(QTextCursor &c, const PendingOp &op)
{
    c.setBlockFormat(op.blockFormat);
    c.setBlockCharFormat(op.charFormat);
    if (op.ls > 0 || op.pnActive) {
        ParaState p;
        p.ls = op.ls;
        p.ilvl = op.ilvl;
        p.pnActive = op.pnActive;
        p.pn = op.pn;
        if (QTextList *list = listFor(p, c)) {
            // Added only if not already in it, so repeated ends of one block do not add it twice.
            if (c.currentList() != list)
                list->add(c.block());
        }
    } else {
        // A paragraph without list data ends the run of \pn paragraphs.
        pnList_ = nullptr;
    }
    if (op.newBlock)
        c.insertBlock(QTextBlockFormat(), QTextCharFormat());
}

void Parser::endCell(int depth)
{
    // A cell without \intbl still belongs to the table being built.
    para().inTable = true;
    para().itap = depth;
    endParagraph(false);
    // The cell's last paragraph opens no block, so there is none to remove.
    lastWasPar_ = false;
    if (PendingTable *t = table())
        ++t->col;
}

// A row for a depth not open is ignored. Deeper tables close first; the row's definition as it
// stands now replaces the copy taken when the row began, and the next content starts a new row.
void Parser::endRow(int depth)
{
    flushRun();
    if (int(tables_.size()) < depth)
        return;
    closeTablesTo(depth);
    PendingTable *t = table();
    // The row's definition as it stands at its end: writers of nested
    // tables give it only there.
    const RowDef &def = rowDef(depth);
    if (!def.cells.isEmpty() && !t->defs.empty())
        t->defs.back() = def;
    t->rowPending = true;
    lastWasPar_ = false;
}

// Binary data wins over hex. Pictures of no known kind or without data are dropped, except empty
// object frames of kind Other.
void Parser::insertPicture()
{
    QByteArray data = pict_.binary;
    if (data.isEmpty() && !pict_.hex.isEmpty())
        data = QByteArray::fromHex(pict_.hex);
    if ((data.isEmpty() || pict_.kind == 0) && pict_.kind != RtfPicture::Other)
        return;
    QImage image;
    const bool raster = pict_.kind == RtfPicture::Png || pict_.kind == RtfPicture::Jpeg;
    bool overBudget = false;
    if (raster) {
        // The header's size is checked against what is left of the
        // document's pixel budget before anything is decoded: a few bytes
        // can declare a picture of gigabytes.
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, pict_.kind == RtfPicture::Png ? "PNG" : "JPEG");
        const QSize size = reader.size();
        const qint64 pixels = size.isValid() ? qint64(size.width()) * size.height() : 0;
        if (pixels > 0 && pixels <= pixelBudget_) {
            pixelBudget_ -= pixels;
            image = reader.read();
        } else if (pixels > 0) {
            overBudget = true;
            ++notes_.picturesNotShown;
        }
    }
    // Size in twips: the goal size, else for PNG and JPEG the pixel size at 15 twips per pixel,
    // else \picw as pixels (raster) or hundredths of a millimetre (others). A 200 x 100 PNG
    // without goals gives 3000 x 1500 twips and shows at 200 x 100 px.
    int goalW = pict_.goalW ? pict_.goalW : (raster && !image.isNull() ? image.width() * 15 : 0);
    int goalH = pict_.goalH ? pict_.goalH : (raster && !image.isNull() ? image.height() * 15 : 0);
    if (!goalW && pict_.picw) goalW = raster ? pict_.picw * 15 : pict_.picw * 1440 / 2540;
    if (!goalH && pict_.pich) goalH = raster ? pict_.pich * 15 : pict_.pich * 1440 / 2540;
    // Scaled by \picscalex and \picscaley, back to pixels and clamped to 1..20000.
    const double widthPx = qBound(1.0, goalW * pict_.scaleX / 100.0 / 15.0, 20000.0);
    const double heightPx = qBound(1.0, goalH * pict_.scaleY / 100.0 / 15.0, 20000.0);
    (void)overBudget;
    QString name;
    if (image.isNull()) {
        // Metafiles, pictures that do not decode and pictures over the
        // budget show as one shared framed box, drawn at their size.
        name = QStringLiteral("rtfpicture:placeholder");
        if (placeholder_.isNull()) {
            placeholder_ = QImage(64, 64, QImage::Format_RGB32);
            placeholder_.fill(QColor(235, 235, 235));
            QPainter painter(&placeholder_);
            painter.setPen(QColor(150, 150, 150));
            painter.drawRect(0, 0, 63, 63);
            painter.drawLine(0, 0, 63, 63);
            painter.drawLine(0, 63, 63, 0);
        }
        image = placeholder_;
    } else {
        name = QStringLiteral("rtfpicture:%1").arg(++pictureCount_);
    }
    // Registered in the main document and, while a header, footer or note is read, also in that
    // part's document.
    doc_.addResource(QTextDocument::ImageResource, QUrl(name), image);
    if (cur_.document() != &doc_)
        cur_.document()->addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat f;
    f.merge(charFormat(chr()));
    f.setName(name);
    f.setWidth(widthPx);
    f.setHeight(heightPx);
    f.setProperty(RtfProperty::PictureData, data);
    f.setProperty(RtfProperty::PictureKind, pict_.kind);
    f.setProperty(RtfProperty::PictureGoalWidth, goalW);
    f.setProperty(RtfProperty::PictureGoalHeight, goalH);
    if (pict_.kind == RtfPicture::Wmf)
        f.setProperty(RtfProperty::PictureMetafileMode, pict_.metafileMode);
    // An object's bytes go with its result picture, and only once.
    if (!objectRaw_.isEmpty()) {
        f.setProperty(RtfProperty::PictureObject, objectRaw_);
        objectRaw_.clear();
    }
    flushRun();
    beginContent();
    bodyStarted_ = true;
    labelParagraph();
    if (table()) {
        PendingOp op;
        op.kind = PendingOp::Image;
        op.charFormat = f;
        cellOps().push_back(std::move(op));
    } else {
        cur_.insertImage(f);
    }
    paragraphHasContent_ = true;
    lastWasPar_ = false;
    pict_ = PictState();
}

// Groups still open at the end of input are closed: parts and notes are completed, open picture
// and field groups run their close actions, other close actions are not run.
void Parser::finish()
{
    while (stack_.size() > 1) {
        if (stack_.back().onClose == OnClose::Part || stack_.back().onClose == OnClose::Note) {
            Group closing = stack_.back();
            endPart(closing);
            stack_.pop_back();
            continue;
        }
        Group closing = std::move(stack_.back());
        stack_.pop_back();
        if (closing.onClose == OnClose::Pict || closing.onClose == OnClose::Field)
            closeGroupAction(closing);
    }
    finishBody();
    insertNotesArea();
    if (pageSeen_)
        page_.applyTo(doc_);
    parts_.endnoteNumbering = endnoteNumbering_;
    // Headers, footers, kept groups and the endnote numbering go into the root frame.
    parts_.applyTo(doc_);
}

} // namespace

bool RtfReader::looksLikeRtf(QByteArrayView bytes)
{
    return bytes.startsWith("{\\rtf");
}

bool RtfReader::read(QByteArrayView bytes, QTextDocument &doc)
{
    RtfReadNotes notes;
    return read(bytes, doc, notes);
}

// Empty when every picture was shown.
QString RtfReadNotes::message() const
{
    if (picturesNotShown <= 0)
        return QString();
    return picturesNotShown == 1
        ? QStringLiteral("1 picture is too large to show; it is kept as an empty frame and saved unchanged.")
        : QStringLiteral("%1 pictures are too large to show; they are kept as empty frames and saved unchanged.")
              .arg(picturesNotShown);
}

// Returns false without touching doc when the bytes do not start with "{\rtf". Otherwise clears
// the document, reads with undo off, restores the undo setting and leaves the document unmodified.
bool RtfReader::read(QByteArrayView bytes, QTextDocument &doc, RtfReadNotes &notes)
{
    notes = RtfReadNotes();
    if (!looksLikeRtf(bytes))
        return false;
    const bool undo = doc.isUndoRedoEnabled();
    doc.setUndoRedoEnabled(false);
    doc.clear();
    {
        // One edit block for the whole read: the cursor then skips laying
        // out the text after every insertion, which keeps reading linear.
        QTextCursor block(&doc);
        block.beginEditBlock();
        Parser parser(bytes, doc, notes);
        parser.run();
        block.endEditBlock();
    }
    doc.setUndoRedoEnabled(undo);
    doc.setModified(false);
    return true;
}
