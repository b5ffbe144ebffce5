/*
 * Lays out the presentation options in two panels and binds every control straight to the
 * PresentationSettings it was given. Each change is therefore written at once, and Save only
 * accepts the dialog. The page-size choices are plain labels: the dialog filters their events,
 * picking a size on mouse release and showing a hover bevel under the column being hovered. Every
 * settings change is followed by paint(), which recolours the labels from settings_ and keeps
 * screen and settings in step.
 */
#include "PresentationOptionsDialog.h"

#include "Prompter.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// Background colours for a page-size option that is chosen and for one that is not; paint() pairs
// them with white and black text.
const QColor kSelected(0, 128, 192), kUnselected(255, 210, 94);

void colour(QWidget *w, const QColor &back, const QColor &text)
{
    // Without auto-fill, a child widget does not paint its palette's Window colour, so the
    // background change would not show.
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, back);
    pal.setColor(QPalette::WindowText, text);
    w->setPalette(pal);
}
}

PresentationOptionsDialog::PresentationOptionsDialog(PresentationSettings &settings, Prompter &prompter, QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog), settings_(settings), prompter_(prompter)
{
    resize(634, 253);
    auto *root = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("Presentation Page Options"), this);
    title->setObjectName(QStringLiteral("RbPanel1"));
    QFont tf = title->font();
    tf.setBold(true);
    title->setFont(tf);
    root->addWidget(title);

    auto *panels = new QHBoxLayout;
    sizePanel_ = new QWidget(this);
    sizePanel_->setObjectName(QStringLiteral("RbPanel3"));
    auto *sizes = new QGridLayout(sizePanel_);
    sizes->addWidget(new QLabel(QStringLiteral("Presentation Page Size"), sizePanel_), 0, 0, 1, 4);
    // Each option label reports its events to the dialog's eventFilter(); WA_Hover makes it
    // receive HoverEnter events as well.
    auto option = [&](const QString &text, const QString &name) {
        auto *l = new QLabel(text, sizePanel_);
        l->setObjectName(name);
        l->setAlignment(Qt::AlignCenter);
        l->setMinimumSize(80, 40);
        l->installEventFilter(this);
        l->setAttribute(Qt::WA_Hover);
        return l;
    };
    Panel1 = option(QStringLiteral("Full Page"), QStringLiteral("Panel1"));
    Panel2 = option(QStringLiteral("Half Page"), QStringLiteral("Panel2"));
    // Panel2 and Panel3 are the two pictures of the single Half Page option; they select and light
    // up together.
    Panel3 = option(QStringLiteral("Half Page"), QStringLiteral("Panel3"));
    Panel4 = option(QStringLiteral("Screen Size 4:3"), QStringLiteral("Panel4"));
    // Label3 shows the current screen size and belongs to the Screen option, together with Panel4.
    Label3 = option(settings_.screenSize, QStringLiteral("Label3"));
    // The bevels sit hidden in row 3, one under each option column; showFrame() reveals the one
    // that matches the hovered column.
    auto bevel = [&](const QString &name) {
        auto *f = new QFrame(sizePanel_);
        f->setObjectName(name);
        f->setFrameShape(QFrame::Box);
        f->setFixedHeight(3);
        f->hide();
        return f;
    };
    Bevel1 = bevel(QStringLiteral("Bevel1"));
    Bevel2 = bevel(QStringLiteral("Bevel2"));
    Bevel3 = bevel(QStringLiteral("Bevel3"));
    sizes->addWidget(Panel1, 1, 0, 2, 1);
    sizes->addWidget(Panel2, 1, 1);
    sizes->addWidget(Panel3, 2, 1);
    sizes->addWidget(Panel4, 1, 2);
    sizes->addWidget(Label3, 2, 2);
    sizes->addWidget(Bevel1, 3, 0);
    sizes->addWidget(Bevel2, 3, 1);
    sizes->addWidget(Bevel3, 3, 2);
    auto *smallerButton = new QPushButton(QStringLiteral("Smaller"), sizePanel_);
    auto *largerButton = new QPushButton(QStringLiteral("Larger"), sizePanel_);
    sizes->addWidget(smallerButton, 1, 3);
    sizes->addWidget(largerButton, 2, 3);
    // The panel itself is watched with mouse tracking, so moving over its empty space with no
    // button held reaches eventFilter() and hides every bevel.
    sizePanel_->installEventFilter(this);
    sizePanel_->setMouseTracking(true);
    panels->addWidget(sizePanel_);

    auto *timePanel = new QWidget(this);
    timePanel->setObjectName(QStringLiteral("RbPanel4"));
    auto *time = new QGridLayout(timePanel);
    time->addWidget(new QLabel(QStringLiteral("Set the Viewing Time Per Page"), timePanel), 0, 0, 1, 3);
    RxSpinEdit1 = new QSpinBox(timePanel);
    RxSpinEdit1->setRange(5, 60);
    // The value is set before the valueChanged connection, so it is not written back. A stored
    // value outside 5 to 60 shows clamped, while settings_ keeps it until the box is changed.
    RxSpinEdit1->setValue(settings_.seconds);
    time->addWidget(RxSpinEdit1, 1, 0);
    time->addWidget(new QLabel(QStringLiteral("Seconds"), timePanel), 1, 1);
    chkFrame = new QCheckBox(QStringLiteral("Add a frame to each page."), timePanel);
    chkFrame->setChecked(settings_.frame);
    time->addWidget(chkFrame, 2, 0, 1, 3);
    time->addWidget(new QLabel(QStringLiteral("Frame Colour:"), timePanel), 3, 0);
    Panel5 = new QFrame(timePanel);
    Panel5->setFixedSize(40, 20);
    Panel5->setFrameShape(QFrame::Box);
    time->addWidget(Panel5, 3, 1);
    auto *colourButton = new QPushButton(QStringLiteral("..."), timePanel);
    time->addWidget(colourButton, 3, 2);
    panels->addWidget(timePanel);
    root->addLayout(panels);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    auto *save = new QPushButton(QStringLiteral("Save"), this);
    save->setObjectName(QStringLiteral("btnClose"));
    bottom->addWidget(save);
    root->addLayout(bottom);

    connect(smallerButton, &QPushButton::clicked, this, &PresentationOptionsDialog::smaller);
    connect(largerButton, &QPushButton::clicked, this, &PresentationOptionsDialog::larger);
    connect(colourButton, &QPushButton::clicked, this, &PresentationOptionsDialog::chooseFrameColour);
    connect(RxSpinEdit1, &QSpinBox::valueChanged, this, [this](int s) { settings_.seconds = s; });
    connect(chkFrame, &QCheckBox::toggled, this, [this](bool on) { settings_.frame = on; });
    connect(save, &QPushButton::clicked, this, &QDialog::accept);
    // Colours the options and the frame swatch from the settings as they stand when the dialog
    // opens.
    paint();
}

void PresentationOptionsDialog::select(PresentationSettings::PageSize size)
{
    settings_.pageSize = size;
    paint();
}

void PresentationOptionsDialog::larger()
{
    // larger() and smaller() change only the screen size, not the chosen option; paint() puts the
    // new size into Label3.
    settings_.larger();
    paint();
}

void PresentationOptionsDialog::smaller()
{
    settings_.smaller();
    paint();
}

void PresentationOptionsDialog::chooseFrameColour()
{
    // When no colour comes back, nothing changes and nothing is repainted.
    if (const auto chosen = prompter_.colour(settings_.frameColour)) {
        settings_.frameColour = *chosen;
        paint();
    }
}

void PresentationOptionsDialog::paint()
{
    using P = PresentationSettings::PageSize;
    auto mark = [](QWidget *w, bool on) { colour(w, on ? kSelected : kUnselected, on ? Qt::white : Qt::black); };
    mark(Panel1, settings_.pageSize == P::Full);
    mark(Panel2, settings_.pageSize == P::Half);
    mark(Panel3, settings_.pageSize == P::Half);
    mark(Panel4, settings_.pageSize == P::Screen);
    mark(Label3, settings_.pageSize == P::Screen);
    Label3->setText(settings_.screenSize);
    colour(Panel5, settings_.frameColour, Qt::black);
}

// Any value other than 1 to 3, such as 0, hides all three bevels.
void PresentationOptionsDialog::showFrame(int which)
{
    Bevel1->setVisible(which == 1);
    Bevel2->setVisible(which == 2);
    Bevel3->setVisible(which == 3);
}

int PresentationOptionsDialog::shownFrame() const
{
    // isVisibleTo(this) tests each bevel's own hidden state relative to the dialog, so the answer
    // holds even while the dialog is not on screen.
    return Bevel1->isVisibleTo(this) ? 1 : Bevel2->isVisibleTo(this) ? 2 : Bevel3->isVisibleTo(this) ? 3 : 0;
}

void PresentationOptionsDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Each opening starts with no bevel, so one left from the last hover does not linger.
    showFrame(0);
}

bool PresentationOptionsDialog::eventFilter(QObject *watched, QEvent *event)
{
    using P = PresentationSettings::PageSize;
    const QEvent::Type t = event->type();
    // A release on an option label picks its page size; releases on other widgets are ignored.
    if (t == QEvent::MouseButtonRelease) {
        if (watched == Panel1)
            select(P::Full);
        else if (watched == Panel2 || watched == Panel3)
            select(P::Half);
        else if (watched == Panel4 || watched == Label3)
            select(P::Screen);
    } else if (t == QEvent::Enter || t == QEvent::HoverEnter || t == QEvent::MouseMove) {
        if (watched == Panel1)
            showFrame(1);
        else if (watched == Panel2 || watched == Panel3)
            showFrame(2);
        else if (watched == Panel4 || watched == Label3)
            showFrame(3);
        else if (watched == sizePanel_)
            showFrame(0);
    }
    // Events are only observed here and are passed on to QDialog::eventFilter rather than
    // consumed.
    return QDialog::eventFilter(watched, event);
}
