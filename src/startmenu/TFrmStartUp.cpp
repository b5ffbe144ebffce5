/*
 * Startdeck's frameless, fixed-size start window. The constructor builds every child widget,
 * restores the saved position, loads the Quillmark history and starts the title animation timer,
 * whose ticks feed TitleAnimation's values to the band. The recent list is refilled by load, and
 * openCurrent hands the selected path to DocumentOpening::plan and then to the launcher. Closing
 * is two-step: the first close starts a fade and is ignored, and the fade's end closes for real.
 * Child widgets report to eventFilter for Enter on the list and hover over utility buttons.
 */
#include "TFrmStartUp.h"

#include "DiamondBand.h"
#include "GlyphIcon.h"
#include "HistoryItemDelegate.h"
#include "Launcher.h"
#include "ProgramArt.h"
#include "Prompter.h"
#include "UtilityButtons.h"
#include "WindowDrag.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QKeyEvent>
#include <QTimer>
#include <QToolButton>

namespace {
// Shown on the utility label whenever no utility button is hovered, and put back on Leave.
const QString kUtilityCaption = QStringLiteral("Utility Applications");
constexpr int kWidth = 895, kHeight = 569;

// An INI store in the user's scope; both placement methods open their own instance on the same
// group and key.
QSettings placementStore()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Orvane"), ProgramArt::name(Program::Startdeck));
}
}

// Pointers to the child widgets, owned by the widget tree, not by this struct; targets and
// utilities share indexes, so button i starts target i.
struct TFrmStartUp::Ui {
    DiamondBand *band = nullptr;
    QLabel *title = nullptr;
    QLabel *listTitle = nullptr;
    QListWidget *list = nullptr;
    QPushButton *quillmarkList = nullptr, *tabulonList = nullptr;
    QToolButton *newQuillmark = nullptr, *newTabulon = nullptr;
    QLabel *utilityLabel = nullptr;
    QList<QToolButton *> utilities;
    QVector<UtilityButton> targets;
    QTimer *timer = nullptr;
};

// build must run before restorePlacement and load, which use the widgets it makes.
TFrmStartUp::TFrmStartUp(Prompter &prompter, Launcher &launcher, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), prompter_(prompter), launcher_(launcher),
      ui_(std::make_unique<Ui>())
{
    setWindowTitle(QStringLiteral("Orvane Office - Plenar HD+ Start Menu"));
    setWindowIcon(ProgramArt::icon(Program::Startdeck, 64));
    setFixedSize(kWidth, kHeight);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    build();
    restorePlacement();
    // firstShow_ is set only when the history loaded, so the first showEvent selects the first row
    // only then.
    if (load(StartdeckHistory::List::Quillmark))
        firstShow_ = true;

    ui_->timer = new QTimer(this);
    ui_->timer->setInterval(TitleAnimation::kTickMs);
    // The timer starts at once and runs until closeEvent stops it.
    connect(ui_->timer, &QTimer::timeout, this, [this] {
        // One batched update: both values change, the band repaints once.
        animation_.tick();
        ui_->band->setShiftAndRotation(animation_.shift(), animation_.rotation());
    });
    ui_->timer->start();
}

// Without this teardown, events or signals from children during the widget tree's teardown could
// reach eventFilter or the list's slots after ui_ is gone; removing the filters and the list's
// connections to this object cuts them off first.
TFrmStartUp::~TFrmStartUp()
{
    // The child widgets outlive this object's own members while the widget tree is torn down.
    ui_->list->removeEventFilter(this);
    for (QToolButton *b : std::as_const(ui_->utilities))
        b->removeEventFilter(this);
    disconnect(ui_->list, nullptr, this, nullptr);
}

void TFrmStartUp::build()
{
    ui_->band = new DiamondBand(this);
    ui_->band->setGeometry(0, 0, kWidth, 65);
    // The band, logo and title are given WindowDrag so the frameless window can be moved by them.
    WindowDrag::install(ui_->band);

    auto *logo = new QLabel(ui_->band);
    logo->setPixmap(ProgramArt::icon(Program::Startdeck, 48));
    logo->setGeometry(12, 8, 48, 48);
    WindowDrag::install(logo);

    ui_->title = new QLabel(QStringLiteral("Plenar HD+ Start Menu"), ui_->band);
    QFont titleFont(QStringLiteral("Times New Roman"));
    titleFont.setBold(true);
    titleFont.setPixelSize(32);
    ui_->title->setFont(titleFont);
    ui_->title->setStyleSheet(QStringLiteral("color: rgb(103,103,103); background: transparent;"));
    ui_->title->setAlignment(Qt::AlignCenter);
    ui_->title->setGeometry(70, 0, kWidth - 140, 65);
    WindowDrag::install(ui_->title);

    const auto corner = [this](const QString &text, const QString &hint, int x) {
        auto *b = new QToolButton(ui_->band);
        b->setText(text);
        b->setToolTip(hint);
        b->setAutoRaise(true);
        b->setGeometry(x, 6, 26, 24);
        return b;
    };
    // The corner buttons sit 32 pixels apart on the band's right edge; X goes through close, so it
    // also gets the fade.
    connect(corner(QStringLiteral("_"), QStringLiteral("Minimize"), kWidth - 62), &QToolButton::clicked, this,
            &QWidget::showMinimized);
    connect(corner(QStringLiteral("X"), QStringLiteral("Exit Program"), kWidth - 32), &QToolButton::clicked, this,
            &QWidget::close);

    // New documents.
    QFont labelFont(QStringLiteral("Arial"));
    labelFont.setPixelSize(15);
    labelFont.setBold(true);
    // labelFont is captured by reference; the lambda is called only inside build, while it is
    // alive.
    const auto newButton = [&](const QString &program, Program art, int x) {
        auto *label = new QLabel(QStringLiteral("New Document"), this);
        label->setFont(labelFont);
        label->setAlignment(Qt::AlignCenter);
        label->setGeometry(x, 80, 200, 22);
        auto *b = new QToolButton(this);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setIcon(ProgramArt::icon(art, 96));
        b->setIconSize(QSize(96, 96));
        b->setFont(labelFont);
        b->setText(program);
        b->setToolTip(QStringLiteral("New %1 Document").arg(program));
        b->setGeometry(x, 106, 200, 160);
        b->setCursor(Qt::PointingHandCursor);
        connect(b, &QToolButton::clicked, this, [this, program] { newDocument(program); });
        return b;
    };
    ui_->newQuillmark = newButton(QStringLiteral("Quillmark"), Program::Quillmark, 30);
    ui_->newTabulon = newButton(QStringLiteral("Tabulon"), Program::Tabulon, 250);

    // Utilities: five to a row, the third row lower.
    ui_->utilityLabel = new QLabel(kUtilityCaption, this);
    ui_->utilityLabel->setFont(labelFont);
    ui_->utilityLabel->setGeometry(30, 284, 420, 24);
    ui_->targets = UtilityButtons::read();
    for (int i = 0; i < ui_->targets.size(); ++i) {
        // Five to a row, 86 pixels apart. For i = 11: row 2, column 1, so x = 116, y = 448, height
        // 41, and the icon height min(36, 35) = 35.
        const int row = i / 5, column = i % 5;
        auto *b = new QToolButton(this);
        const int h = row == 2 ? 41 : 57;
        b->setGeometry(30 + column * 86, 316 + row * 66, 57, h);
        // The hue steps by 29 degrees per button, wrapping at 360: i = 13 gives 377 % 360 = 17.
        b->setIcon(GlyphIcon::make(ui_->targets.at(i).glyph, QColor::fromHsv((i * 29) % 360, 150, 200), 36));
        b->setIconSize(QSize(36, std::min(36, h - 6)));
        b->setCursor(Qt::PointingHandCursor);
        b->installEventFilter(this);
        // i is captured by value, so each button starts its own target.
        connect(b, &QToolButton::clicked, this, [this, i] { startUtility(i); });
        ui_->utilities << b;
    }

    // Recent documents.
    ui_->listTitle = new QLabel(StartdeckHistory::title(StartdeckHistory::List::Quillmark), this);
    ui_->listTitle->setFont(labelFont);
    ui_->listTitle->setGeometry(493, 80, 372, 22);
    ui_->list = new QListWidget(this);
    ui_->list->setGeometry(493, 106, 372, 377);
    QFont listFont(QStringLiteral("Arial"));
    listFont.setPixelSize(16);
    ui_->list->setFont(listFont);
    ui_->list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ui_->list->setUniformItemSizes(true);
    // The delegate draws each path's file name with the icon kindOf picks for it.
    ui_->list->setItemDelegate(new HistoryItemDelegate(&StartdeckIcons::kindOf, HistoryItemDelegate::Text::FileName, ui_->list));
    connect(ui_->list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { onItemClicked(ui_->list->row(item)); });
    connect(ui_->list, &QListWidget::itemDoubleClicked, this, [this] { openCurrent(); });
    ui_->list->installEventFilter(this); // Enter opens
    ui_->quillmarkList = new QPushButton(QStringLiteral("Quillmark Documents"), this);
    ui_->quillmarkList->setIcon(ProgramArt::icon(Program::Quillmark, 24));
    ui_->quillmarkList->setGeometry(493, 495, 182, 36);
    connect(ui_->quillmarkList, &QPushButton::clicked, this, [this] { switchTo(StartdeckHistory::List::Quillmark); });
    ui_->tabulonList = new QPushButton(QStringLiteral("Tabulon Documents"), this);
    ui_->tabulonList->setIcon(ProgramArt::icon(Program::Tabulon, 24));
    ui_->tabulonList->setGeometry(683, 495, 182, 36);
    connect(ui_->tabulonList, &QPushButton::clicked, this, [this] { switchTo(StartdeckHistory::List::Tabulon); });
}

QListWidget *TFrmStartUp::list() const { return ui_->list; }
QString TFrmStartUp::listTitle() const { return ui_->listTitle->text(); }
QString TFrmStartUp::utilityLabel() const { return ui_->utilityLabel->text(); }
QAbstractButton *TFrmStartUp::utilityButton(int index) const { return ui_->utilities.value(index); }
DiamondBand *TFrmStartUp::band() const { return ui_->band; }
QTimer *TFrmStartUp::animationTimer() const { return ui_->timer; }

QPushButton *TFrmStartUp::switchButton(StartdeckHistory::List list) const
{
    return list == StartdeckHistory::List::Tabulon ? ui_->tabulonList : ui_->quillmarkList;
}

QAbstractButton *TFrmStartUp::newDocumentButton(const QString &program) const
{
    // Any program name other than "Tabulon" answers the Quillmark button; switchButton likewise
    // answers Quillmark for every list but Tabulon.
    return program == QLatin1String("Tabulon") ? ui_->newTabulon : ui_->newQuillmark;
}

bool TFrmStartUp::load(StartdeckHistory::List list)
{
    const auto lines = StartdeckHistory::read(list);
    // On failure the message is shown and both the list and shown_ keep what they had.
    if (!lines) {
        prompter_.message(lines.error());
        return false;
    }
    // Repaints are held off while the list is refilled and allowed again at the end.
    ui_->list->setUpdatesEnabled(false);
    ui_->list->clear();
    ui_->list->addItems(lines.value());
    ui_->list->setUpdatesEnabled(true);
    // shown_ must match the list's contents: openCurrent plans from it, and it decides which
    // editor gets a ".txt".
    shown_ = list;
    return true;
}

bool TFrmStartUp::switchTo(StartdeckHistory::List list)
{
    if (!load(list))
        return false;
    // The title changes only after a successful load; an empty history leaves no current row.
    if (ui_->list->count() > 0)
        ui_->list->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
    ui_->list->setFocus();
    ui_->listTitle->setText(StartdeckHistory::title(list));
    return true;
}

void TFrmStartUp::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show picks row 0; later shows keep the current row.
    if (firstShow_) {
        firstShow_ = false;
        if (ui_->list->count() > 0)
            ui_->list->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
    }
    // Re-selecting the current row with ClearAndSelect leaves it as the only selected row, even
    // after an extended selection.
    if (ui_->list->currentRow() >= 0)
        ui_->list->setCurrentRow(ui_->list->currentRow(), QItemSelectionModel::ClearAndSelect);
    ui_->list->setFocus();
}

void TFrmStartUp::onItemClicked(int row)
{
    const QListWidgetItem *item = ui_->list->item(row);
    // The missing document is only reported; it stays in the list.
    if (item && !QFileInfo::exists(item->text()))
        prompter_.information(HistoryMessages::missingDocumentWithHint());
}

void TFrmStartUp::openCurrent()
{
    const int row = ui_->list->currentRow();
    // No current row, as with an empty list, asks for a selection first.
    if (row < 0) {
        prompter_.information(HistoryMessages::kSelectFirst);
        return;
    }
    const QString path = ui_->list->item(row)->text();
    const DocumentOpening opening = DocumentOpening::plan(path, shown_);
    Status started = Status::success();
    // Refused plans report their message and start nothing; for the other two ways a failed Status
    // is shown as an error.
    switch (opening.way) {
    case DocumentOpening::Way::Refused:
        prompter_.information(opening.refusal);
        return;
    case DocumentOpening::Way::Editor:
        started = launcher_.startProgram(opening.program, {path});
        break;
    case DocumentOpening::Way::Desktop:
        started = launcher_.openDocument(path);
        break;
    }
    if (!started)
        prompter_.error(started.error());
}

void TFrmStartUp::newDocument(const QString &program)
{
    // Pending events run first; a second click meanwhile starts nothing more.
    if (starting_)
        return;
    // processEvents lets pending events run; a click handled meanwhile re-enters here, sees
    // starting_ and returns, so one program starts per press.
    starting_ = true;
    QCoreApplication::processEvents();
    const Status started = launcher_.startProgram(program);
    starting_ = false;
    if (!started)
        prompter_.error(started.error());
}

void TFrmStartUp::startUtility(int index)
{
    // An index outside the targets is ignored rather than read.
    if (index < 0 || index >= ui_->targets.size())
        return;
    const Status started = UtilityButtons::launch(ui_->targets.at(index).target, launcher_);
    if (!started)
        prompter_.error(started.error());
}

bool TFrmStartUp::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui_->list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Only Return and Enter are consumed; other keys pass on to the list.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            openCurrent();
            return true;
        }
        return false;
    }
    int index = -1;
    // A linear search for the watched button; -1 means the event is not from a utility button.
    for (int i = 0; i < ui_->utilities.size(); ++i) {
        if (ui_->utilities.at(i) == watched)
            index = i;
    }
    // Hover swaps the label to the target's name; the event itself is not consumed.
    if (index >= 0) {
        if (event->type() == QEvent::Enter)
            ui_->utilityLabel->setText(ui_->targets.at(index).name);
        else if (event->type() == QEvent::Leave)
            ui_->utilityLabel->setText(kUtilityCaption);
    }
    return QWidget::eventFilter(watched, event);
}

void TFrmStartUp::closeEvent(QCloseEvent *event)
{
    // The close after the fade is accepted.
    if (faded_) {
        event->accept();
        return;
    }
    // Any earlier close is refused, and repeats while fading do nothing more.
    event->ignore();
    if (fading_)
        return;
    fading_ = true;
    ui_->timer->stop();
    // The placement is saved before the window fades, from its geometry at that moment.
    savePlacement();
    auto *fade = new QPropertyAnimation(this, "windowOpacity", this);
    fade->setDuration(kFadeMs);
    fade->setStartValue(windowOpacity());
    fade->setEndValue(0.0);
    // When the fade ends, faded_ lets the repeated close through; the animation deletes itself
    // once stopped.
    connect(fade, &QPropertyAnimation::finished, this, [this] {
        faded_ = true;
        close();
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void TFrmStartUp::restorePlacement()
{
    QSettings store = placementStore();
    store.beginGroup(QStringLiteral("TFrmStartUp"));
    const QByteArray geometry = store.value(QStringLiteral("Geometry")).toByteArray();
    // A stored geometry is used when present and restorable; otherwise the window is centred.
    if (!geometry.isEmpty() && restoreGeometry(geometry))
        return;
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(kWidth / 2, kHeight / 2));
}

void TFrmStartUp::savePlacement()
{
    // Called only from closeEvent, so the next start restores the spot the window closed from.
    QSettings store = placementStore();
    store.beginGroup(QStringLiteral("TFrmStartUp"));
    store.setValue(QStringLiteral("Geometry"), saveGeometry());
}
