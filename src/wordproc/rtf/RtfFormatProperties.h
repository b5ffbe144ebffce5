#pragma once
// Attributes of rich text that QTextDocument cannot show by itself. They are
// kept as custom properties of the character, block and image formats so the
// RTF writer can write them back and the editor can draw what it is able to.
// Every module that reads or sets these attributes uses these ids.
#include <QTextFormat>

namespace RtfProperty {
enum Id : int {
    Base = QTextFormat::UserProperty + 0x5200,

    // Character formats (bool unless said otherwise)
    Hidden = Base,          // \v
    Outline,                // \outl
    Shadow,                 // \shad
    Emboss,                 // \embo
    Imprint,                // \impr
    Protected,              // \protect
    Disabled,               // \disabled
    Revised,                // \revised: inserted text of a revision
    Deleted,                // \deleted: deleted text of a revision
    RevisionAuthor,         // QString, the name from the revision table
    Animation,              // int, \animtextN
    UnderlineKind,          // int, RtfUnderline::Kind
    DoubleStrike,           // \striked1
    BaselineShift,          // int, half-points up (positive) or down (\upN / \dnN)
    Language,               // int, Windows language id (\langN)
    HighlightColor,         // QColor, \highlightN (shown as the background)
    FontCharset,            // int, \fcharset of the run's font
    Kerning,                // int, \kerningN: pairs are kerned from N half-points up (0 = off)
    NoteReference,          // int, the note (NoteId) this reference mark stands for
    NoteLabel,              // bool, the automatic number at the start of a note (\chftn)
    ListLabelText,          // bool, a list label built from the list table, not the user's text
    RawRtfBefore,           // QByteArray, RTF groups the editor cannot show, written before this run

    // Block formats
    KeepWithNext = Base + 0x40,  // \keepn
    BorderSides,            // int, RtfBorder::Side mask
    BorderStyle,            // int, RtfBorder::Style
    BorderWidth,            // int, twips
    BorderSpace,            // int, twips
    BorderColor,            // QColor
    ShadingPercent,         // int, hundredths of a percent (\shadingN)
    ShadingPattern,         // int, RtfShading::Pattern
    ShadingForeground,      // QColor, \cfpatN
    ShadingBackground,      // QColor, \cbpatN (also shown as the background)
    LineSpacing,            // int, \slN exactly as written
    LineSpacingMultiple,    // bool, \slmultN
    TabLeaders,             // QList<int> of RtfTab::Leader, parallel to tabPositions()
    StyleName,              // QString, the paragraph's style sheet entry
    PageBreakAfter,         // bool, a \page ended this paragraph
    SectionBreakAfter,      // bool, a \sect ended this paragraph
    NoteId,                 // int, this paragraph belongs to the note with this id (notes area)
    NoteKind,               // int, RtfNote::Kind of that note
    NotesSeparator,         // bool, the rule above the notes area
    ListLevelIndex,         // int, list level (\ilvl) of a paragraph labelled as text
    ListOverrideIndex,      // int, list (\ls) of a paragraph labelled as text
    ListLevels,             // QVariantList: the levels of that list, each {nfc, start, text, legal, norestart}

    // List formats
    ListBulletText = Base + 0x60,  // QString, the bullet of a bullet list
    ListStart,              // int, first number of a numbered list

    // Image formats (pictures)
    PictureData = Base + 0x80,  // QByteArray, the picture bytes as stored in the file
    PictureKind,            // int, RtfPicture::Kind
    PictureGoalWidth,       // int, twips
    PictureGoalHeight,      // int, twips
    PictureMetafileMode,    // int, the N of \wmetafileN
    PictureObject,          // QByteArray, the whole {\object ...} group this picture shows

    // Table cells: borders and padding exactly as the file gave them
    CellBorderTop = Base + 0x90,  // QList<int> {RtfBorder::Style or -1 for none, width twips, colour as 0xAARRGGBB or 0}
    CellBorderLeft,
    CellBorderBottom,
    CellBorderRight,
    CellPadding,            // QList<int> {\clpadl, \clpadt, \clpadr, \clpadb} in twips, -1 where absent
    CellPaddingUnits,       // QList<int> {\clpadfl, \clpadft, \clpadfr, \clpadfb}
    CellShading,            // QColor, \clcbpat
    // Table formats: row properties of the file
    RowGap = Base + 0x98,   // int, \trgaph twips
    RowLeft,                // int, \trleft twips
    RowPadding,             // QList<int> {\trpaddl, \trpaddt, \trpaddr, \trpaddb}, -1 where absent
    RowPaddingUnits,        // QList<int> {\trpaddfl, \trpaddft, \trpaddfr, \trpaddfb}
    RowBorders,             // QList<int>: six triples as CellBorderTop, for \trbrdrt l b r h v
    BordersFromFile,        // bool: cells carry exactly the borders the file gave (maybe none)

    // Root frame format: page setup (RtfPageSetup)
    PaperWidth = Base + 0xA0,
    PaperHeight,
    MarginLeft,
    MarginRight,
    MarginTop,
    MarginBottom,
    Landscape,
    DocumentParts,          // RtfDocumentParts: headers, footers and kept RTF groups
};
}

namespace RtfUnderline {
enum Kind : int {
    None = 0, Single, Words, Double, Dotted, Dash, DashDot, DashDotDot, Thick, Wave,
    ThickDotted, ThickDash, ThickDashDot, ThickDashDotDot, LongDash, ThickLongDash,
    DoubleWave, HeavyWave,
};
}

namespace RtfBorder {
enum Side : int { Top = 1, Bottom = 2, Left = 4, Right = 8 };
enum Style : int { None = -1, Single = 0, Thick, Double, Shadow, Dotted, Dashed, Hairline, Triple,
                   DotDash, DotDotDash };
}

namespace RtfShading {
enum Pattern : int {
    None = 0, Horizontal, Vertical, ForwardDiagonal, BackwardDiagonal, Cross, DiagonalCross,
    DarkHorizontal, DarkVertical, DarkForwardDiagonal, DarkBackwardDiagonal, DarkCross,
    DarkDiagonalCross,
};
}

namespace RtfTab {
enum Leader : int { None = 0, Dots, MiddleDots, Hyphens, Underline, ThickLine, EqualSigns };
}

namespace RtfNote {
enum Kind : int { Footnote = 0, Endnote = 1 };
}

namespace RtfPicture {
enum Kind : int { Png = 1, Jpeg, Emf, Wmf, Other };
}
