// The character and paragraph formatting commands of a document window:
// menus, tool buttons and the ticks that follow the caret.
#include "TEditForm.h"

#include "FontChoice.h"

#include "DocumentEditor.h"
#include "FormatTarget.h"
#include "GlyphIcon.h"
#include "QuillmarkFrame.h"
#include "RtfFormatProperties.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCoreApplication>
#include <QFontComboBox>
#include <QLabel>
#include <QMenu>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>

namespace {

// Pairs a menu caption with the value its handler receives; the tables below fix both the order of
// menu items and the order of the action lists filled from them.
struct Choice {
    const char *caption;
    int value;
};

// Position matters: chooseUnderlineType finds an action by its index here, so
// underlineTypeActions_ must stay in this order (type 8 ticks "Wave", index 2).
constexpr Choice kUnderlineTypes[] = {{"Single", 1}, {"Thick", 9}, {"Wave", 8}, {"DashDotDot", 7},
                                      {"DashDot", 6}, {"Dash", 5}, {"Dotted", 4}};
// The value is stored in underlineColour_ and passed to applyUnderline; chooseLineColour matches
// lineColourActions_ to this table by index.
constexpr Choice kLineColours[] = {{"Automatic", 0x00}, {"Blue", 0x10}, {"Aqua", 0x20}, {"Lime", 0x30},
                                   {"Purple", 0x40}, {"Red", 0x50}, {"Yellow", 0x60}};
// Values here are the codes written by setAnimation and read back by updateFormatTicks; 0 means no
// animation and is not listed.
constexpr Choice kAnimations[] = {{"Las Vegas Lights", 1}, {"Blinking Background", 2}, {"Sparkle Text", 3},
                                  {"Black Ants", 4}, {"Red Ants", 5}, {"Shimmer", 6}};
// Index 0 is the bullet (kind 1) and index 1 decimal numbers (kind 2); bulletsButton and
// numberButton read the ticks at exactly these indexes.
constexpr Choice kNumberings[] = {{"Default Bullet", 1}, {"Decimal Numbers", 2}, {"Lower Case Letters", 3},
                                  {"Upper Case Letters", 4}, {"Lower Case Roman", 5}, {"Upper Case Roman", 6}};
// Each value equals its position, so chooseNumberingStyle can look up numberingStyleActions_ by
// the style value itself.
constexpr Choice kNumberingStyles[] = {{"None", 0}, {"Period", 1}, {"Parenthesis", 2}, {"Enclosed", 3}};

// Ticks the chosen action and unticks every other one in the group; a null chosen unticks them
// all.
void tickOnly(const QList<QAction *> &group, QAction *chosen)
{
    for (QAction *a : group)
        a->setChecked(a == chosen);
}

}

// Builds a checkable menu item whose handler receives the new tick state; the item is enabled here
// whatever addCommand does with a null handler.
QAction *TEditForm::addToggle(QMenu *menu, const QString &caption, const QKeySequence &key, std::function<void(bool)> handler)
{
    QAction *a = addCommand(menu, caption, key, nullptr);
    a->setEnabled(true);
    a->setCheckable(true);
    // A checkable item has already toggled when it reports; the new tick is the choice.
    connect(a, &QAction::triggered, this, [this, handler = std::move(handler)](bool checked) {
        // Handlers are skipped while updating_ is set, so tick refreshes cannot turn back into
        // edits.
        if (!updating_)
            handler(checked);
    });
    return a;
}

// Runs a formatting rule on a copy of the editor cursor, then writes it back and refreshes the
// caret-dependent state; does nothing while updating_ or protected_ is set.
void TEditForm::withCaret(const std::function<void(QTextCursor &)> &rule)
{
    if (updating_ || protected_)
        return;
    QTextCursor c = Editor->textCursor();
    rule(c);
    // The copy must be set back on the editor, or selection changes made by the rule would not
    // reach the view.
    Editor->setTextCursor(c);
    // Lets the ticks and tool buttons follow the new format straight away.
    selectionChangeHandler();
}

// Must run before buildFormatToolBar, which reuses formatMenu_, the presets submenu and the Bold,
// Italic, Underline and script actions created here.
void TEditForm::buildFormatMenu()
{
    using K = QKeySequence;
    formatMenu_ = new QMenu(QStringLiteral("F&ormat"), this);
    addCommand(formatMenu_, QStringLiteral("Font Options..."), K(Qt::CTRL | Qt::ALT | Qt::Key_O), [this] { fontOptions(); });
    addPending(formatMenu_, QStringLiteral("Paragraph Attributes..."), K(Qt::CTRL | Qt::ALT | Qt::Key_A));

    QMenu *presets = formatMenu_->addMenu(QStringLiteral("Paragraph Presets"));
    addCommand(presets, QStringLiteral("Heading 1 - Bold / Size 16"), {}, [this] { headingPreset(1); });
    addCommand(presets, QStringLiteral("Heading 2 - Bold / Italic / Size 14"), {}, [this] { headingPreset(2); });
    addCommand(presets, QStringLiteral("Heading 3 - Bold / Size 13"), {}, [this] { headingPreset(3); });
    addCommand(presets, QStringLiteral("Normal Default Text"), {}, [this] { normalDefaultText(); });
    addCommand(presets, QStringLiteral("Normal Default Text - No Formatting"), {}, [this] { normalDefaultText(); });
    presets->addSeparator();
    addCommand(presets, QStringLiteral("Single Line Spacing"), {}, [this] { withCaret(FormatRules::singleLineSpacing); refreshAfterEdit(); });
    addCommand(presets, QStringLiteral("1.5 Line Spacing"), {}, [this] {
        withCaret([this](QTextCursor &c) {
            // A character format with no size reports 0, so the document's default font size is
            // used instead; with no size set and a 12 point default, 12 is passed to the rule.
            const double points = c.charFormat().fontPointSize() > 0 ? c.charFormat().fontPointSize()
                                                                     : Editor->document()->defaultFont().pointSizeF();
            FormatRules::oneAndHalfLineSpacing(c, points);
        });
        refreshAfterEdit();
    });
    addCommand(presets, QStringLiteral("Double Line Spacing"), {}, [this] { withCaret(FormatRules::doubleLineSpacing); refreshAfterEdit(); });
    presets->addSeparator();
    addCommand(presets, QStringLiteral("Insert a Page Break"), {}, [this] {
        withCaret(FormatRules::setPageBreakBefore);
        prompter_.information(QStringLiteral("A page break has been inserted.\r\rThe page break is only relevant\rwhen creating MS-Word documents."));
    });
    // Both direction items are made checkable; the loop below undoes the tick change each click
    // would make.
    addCommand(presets, QStringLiteral("LTR - Left To Right Text"), {}, [this] { withCaret([](QTextCursor &c) { FormatRules::setRightToLeft(c, false); }); })->setCheckable(true);
    addCommand(presets, QStringLiteral("RTL - Right To Left Text"), {}, [this] { withCaret([](QTextCursor &c) { FormatRules::setRightToLeft(c, true); }); })->setCheckable(true);
    // The ticks of the two directions are set only when a new document starts.
    for (const char *item : {"LTR - Left To Right Text", "RTL - Right To Left Text"}) {
        QAction *a = action(QString::fromLatin1(item));
        // triggered reports the tick state after Qt toggled it, so setting the opposite restores
        // the previous tick and the click changes only the text direction.
        connect(a, &QAction::triggered, a, [a](bool checked) { a->setChecked(!checked); });
    }

    QMenu *bullets = formatMenu_->addMenu(QStringLiteral("Bullets and Numbering"));
    addCommand(bullets, QStringLiteral("None"), {}, [this] { chooseNumbering(0); });
    for (const Choice &c : kNumberings) {
        // The numbering kind is captured by value so each item keeps its own kind after the loop
        // moves on.
        QAction *a = addCommand(bullets, QString::fromLatin1(c.caption), {}, [this, kind = c.value] { chooseNumbering(kind); });
        a->setCheckable(true);
        numberingActions_ << a;
    }
    // Kinds 8 and 7 are applied directly and have no entries in numberingActions_, so they tick
    // nothing.
    addCommand(bullets, QStringLiteral("Small Bullet"), {}, [this] { withCaret([](QTextCursor &c) { FormatRules::setNumbering(c, 8); }); refreshAfterEdit(); });
    addCommand(bullets, QStringLiteral("Hollow Block"), {}, [this] { withCaret([](QTextCursor &c) { FormatRules::setNumbering(c, 7); }); refreshAfterEdit(); });
    QMenu *styles = bullets->addMenu(QStringLiteral("Numbering Style"));
    for (const Choice &c : kNumberingStyles) {
        QAction *a = new QAction(QString::fromLatin1(c.caption), this);
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, style = c.value] { chooseNumberingStyle(style); });
        styles->addAction(a);
        numberingStyleActions_ << a;
    }
    // Only the "Period" style is registered by name; the other style actions are reached through
    // numberingStyleActions_.
    registerAction(QStringLiteral("Period"), numberingStyleActions_[1]);

    QMenu *underlines = formatMenu_->addMenu(QStringLiteral("Underline Type"));
    for (const Choice &c : kUnderlineTypes) {
        QAction *a = addCommand(underlines, QString::fromLatin1(c.caption), {}, [this, type = c.value] { chooseUnderlineType(type); });
        a->setCheckable(true);
        underlineTypeActions_ << a;
    }
    // The first underline type and first line colour start ticked, matching the first entry of
    // each table.
    underlineTypeActions_.first()->setChecked(true);
    QMenu *colours = formatMenu_->addMenu(QStringLiteral("Line Colour"));
    for (const Choice &c : kLineColours) {
        QAction *a = addCommand(colours, QString::fromLatin1(c.caption), {}, [this, colour = c.value] { chooseLineColour(colour); });
        a->setCheckable(true);
        lineColourActions_ << a;
    }
    lineColourActions_.first()->setChecked(true);

    QMenu *text = formatMenu_->addMenu(QStringLiteral("Text"));
    // Word wrap starts ticked; toggleWordWrap decides what the tick means afterwards.
    wordWrapAction_ = addCommand(text, QStringLiteral("WordWrap On"), {}, [this] { toggleWordWrap(); });
    wordWrapAction_->setCheckable(true);
    wordWrapAction_->setChecked(true);
    text->addSeparator();
    boldAction_ = addToggle(text, QStringLiteral("Bold"), K(Qt::CTRL | Qt::Key_B), [this](bool on) {
        withCaret([on](QTextCursor &c) { FormatRules::setBold(c, on); });
    });
    italicAction_ = addToggle(text, QStringLiteral("Italic"), K(Qt::CTRL | Qt::Key_I), [this](bool on) {
        withCaret([on](QTextCursor &c) { FormatRules::setItalic(c, on); });
    });
    underlineAction_ = addToggle(text, QStringLiteral("Underline"), K(Qt::CTRL | Qt::Key_U), [this](bool on) {
        // Turning underline on uses the remembered type and colour from the two submenus; turning
        // it off removes underline whatever its type.
        withCaret([this, on](QTextCursor &c) {
            if (on)
                FormatRules::applyUnderline(c, underlineType_, underlineColour_);
            else
                FormatRules::removeUnderline(c);
        });
    });
    superscriptAction_ = addToggle(text, QStringLiteral("Superscript"), {}, [this](bool on) {
        withCaret([on](QTextCursor &c) { FormatRules::setScript(c, on ? FormatRules::Script::Super : FormatRules::Script::Normal); });
    });
    subscriptAction_ = addToggle(text, QStringLiteral("Subscript"), {}, [this](bool on) {
        withCaret([on](QTextCursor &c) { FormatRules::setScript(c, on ? FormatRules::Script::Sub : FormatRules::Script::Normal); });
    });
    text->addSeparator();
    addCommand(text, QStringLiteral("All Caps"), {}, [this] { caseConversion(true); });
    addCommand(text, QStringLiteral("Small Caps"), {}, [this] { caseConversion(false); });
    addToggle(text, QStringLiteral("Hidden Text"), {}, [this](bool on) {
        withCaret([on](QTextCursor &c) { FormatRules::setFlag(c, RtfProperty::Hidden, on); });
    });
    addToggle(text, QStringLiteral("Disabled Text"), {}, [this](bool on) {
        withCaret([on](QTextCursor &c) { FormatRules::setFlag(c, RtfProperty::Disabled, on); });
    });
    addToggle(text, QStringLiteral("Protected Text"), {}, [this](bool on) {
        // Protected-change permission is opened only for the length of this one rule so the flag
        // can be set or cleared on protected text, then closed again.
        Editor->setAllowProtectedChange(true);
        withCaret([on](QTextCursor &c) { FormatRules::setFlag(c, RtfProperty::Protected, on); });
        Editor->setAllowProtectedChange(false);
    });

    QMenu *effects = formatMenu_->addMenu(QStringLiteral("Effects"));
    // Maps each effect caption to the character property flag it sets; updateFormatTicks keeps its
    // own matching list for reading them back.
    const std::pair<const char *, int> characterEffects[] = {
        {"Embossed", RtfProperty::Emboss}, {"Imprint", RtfProperty::Imprint},
        {"OutLine", RtfProperty::Outline}, {"Shadow", RtfProperty::Shadow}};
    // The structured binding is copied into the capture because binding names cannot be captured
    // directly before C++20.
    for (const auto &[caption, property] : characterEffects)
        addToggle(effects, QString::fromLatin1(caption), {}, [this, property = property](bool on) {
            withCaret([on, property](QTextCursor &c) { FormatRules::setFlag(c, property, on); });
        });
    effects->addSeparator();
    addToggle(effects, QStringLiteral("Dashed Box"), {}, [this](bool on) {
        withCaret([on](QTextCursor &c) { FormatRules::setBox(c, on); });
    });
    addToggle(effects, QStringLiteral("Shaded Background"), {}, [this](bool on) {
        withCaret([on](QTextCursor &c) { FormatRules::setShading(c, on); });
    });
    // Sets shading and box together; updateFormatTicks reports this item only when both are
    // present.
    addToggle(effects, QStringLiteral("Shaded Box"), {}, [this](bool on) {
        withCaret([on](QTextCursor &c) {
            FormatRules::setShading(c, on);
            FormatRules::setBox(c, on);
        });
    });
    QMenu *word = formatMenu_->addMenu(QStringLiteral("MS-Word Effects"));
    for (const Choice &c : kAnimations)
        addToggle(word, QString::fromLatin1(c.caption), {}, [this, animation = c.value](bool on) {
            // Turning an item off writes animation code 0 rather than clearing only that item's
            // code.
            withCaret([on, animation](QTextCursor &cur) { FormatRules::setAnimation(cur, on ? animation : 0); });
        });
    addCommand(formatMenu_, QStringLiteral("Format Painter"), K(Qt::CTRL | Qt::ALT | Qt::Key_K), [this] { formatPainterCommand(); })
        ->setCheckable(true);
    formatMenu_->addSeparator();
    addPending(formatMenu_, QStringLiteral("Scramble Text"));
    addPending(formatMenu_, QStringLiteral("Unscramble Text"));
    addPending(formatMenu_, QStringLiteral("Reverse/Forward Text"));
    addPending(formatMenu_, QStringLiteral("View as RTF Code..."));
}

void TEditForm::buildFormatToolBar()
{
    // The font box and size box live on ToolBar2 and apply to the caret or selection through
    // withCaret.
    fontBox_ = new QFontComboBox(ToolBar2);
    fontBox_->setToolTip(QStringLiteral("Font Selection"));
    fontBox_->setMinimumWidth(180);
    // Widening the view and not the combo box keeps the tool bar compact while the list opens wide
    // enough to read the names.
    fontBox_->view()->setMinimumWidth(500); // the list opens wide enough to read the names
    connect(fontBox_, &QFontComboBox::textActivated, this, [this](const QString &family) {
        if (updating_)
            return;
        // The symbol-font test from frame_ is passed along with the family so setFontName can
        // treat symbol fonts apart.
        withCaret([this, family](QTextCursor &c) { FormatRules::setFontName(c, family, frame_.isSymbolFont(family)); });
        focusEditor();
    });
    ToolBar2->addWidget(fontBox_);
    sizeBox_ = new QSpinBox(ToolBar2);
    sizeBox_->setToolTip(QStringLiteral("Font Size"));
    // Sizes run 1 to 500 and the arrows step by 2.
    sizeBox_->setRange(1, 500);
    sizeBox_->setSingleStep(2);
    sizeBox_->setKeyboardTracking(false); // typed sizes count when Enter is pressed
    connect(sizeBox_, &QSpinBox::valueChanged, this, [this](int value) {
        // Values 1 to 3 can be shown in the box but are never applied.
        if (updating_ || value <= 3)
            return;
        withCaret([value](QTextCursor &c) { FormatRules::setFontSize(c, value); });
        focusEditor();
        // The size change also needs refreshAfterEdit, which plain withCaret callers here do not
        // all call.
        refreshAfterEdit();
    });
    ToolBar2->addWidget(sizeBox_);
    ToolBar2->addSeparator();
    BtnBold = addToolButton(ToolBar2, QStringLiteral("Bold"), QStringLiteral("B"), boldAction_);
    BtnItalic = addToolButton(ToolBar2, QStringLiteral("Italic"), QStringLiteral("I"), italicAction_);
    BtnUnderline = addToolButton(ToolBar2, QStringLiteral("Underline"), QStringLiteral("U"), underlineAction_);
    ToolBar2->addSeparator();
    // Qt::AlignAbsolute keeps left and right literal so they do not swap in right-to-left
    // paragraphs; centre and justify need no such flag.
    const std::pair<const char *, Qt::Alignment> aligns[] = {{"Align Left", Qt::AlignLeft | Qt::AlignAbsolute},
                                                             {"Center", Qt::AlignHCenter},
                                                             {"Align Right", Qt::AlignRight | Qt::AlignAbsolute},
                                                             {"Justify", Qt::AlignJustify}};
    // Glyphs pair with aligns by index, so both arrays must keep the same length and order.
    const char *glyphs[] = {"\u21E4", "\u2263", "\u21E5", "\u2261"};
    int g = 0;
    for (const auto &[tip, alignment] : aligns) {
        auto *a = new QAction(QString::fromLatin1(tip), this);
        connect(a, &QAction::triggered, this, [this, alignment = alignment, name = QString::fromLatin1(tip)] {
            // Acts as a radio group by hand: every alignment button is unticked, then the one
            // named by this action's tooltip is ticked.
            for (QToolButton *b : std::as_const(alignButtons_))
                b->setChecked(false);
            alignButtons_[name]->setChecked(true);
            withCaret([alignment](QTextCursor &c) { FormatRules::setAlignment(c, alignment); });
        });
        // alignButtons_ is keyed by tooltip text, which must match the name captured in the lambda
        // above.
        alignButtons_.insert(QString::fromLatin1(tip), addToolButton(ToolBar2, QString::fromLatin1(tip), QString::fromUtf8(glyphs[g++]), a));
    }
    ToolBar2->addSeparator();
    // Each indent rule returns a message when it refuses; the action is registered by its tooltip
    // so action() can find it later.
    auto indentAction = [this](const char *tip, std::optional<QString> (*rule)(QTextCursor &, FormatRules::Indents &)) {
        auto *a = new QAction(QString::fromLatin1(tip), this);
        connect(a, &QAction::triggered, this, [this, rule] { indentCommand(rule); });
        registerAction(QString::fromLatin1(tip), a);
        return a;
    };
    addToolButton(ToolBar2, QStringLiteral("Decrease Indent"), QStringLiteral("\u21E0"), indentAction("Decrease Indent", FormatRules::decreaseIndent));
    addToolButton(ToolBar2, QStringLiteral("Decrease Hanging Indent"), QStringLiteral("\u21A4"), indentAction("Decrease Hanging Indent", FormatRules::decreaseHangingIndent));
    addToolButton(ToolBar2, QStringLiteral("Increase Hanging Indent"), QStringLiteral("\u21A6"), indentAction("Increase Hanging Indent", FormatRules::increaseHangingIndent));
    addToolButton(ToolBar2, QStringLiteral("Increase Indent"), QStringLiteral("\u21E2"), indentAction("Increase Indent", FormatRules::increaseIndent));
    // "Paragraph Attributes" opens the paragraph presets until the paragraph dialog exists.
    QToolButton *paragraph = addToolButton(ToolBar2, QStringLiteral("Paragraph Attributes"), QStringLiteral("\u00B6"), nullptr);
    paragraph->setEnabled(true);
    paragraph->setPopupMode(QToolButton::InstantPopup);
    // Finds the presets submenu by its title among the format menu's child menus, so it depends on
    // buildFormatMenu having run and on that title staying the same.
    for (QMenu *m : formatMenu_->findChildren<QMenu *>())
        if (m->title() == QLatin1String("Paragraph Presets"))
            paragraph->setMenu(m);
    // This button has no action attached and does nothing when clicked.
    addToolButton(ToolBar2, QStringLiteral("Insert Special Characters"), QStringLiteral("\u03A9"), nullptr);
    auto *number = new QAction(QStringLiteral("Number"), this);
    connect(number, &QAction::triggered, this, [this] { numberButton(); });
    BtnNumbering = addToolButton(ToolBar2, QStringLiteral("Number"), QStringLiteral("1."), number);
    auto *bullet = new QAction(QStringLiteral("Bullets"), this);
    connect(bullet, &QAction::triggered, this, [this] { bulletsButton(); });
    BtnBullet = addToolButton(ToolBar2, QStringLiteral("Bullets"), QStringLiteral("\u2022"), bullet);
    ToolBar2->addSeparator();
    BtnSupTextScript = addToolButton(ToolBar2, QStringLiteral("SuperScript"), QStringLiteral("x\u00B2"), superscriptAction_);
    BtnSubTextScript = addToolButton(ToolBar2, QStringLiteral("SubScript"), QStringLiteral("x\u2082"), subscriptAction_);
    auto *highlight = new QAction(QStringLiteral("Highlight"), this);
    connect(highlight, &QAction::triggered, this, [this] { highlightColour(); });
    addToolButton(ToolBar2, QStringLiteral("Highlight"), QStringLiteral("Hl"), highlight);
    auto *colour = new QAction(QStringLiteral("Font Colour"), this);
    connect(colour, &QAction::triggered, this, [this] { fontColour(); });
    addToolButton(ToolBar2, QStringLiteral("Font Colour"), QStringLiteral("A"), colour);
    ToolBar2->addSeparator();
    addToolButton(ToolBar2, QStringLiteral("Flip To Last Active Document"), QStringLiteral("\u21C4"), frame_.flipAction());
    addToolButton(ToolBar2, QStringLiteral("Step To Next Document"), QStringLiteral("\u21BB"), frame_.stepAction());
    // The buttons become checkable only after creation so they can show the state set by
    // updateFormatTicks and the button handlers.
    for (QToolButton *b : {BtnBold, BtnItalic, BtnUnderline, BtnSupTextScript, BtnSubTextScript, BtnBullet, BtnNumbering})
        b->setCheckable(true);
    for (QToolButton *b : std::as_const(alignButtons_))
        b->setCheckable(true);
    // The format painter's button sits on the first tool bar.
    for (QToolButton *b : ToolBar1->findChildren<QToolButton *>())
        if (b->toolTip() == QLatin1String("Format Painter")) {
            BtnFormatPainter = b;
            b->setEnabled(true);
            b->setCheckable(true);
            connect(b, &QToolButton::clicked, this, [this] { formatPainterCommand(); });
        }
}

void TEditForm::chooseUnderlineType(int type)
{
    underlineType_ = type;
    // Ticks only the action whose table entry equals the type, then reapplies underline so the
    // choice is seen at once.
    for (int i = 0; i < underlineTypeActions_.size(); ++i)
        underlineTypeActions_[i]->setChecked(kUnderlineTypes[i].value == type);
    withCaret([this](QTextCursor &c) { FormatRules::applyUnderline(c, underlineType_, underlineColour_); });
}

void TEditForm::chooseLineColour(int colour)
{
    // Only remembered: the next underline command uses it.
    underlineColour_ = colour;
    for (int i = 0; i < lineColourActions_.size(); ++i)
        lineColourActions_[i]->setChecked(kLineColours[i].value == colour);
}

void TEditForm::chooseNumbering(int kind)
{
    // Kind 0, 7 or 8 matches no entry, so every item is unticked.
    for (int i = 0; i < numberingActions_.size(); ++i)
        numberingActions_[i]->setChecked(kNumberings[i].value == kind);
    withCaret([kind](QTextCursor &c) { FormatRules::setNumbering(c, kind); });
    refreshAfterEdit();
}

void TEditForm::chooseNumberingStyle(int style)
{
    // QList::value gives null for an index out of range, and tickOnly then unticks every style.
    tickOnly(numberingStyleActions_, numberingStyleActions_.value(style));
    withCaret([style](QTextCursor &c) { FormatRules::setNumberingStyle(c, style); });
}

void TEditForm::bulletsButton()
{
    if (updating_)
        return;
    // Checks the Default Bullet item: if it is already ticked the list is removed, otherwise the
    // paragraph becomes a bullet list and the Number button is cleared.
    if (numberingActions_[0]->isChecked()) {
        chooseNumbering(0);
        BtnBullet->setChecked(false);
    } else {
        chooseNumbering(1);
        BtnBullet->setChecked(true);
        BtnNumbering->setChecked(false);
    }
    refreshAfterEdit();
}

void TEditForm::numberButton()
{
    if (updating_)
        return;
    // Checks the Decimal Numbers item; turning numbering on also selects the Period style, whose
    // value 1 is also its index.
    if (numberingActions_[1]->isChecked()) {
        chooseNumbering(0);
        BtnNumbering->setChecked(false);
    } else {
        BtnNumbering->setChecked(true);
        BtnBullet->setChecked(false);
        chooseNumbering(2);
        chooseNumberingStyle(1);
    }
    refreshAfterEdit();
}

void TEditForm::indentCommand(std::optional<QString> (*rule)(QTextCursor &, FormatRules::Indents &))
{
    if (updating_ || protected_)
        return;
    QTextCursor c = Editor->textCursor();
    // The rule works on a copy of the cursor and the shared indents_; if it refuses, its message
    // is shown and neither the cursor nor the view is updated.
    if (const auto refusal = rule(c, indents_)) {
        prompter_.information(*refusal);
        return;
    }
    Editor->setTextCursor(c);
    refreshAfterEdit();
}

void TEditForm::caseConversion(bool toUpper)
{
    QTextCursor c = Editor->textCursor();
    // Case conversion needs a selection; a bare caret only gets a message.
    if (!c.hasSelection()) {
        prompter_.message(QStringLiteral("Make a selection first."));
        return;
    }
    // Protected text stops the command before anything is replaced.
    if (Editor->refuseProtected(c))
        return;
    const QString text = c.selectedText();
    const QString converted = toUpper ? FormatRules::allCaps(text) : FormatRules::smallCaps(text);
    const int start = c.selectionStart();
    // insertText replaces the selection, so the start is saved first and used to select the new
    // text again.
    c.insertText(converted);
    c.setPosition(start);
    // Reselects exactly the converted text: a selection starting at 10 whose converted text has 5
    // characters becomes 10 to 15.
    c.setPosition(start + int(converted.size()), QTextCursor::KeepAnchor);
    Editor->setTextCursor(c);
    refreshAfterEdit();
}

void TEditForm::headingPreset(int level)
{
    // headingPending_ is set when a heading preset is applied and cleared by normalDefaultText.
    headingPending_ = true;
    withCaret([level](QTextCursor &c) { FormatRules::headingPreset(c, level); });
}

void TEditForm::normalDefaultText()
{
    headingPending_ = false;
    // Only the document's default font is put into the format passed to normalText.
    QTextCharFormat defaults;
    defaults.setFont(Editor->document()->defaultFont());
    withCaret([defaults](QTextCursor &c) { FormatRules::normalText(c, defaults, true); });
}

void TEditForm::formatPainterCommand()
{
    QAction *item = action(QStringLiteral("Format Painter"));
    // The first call arms the painter with the current caret and ticks the menu item and button;
    // the next call unticks them, restores the I-beam cursor and applies to the caret.
    if (!painter_.isArmed()) {
        painter_.arm(Editor->textCursor());
        QCoreApplication::processEvents();
        item->setChecked(true);
        Editor->viewport()->setCursor(Qt::PointingHandCursor);
        if (BtnFormatPainter)
            BtnFormatPainter->setChecked(true);
        return;
    }
    item->setChecked(false);
    Editor->viewport()->setCursor(Qt::IBeamCursor);
    if (BtnFormatPainter)
        BtnFormatPainter->setChecked(false);
    withCaret([this](QTextCursor &c) { painter_.apply(c); });
}

void TEditForm::fontOptions()
{
    // The dialog starts from the selection's own font, and only what the user
    // changed there is applied.
    const QFont initial = FontChoice::fontOf(FormatTarget::targetFormat(Editor->textCursor()), Editor->document()->defaultFont());
    // Builds a format holding only what differs between the starting font and the chosen one; a
    // family change also sets the charset property to 2 for a symbol font and 1 otherwise.
    const auto changes = [this, initial](const QFont &chosen) {
        QTextCharFormat f = FontChoice::changes(initial, chosen);
        if (f.hasProperty(QTextFormat::FontFamilies))
            f.setProperty(RtfProperty::FontCharset, frame_.isSymbolFont(chosen.family()) ? 2 : 1);
        return f;
    };
    // Apply gives the selection the font shown while the dialog stays open.
    const auto apply = [this, changes](const QFont &shown) {
        const QTextCharFormat f = changes(shown);
        // When nothing differs from the starting font, no edit is made.
        if (!f.properties().isEmpty())
            withCaret([f](QTextCursor &c) { FormatTarget::mergeSelection(c, f); });
    };
    // A chosen font means the dialog was accepted; its changes are merged through mergeTarget,
    // while Apply uses mergeSelection.
    if (const auto chosen = prompter_.font(initial, apply)) {
        const QTextCharFormat f = changes(*chosen);
        if (!f.properties().isEmpty())
            withCaret([f](QTextCursor &c) { FormatTarget::mergeTarget(c, f); });
    }
    focusEditor();
}

void TEditForm::fontColour()
{
    const QTextCharFormat current = Editor->textCursor().charFormat();
    // With no foreground brush the text has no colour of its own, so the dialog starts at black.
    const QColor initial = current.foreground().style() == Qt::NoBrush ? QColor(Qt::black) : current.foreground().color();
    if (const auto chosen = prompter_.colour(initial)) {
        QTextCharFormat f;
        f.setForeground(*chosen);
        withCaret([f](QTextCursor &c) { FormatTarget::mergeSelection(c, f); });
    }
}

void TEditForm::highlightColour()
{
    const QTextCharFormat current = Editor->textCursor().charFormat();
    // With no background brush there is no highlight, so the dialog starts at white.
    const QColor initial = current.background().style() == Qt::NoBrush ? QColor(Qt::white) : current.background().color();
    if (const auto chosen = prompter_.colour(initial)) {
        QTextCharFormat f;
        f.setBackground(*chosen);
        withCaret([f](QTextCursor &c) { FormatTarget::mergeSelection(c, f); });
    }
}

// Reads the caret's character and paragraph formats and sets ticks and status panels from them; it
// only reads the document and makes no edit.
void TEditForm::updateFormatTicks()
{
    const QTextCursor caret = Editor->textCursor();
    const QTextCharFormat f = FormatTarget::targetFormat(caret);

    // Numbering kind of the caret's paragraph.
    const int kind = FormatRules::numberingOf(caret);
    // Kind 1 ticks the bullet button and kind 2 the number button; any other kind clears both.
    BtnBullet->setChecked(kind == 1);
    BtnNumbering->setChecked(kind == 2);
    for (int i = 0; i < numberingActions_.size(); ++i)
        numberingActions_[i]->setChecked(kNumberings[i].value == kind);

    // Character effects: the first that matches names panel 10.
    const std::tuple<int, const char *, const char *> effects[] = {
        {RtfProperty::Emboss, "Embossed", "Embossed Text"}, {RtfProperty::Imprint, "Imprint", "Engraved Text"},
        {RtfProperty::Outline, "OutLine", "Outlined Text"}, {RtfProperty::Shadow, "Shadow", "Shadowed Text"}};
    QString effectText;
    for (const auto &[property, item, text] : effects) {
        // Once one effect is found, the rest are unticked even if set: with Emboss and Shadow both
        // on, only Embossed is ticked and panel 10 shows "Embossed Text".
        const bool on = effectText.isEmpty() && f.boolProperty(property);
        action(QString::fromLatin1(item))->setChecked(on);
        if (on)
            effectText = QString::fromLatin1(text);
    }
    setStatus(10, effectText);

    // Animation: panel 11; codes above 6 leave everything as it was.
    const int animation = f.intProperty(RtfProperty::Animation);
    // Indexed by the animation code, so code 4 shows "Black Ants Marching" and code 0 clears the
    // panel.
    const char *animationTexts[] = {"", "Las Vegas Lights", "Blinking Background", "Sparkle Text",
                                    "Black Ants Marching", "Red Ants Marching", "Shimmer Text"};
    if (animation >= 0 && animation <= 6) {
        for (const Choice &c : kAnimations)
            action(QString::fromLatin1(c.caption))->setChecked(c.value == animation);
        setStatus(11, QString::fromLatin1(animationTexts[animation]));
    }

    // Paragraph box and shading: panel 12.
    const QTextBlockFormat b = caret.blockFormat();
    const bool box = FormatRules::hasBox(b);
    const int shading = FormatRules::shadingWeight(b);
    QString boxItem;
    // Both box and shading report as Shaded Box; shading alone wins over box alone only because it
    // is tested first.
    if (box && shading > 0)
        boxItem = QStringLiteral("Shaded Box");
    else if (shading > 0)
        boxItem = QStringLiteral("Shaded Background");
    else if (box)
        boxItem = QStringLiteral("Dashed Box");
    // Exactly one of the three box items is ticked, or none when boxItem is empty.
    for (const char *item : {"Shaded Box", "Shaded Background", "Dashed Box"})
        action(QString::fromLatin1(item))->setChecked(boxItem == QLatin1String(item));
    setStatus(12, boxItem);

    // These three flags are read from the same target format used for the effects above.
    action(QStringLiteral("Protected Text"))->setChecked(f.boolProperty(RtfProperty::Protected));
    action(QStringLiteral("Disabled Text"))->setChecked(f.boolProperty(RtfProperty::Disabled));
    action(QStringLiteral("Hidden Text"))->setChecked(f.boolProperty(RtfProperty::Hidden));
}
