/*
 * Builds the frameless Document History dialog and keeps its list widget in step with a
 * HistoryLists. The lists hold the entries and the current index, and after every change the
 * widget is refilled from the shown list rather than edited in place. Row changes from the widget
 * flow back into the lists through onCurrentRowChanged; filling_ and showing_ stop refills from
 * overwriting the current index or refreshing the panel too early. The properties panel reads the
 * current entry's file on each change and is hidden at each show. Open hands the chosen path to
 * the caller's callback and closes the dialog.
 */
#include "THistoryForm.h"

#include "DocumentArt.h"
#include "FileProperties.h"
#include "HistoryItemDelegate.h"
#include "HistoryLists.h"
#include "HistoryTexts.h"
#include "Prompter.h"
#include "TitlePanel.h"

#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMimeDatabase>
#include <QPushButton>
#include <QScreen>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kWidth = 777;
// Height of the properties panel, taken off the flavour's window height while the panel is hidden.
constexpr int kPanelHeight = 190;
// Screen height from which the "i" button is shown, and the height assumed when there is no
// primary screen.
constexpr int kRoomyScreen = 1050;
}

// Pointers to the widgets the slots update; all are children of the dialog, which deletes them.
struct THistoryForm::Ui {
    TitlePanel *title = nullptr;
    QListWidget *list = nullptr;
    QList<QToolButton *> filters;
    QPushButton *properties = nullptr;
    QWidget *panel = nullptr;
    QLabel *panelCaption = nullptr;
    QLabel *picture = nullptr;
    QLabel *shellIcon = nullptr;
    QLabel *size = nullptr, *created = nullptr, *modified = nullptr, *accessed = nullptr, *association = nullptr;
    QLabel *online = nullptr, *visible = nullptr;
};

// The lists and prompter are held by reference and must outlive the dialog; FrameHistory deletes
// the form before its lists.
THistoryForm::THistoryForm(HistoryLists &lists, Prompter &prompter, OpenDocument open, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), lists_(lists), prompter_(prompter),
      open_(std::move(open)), ui_(std::make_unique<Ui>())
{
    const HistoryFlavour &flavour = lists_.flavour();
    setWindowTitle(QStringLiteral("Document History"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(239, 235, 222));
    setPalette(pal);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    ui_->title = new TitlePanel(QStringLiteral("Document History"), this);
    outer->addWidget(ui_->title);

    // Type filters beside the list.
    auto *band = new QWidget(this);
    band->setFixedHeight(390);
    auto *bandLayout = new QHBoxLayout(band);
    bandLayout->setContentsMargins(22, 12, 22, 13);
    bandLayout->setSpacing(21);
    auto *filterColumn = new QVBoxLayout;
    filterColumn->setSpacing(6);
    for (int i = 0; i < flavour.filters.size(); ++i) {
        auto *button = new QToolButton(band);
        button->setAutoRaise(true);
        button->setIcon(DocumentArt::picture(DocumentArt::filterKind(flavour.editor, i), 48));
        button->setIconSize(QSize(48, 48));
        button->setFixedSize(52, 52);
        button->setCursor(Qt::PointingHandCursor);
        button->setToolTip(flavour.filters.at(i).hint);
        // Each button passes its own index, matching the flavour's filter at that index.
        connect(button, &QToolButton::clicked, this, [this, i] { applyFilter(i); });
        filterColumn->addWidget(button);
        ui_->filters << button;
    }
    filterColumn->addStretch();
    bandLayout->addLayout(filterColumn);

    ui_->list = new QListWidget(band);
    ui_->list->setFixedSize(662, 365);
    QFont listFont(QStringLiteral("Arial"));
    listFont.setPixelSize(16);
    ui_->list->setFont(listFont);
    ui_->list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ui_->list->setUniformItemSizes(true);
    const HistoryFlavour::Editor editor = flavour.editor;
    ui_->list->setItemDelegate(new HistoryItemDelegate(
        [editor](const QString &path) { return DocumentArt::listKind(editor, path); },
        HistoryItemDelegate::Text::FullPath, ui_->list));
    // currentRowChanged also fires while the list is cleared and refilled; onCurrentRowChanged
    // ignores those changes.
    connect(ui_->list, &QListWidget::currentRowChanged, this, &THistoryForm::onCurrentRowChanged);
    connect(ui_->list, &QListWidget::itemDoubleClicked, this, [this] { openSelected(); });
    ui_->list->installEventFilter(this); // Enter opens
    bandLayout->addWidget(ui_->list, 0, Qt::AlignTop);
    outer->addWidget(band);

    // Buttons.
    auto *bar = new QWidget(this);
    bar->setFixedHeight(45);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(22, 6, 22, 6);
    ui_->properties = new QPushButton(QStringLiteral("i"), bar);
    ui_->properties->setToolTip(QStringLiteral("View Document Properties..."));
    ui_->properties->setFixedWidth(33);
    // Disabled until an entry is current; updatePropertiesButton keeps it in step after that.
    ui_->properties->setEnabled(false);
    connect(ui_->properties, &QPushButton::clicked, this, &THistoryForm::toggleProperties);
    barLayout->addWidget(ui_->properties);
    barLayout->addStretch();
    const auto addButton = [&](const QString &caption, void (THistoryForm::*slot)()) {
        auto *b = new QPushButton(caption, bar);
        // Not auto-default, so Enter pressed in the dialog does not press these buttons.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        barLayout->addWidget(b);
        return b;
    };
    addButton(QStringLiteral("Clear List"), &THistoryForm::clearList);
    addButton(QStringLiteral("Remove From List"), &THistoryForm::removeSelected);
    addButton(QStringLiteral("Search"), &THistoryForm::search);
    addButton(QStringLiteral("Open"), &THistoryForm::openSelected);
    auto *close = new QPushButton(QStringLiteral("Close"), bar);
    close->setAutoDefault(false);
    // Close rejects, so showModal returns QDialog::Rejected; Open ends with Accepted.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    barLayout->addWidget(close);
    outer->addWidget(bar);

    // Properties of the current document.
    ui_->panel = new QWidget(this);
    ui_->panel->setFixedHeight(kPanelHeight);
    ui_->panel->setAutoFillBackground(true);
    auto *panelLayout = new QHBoxLayout(ui_->panel);
    panelLayout->setContentsMargins(22, 8, 22, 8);
    ui_->picture = new QLabel(ui_->panel);
    ui_->picture->setFixedSize(128, 128);
    panelLayout->addWidget(ui_->picture, 0, Qt::AlignVCenter);
    auto *details = new QGridLayout;
    ui_->panelCaption = new QLabel(ui_->panel);
    QFont bold = ui_->panelCaption->font();
    bold.setBold(true);
    ui_->panelCaption->setFont(bold);
    ui_->shellIcon = new QLabel(ui_->panel);
    ui_->shellIcon->setFixedSize(32, 32);
    details->addWidget(ui_->shellIcon, 0, 0);
    details->addWidget(ui_->panelCaption, 0, 1);
    const auto addRow = [&](int row, const QString &caption) {
        details->addWidget(new QLabel(caption, ui_->panel), row, 0);
        auto *value = new QLabel(ui_->panel);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        details->addWidget(value, row, 1);
        return value;
    };
    ui_->size = addRow(1, QStringLiteral("File Size:"));
    ui_->created = addRow(2, QStringLiteral("Created:"));
    ui_->modified = addRow(3, QStringLiteral("Modified:"));
    ui_->accessed = addRow(4, QStringLiteral("Last Accessed:"));
    ui_->association = addRow(5, QStringLiteral("File Association:"));
    auto *states = new QHBoxLayout;
    ui_->online = new QLabel(ui_->panel);
    ui_->visible = new QLabel(ui_->panel);
    states->addWidget(ui_->online);
    states->addWidget(ui_->visible);
    states->addStretch();
    details->addLayout(states, 6, 1);
    details->setColumnStretch(1, 1);
    panelLayout->addLayout(details, 1);
    outer->addWidget(ui_->panel);
    ui_->panel->hide();

    // After a failed load the screen test is skipped, so "i" stays.
    firstShow_ = lists_.loadOutcome() == LineFile::Outcome::Read;
    // -1 lets the primary screen's real height decide whether "i" shows.
    setScreenHeightForTesting(-1);
    // Example: the word processor's 670 less the 190-pixel panel gives a 480-pixel dialog.
    setFixedSize(kWidth, flavour.windowHeight - kPanelHeight);
    fillList();
}

THistoryForm::~THistoryForm()
{
    // The list outlives this object's own members while the widget tree is torn down.
    ui_->list->removeEventFilter(this);
    // ui_ is destroyed before the base class deletes its children, so signals raised then must not
    // reach slots that use it.
    disconnect(ui_->list, nullptr, this, nullptr);
}

bool THistoryForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui_->list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Return and the keypad's Enter open the current entry; the key is consumed, so the list
        // does not also act on it.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            openFromKeyboard();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void THistoryForm::setScreenHeightForTesting(int height)
{
    screenHeight_ = height;
    int screen = height;
    if (screen < 0) {
        const QScreen *s = QGuiApplication::primaryScreen();
        // With no primary screen the roomy height is assumed, so the button shows.
        screen = s ? s->size().height() : kRoomyScreen;
    }
    const bool loadFailed = lists_.loadOutcome() == LineFile::Outcome::Unreadable;
    // Example: on a 1080-pixel-high screen "i" shows; on 768 it is hidden, unless the history file
    // could not be read.
    ui_->properties->setVisible(loadFailed || screen >= kRoomyScreen);
}

QListWidget *THistoryForm::list() const { return ui_->list; }
QPushButton *THistoryForm::propertiesButton() const { return ui_->properties; }
QToolButton *THistoryForm::filterButton(int index) const { return ui_->filters.value(index); }
bool THistoryForm::propertiesVisible() const { return !ui_->panel->isHidden(); }

// The texts come in the order caption, size, created, modified, accessed, association, online,
// visible.
THistoryForm::PanelTexts THistoryForm::panelTexts() const
{
    return {ui_->panelCaption->text(), ui_->size->text(), ui_->created->text(), ui_->modified->text(),
            ui_->accessed->text(), ui_->association->text(), ui_->online->text(), ui_->visible->text()};
}

int THistoryForm::showModal()
{
    placeOverParent();
    return exec();
}

void THistoryForm::placeOverParent()
{
    QRect over;
    // The frame of the parent's top-level window is used, so the dialog centres on the editor's
    // main window even when parented to an inner widget.
    if (lists_.flavour().centredOnMainWindow && parentWidget())
        over = parentWidget()->window()->frameGeometry();
    else if (const QScreen *s = QGuiApplication::primaryScreen())
        over = s->availableGeometry();
    // With neither a parent nor a screen the rectangle stays invalid and the dialog keeps its
    // position.
    if (over.isValid())
        move(over.center() - QPoint(width() / 2, height() / 2));
}

void THistoryForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // While showing_ is set, row changes from refilling update the lists but not the panel; one
    // refresh follows at the end.
    showing_ = true;
    // Only the first show after a successful load makes entry 0 current; later shows keep whatever
    // entry was current when the dialog last closed.
    if (firstShow_) {
        firstShow_ = false;
        if (!lists_.shown().isEmpty())
            lists_.setCurrent(0);
    }
    // Every show starts with the panel hidden and the shorter height, whatever the last show left.
    ui_->panel->hide();
    setFixedSize(kWidth, lists_.flavour().windowHeight - kPanelHeight);
    fillList();
    updatePropertiesButton();
    ui_->list->setFocus();
    showing_ = false;
    // Runs after focus is set; if the current entry's file is gone, this shows the
    // missing-document message as the dialog opens.
    refreshProperties();
}

void THistoryForm::updatePropertiesButton()
{
    ui_->properties->setEnabled(lists_.current() >= 0);
}

void THistoryForm::fillList()
{
    // Clearing the widget reports row changes; filling_ keeps them from replacing the lists'
    // current index.
    filling_ = true;
    ui_->list->clear();
    ui_->list->addItems(lists_.shown());
    filling_ = false;
    // The widget's selection is then set from the lists, which decide the current entry.
    selectCurrent();
}

void THistoryForm::selectCurrent()
{
    filling_ = true;
    const int current = lists_.current();
    // ClearAndSelect leaves the current row as the only selected row; with no valid current entry,
    // the selection is cleared.
    if (current >= 0 && current < ui_->list->count())
        ui_->list->setCurrentRow(current, QItemSelectionModel::ClearAndSelect);
    else
        ui_->list->clearSelection();
    filling_ = false;
}

void THistoryForm::onCurrentRowChanged(int row)
{
    if (filling_)
        return;
    // A row of -1, when the widget has no current row, leaves the lists with no current entry.
    lists_.setCurrent(row);
    if (!showing_)
        refreshProperties();
}

QList<int> THistoryForm::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : ui_->list->selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

void THistoryForm::refreshProperties()
{
    const int current = lists_.current();
    if (lists_.shown().isEmpty() || current < 0)
        return;
    const QString path = lists_.shown().at(current);
    // A listed file that is gone is reported with advice to remove the listing, and the panel is
    // left unchanged.
    if (!QFileInfo::exists(path)) {
        prompter_.information(HistoryMessages::missingDocumentWithHint());
        return;
    }
    const HistoryFlavour &flavour = lists_.flavour();
    ui_->picture->setPixmap(DocumentArt::picture(DocumentArt::pictureKind(flavour.editor, path), 128));
    const auto props = FileProperties::read(path);
    if (!props) {
        prompter_.information(HistoryMessages::kMissingDocument);
        return;
    }
    const FileProperties &p = props.value();
    // The desktop theme's icon for the file's MIME type is used when the theme has one; otherwise
    // the suite's own 32-pixel art.
    const QIcon themed = QIcon::fromTheme(QMimeDatabase().mimeTypeForName(p.mimeName).iconName());
    ui_->shellIcon->setPixmap(themed.isNull() ? DocumentArt::picture(DocumentArt::listKind(flavour.editor, path), 32)
                                              : themed.pixmap(32, 32));
    // The panel is filled even while hidden, so toggling it shows the current entry at once.
    ui_->association->setText(HistoryTexts::associationText(p.typeName, p.links));
    ui_->panelCaption->setText(HistoryTexts::panelCaption(HistoryLists::fileNameOf(path), p.identifier));
    ui_->size->setText(HistoryTexts::sizeText(p.size, flavour.bytesUnit));
    ui_->online->setText(p.offline ? QStringLiteral("Offline") : QStringLiteral("Online"));
    ui_->visible->setText(p.hidden ? QStringLiteral("Hidden") : QStringLiteral("Visible"));
    ui_->created->setText(HistoryTexts::timeText(p.created));
    ui_->accessed->setText(HistoryTexts::timeText(p.accessed));
    ui_->modified->setText(HistoryTexts::timeText(p.modified));
}

void THistoryForm::toggleProperties()
{
    const bool show = ui_->panel->isHidden();
    ui_->panel->setVisible(show);
    // Example: for the word processor the dialog grows from 480 to 670 pixels high when the panel
    // opens.
    setFixedSize(kWidth, lists_.flavour().windowHeight - (show ? 0 : kPanelHeight));
}

void THistoryForm::applyFilter(int index)
{
    // The lists make the first entry current, or none; the widget, the panel and the button then
    // follow in that order.
    lists_.applyFilter(index);
    fillList();
    refreshProperties();
    updatePropertiesButton();
    ui_->list->setFocus();
}

void THistoryForm::openFromKeyboard()
{
    // Enter with no current entry asks for a selection; openSelected still needs exactly one
    // selected row.
    if (lists_.current() < 0) {
        prompter_.information(HistoryMessages::kSelectFirst);
        return;
    }
    openSelected();
}

void THistoryForm::openSelected()
{
    // The widget's selection decides, not the lists' current index, so two selected rows refuse to
    // open even when one of them is current.
    const QList<int> rows = selectedRows();
    if (rows.size() != 1) {
        prompter_.information(HistoryMessages::kSelectOne);
        return;
    }
    const QString path = lists_.shown().at(rows.first());
    // isFile also turns away a path that now names a folder.
    if (!QFileInfo(path).isFile()) {
        prompter_.information(HistoryMessages::kMissingDocument);
        return;
    }
    // Pending events run while the window opens; a second Open must wait.
    if (opening_)
        return;
    opening_ = true;
    // The entry moves to the top of both lists before the open, and stays there if the open fails.
    lists_.moveToTop(rows.first());
    fillList();
    // Hiding first and letting pending events run lets the dialog vanish before the document
    // window opens.
    hide();
    QApplication::processEvents();
    // An empty callback counts as a failed open; either way the flavour's open-failure message is
    // shown.
    if (!open_ || !open_(path))
        prompter_.information(lists_.flavour().openFailure);
    opening_ = false;
    // done ends exec with Accepted even after a failed open.
    done(QDialog::Accepted);
}

void THistoryForm::removeSelected()
{
    const Prompter::Answer answer =
        prompter_.ask(lists_.flavour().removePrompt, Prompter::Icon::Question, Prompter::Buttons::YesNo);
    // Nothing is removed without a current entry. When something is removed, it is the selected
    // rows, which may differ from the current one.
    if (answer == Prompter::Answer::Yes && !lists_.shown().isEmpty() && lists_.current() >= 0) {
        lists_.remove(selectedRows());
        fillList();
        updatePropertiesButton();
    }
    // Runs on every answer, so after the question box the selection shown matches the lists'
    // current entry.
    selectCurrent();
    ui_->list->setFocus();
}

void THistoryForm::clearList()
{
    const Prompter::Answer answer =
        prompter_.ask(lists_.flavour().clearPrompt, Prompter::Icon::Question, Prompter::Buttons::YesNo);
    if (answer == Prompter::Answer::Yes) {
        lists_.clear();
        fillList();
        ui_->properties->setEnabled(false);
    }
    ui_->list->setFocus();
}

void THistoryForm::search()
{
    const auto text = prompter_.input(QStringLiteral("Search for a Document"),
                                      QStringLiteral("Enter a document name to search for:"),
                                      QStringLiteral("Document Name"));
    // An empty optional means the input box was cancelled; an empty string means OK with no text.
    if (!text)
        return;
    if (text->isEmpty()) {
        prompter_.information(HistoryMessages::kSearchEmpty);
        return;
    }
    // Only the shown list is searched, so an entry hidden by the current filter is not found, and
    // no match changes nothing.
    const int found = lists_.find(*text);
    if (found < 0)
        return;
    // The old selection is cleared so only the found row ends up selected.
    ui_->list->clearSelection();
    lists_.setCurrent(found);
    selectCurrent();
    ui_->list->setFocus();
    refreshProperties();
}
