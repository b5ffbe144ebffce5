/*
 * Builds the font smoothing dialog in code: a bold title, the smoothing check box, and a group
 * holding a fixed contrast label, two radio buttons and a settings button that stay disabled. A
 * help button and a close button sit at the bottom. Only the check box acts: a click applies the
 * choice to the whole program through FontSmoothing at once. Each time the dialog is shown it
 * reads the current state back into the box.
 */
#include "FontSmoothingDialog.h"

#include "FontSmoothing.h"
#include "Prompter.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

FontSmoothingDialog::FontSmoothingDialog(Prompter &prompter, QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog), prompter_(prompter)
{
    setWindowTitle(QStringLiteral("Enhance Font Smoothing Options"));
    resize(518, 374);
    auto *root = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("Font Smoothing Options"), this);
    title->setObjectName(QStringLiteral("RbPanel1"));
    QFont tf = title->font();
    tf.setBold(true);
    title->setFont(tf);
    root->addWidget(title);
    chkAnti = new QCheckBox(
        QStringLiteral("Enable Font Smoothing - make font curves appear smoother. { Also known as anti-aliasing }"), this);
    root->addWidget(chkAnti);
    auto *group = new QGroupBox(QStringLiteral("   Windows XP and Above   "), this);
    auto *g = new QVBoxLayout(group);
    auto *contrast = new QHBoxLayout;
    contrast->addWidget(new QLabel(QStringLiteral("Contrast Value for ClearType Font:"), group));
    lblContrast = new QLabel(QStringLiteral("1400"), group);
    contrast->addWidget(lblContrast);
    g->addLayout(contrast);
    rdbStandard = new QRadioButton(QStringLiteral("Standard Anti-Aliasing - CRT screens { Recommended for All Screens }"), group);
    rdbClearType = new QRadioButton(QStringLiteral("ClearType font smoothing - LCD screens"), group);
    rdbStandard->setEnabled(false);
    rdbClearType->setEnabled(false);
    g->addWidget(rdbStandard);
    g->addWidget(rdbClearType);
    btnChange = new QPushButton(QStringLiteral("Change Settings..."), group);
    btnChange->setEnabled(false); // no system display settings to start on this desktop
    g->addWidget(btnChange);
    root->addWidget(group);
    auto *bottom = new QHBoxLayout;
    auto *help = new QPushButton(QStringLiteral("?"), this);
    help->setObjectName(QStringLiteral("SpeedButton1"));
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    bottom->addWidget(help);
    bottom->addStretch();
    bottom->addWidget(close);
    root->addLayout(bottom);
    // clicked fires only on user clicks, not on the setChecked() in showEvent, so opening the
    // dialog never reapplies smoothing. The title is repainted so the dialog itself shows the new
    // rendering at once; the title lives as long as the dialog, which is also the connection's
    // context.
    connect(chkAnti, &QCheckBox::clicked, this, [title](bool on) {
        FontSmoothing::apply(on);
        title->update();
    });
    connect(help, &QPushButton::clicked, this, &FontSmoothingDialog::showHelp);
    // Close only accepts, because the check box has already applied its change.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

void FontSmoothingDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Re-read on every show, so the box matches FontSmoothing::enabled() even if apply() was
    // called since the dialog last closed.
    chkAnti->setChecked(FontSmoothing::enabled());
    // The radio buttons are disabled, so Standard is only ever set here.
    rdbStandard->setChecked(true);
}

void FontSmoothingDialog::showHelp()
{
    prompter_.information(QStringLiteral(
        "This is a short help tutorial.\r\n\r\nTo turn on/off anti-aliasing or font smoothing, just select the \"Font "
        "Smoothing\" checkbox.\r\n- The change will be made immediately.\r\n\r\nIf your system is running on Windows XP or "
        "above, click on the \"Change Settings...\" button.\r\n\r\n- When the dialog box appears, click on the "
        "\"Effects...\" button to make your changes.\r\n- In the drop down box, select \"Standard\" or \"ClearType\", "
        "depending on your display type or choice."));
}
