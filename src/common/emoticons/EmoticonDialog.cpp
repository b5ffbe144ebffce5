/*
 * Builds one auto-raised tool button per picture tag, row by row as Emoticons::rows gives them,
 * optionally followed by the divider buttons. Every click goes to choose. Hovering a picture shows
 * its name through this dialog's event filter, which reads the "tag" property set on each picture
 * button. choose puts the picture or the text on the clipboard, sets the success flag and accepts,
 * while Close only rejects.
 */
#include "EmoticonDialog.h"

#include "Emoticons.h"
#include "SuiteListDelegate.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TfrmEmoticons::TfrmEmoticons(bool withDividers, QWidget *parent) : QDialog(parent)
{
    QWidget *body = buildSuiteDialogFrame(this, QStringLiteral("Emotional Icons"));
    auto *layout = new QVBoxLayout(body);
    for (const QList<int> &row : Emoticons::rows()) {
        auto *line = new QHBoxLayout;
        for (int tag : row) {
            auto *b = new QToolButton(body);
            const QSize size = Emoticons::baseSize(tag);
            // Icons are painted at twice the base size, so they stay sharp when shown larger. A 21
            // x 21 face becomes a 42 x 42 image shown at 25 x 25, while the wide pictures from tag
            // 24 are shown at their base 54 x 45.
            b->setIcon(QPixmap::fromImage(Emoticons::image(tag, 2.0)));
            b->setIconSize(size * (tag >= 24 ? 1 : 1.2));
            b->setAutoRaise(true);
            b->setCursor(Qt::PointingHandCursor);
            b->setObjectName(QStringLiteral("emoticon%1").arg(tag));
            b->setProperty("tag", tag);
            b->installEventFilter(this);
            connect(b, &QToolButton::clicked, this, [this, tag] { choose(tag); });
            line->addWidget(b);
        }
        line->addStretch();
        layout->addLayout(line);
    }
    lblName = new QLabel(body);
    lblName->setMinimumHeight(22);
    layout->addWidget(lblName);
    if (withDividers) {
        auto *heading = new QLabel(QStringLiteral("Dividers / Lines"), body);
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        layout->addWidget(heading);
        for (int tag = Emoticons::kFirstDivider; tag <= Emoticons::kLastDivider; ++tag) {
            auto *b = new QToolButton(body);
            b->setText(Emoticons::dividerText(tag));
            b->setAutoRaise(true);
            b->setCursor(Qt::PointingHandCursor);
            b->setObjectName(QStringLiteral("divider%1").arg(tag));
            connect(b, &QToolButton::clicked, this, [this, tag] { choose(tag); });
            layout->addWidget(b);
        }
    }
    auto *close = new QPushButton(QStringLiteral("Close"), body);
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto *bar = new QHBoxLayout;
    bar->addStretch();
    bar->addWidget(close);
    layout->addLayout(bar);
}

QString TfrmEmoticons::hoverText() const { return lblName->text(); }

QToolButton *TfrmEmoticons::button(int tag) const
{
    // Tags up to kCount are looked up as pictures and larger ones as dividers, by the object names
    // the constructor gave them.
    return findChild<QToolButton *>(tag <= Emoticons::kCount ? QStringLiteral("emoticon%1").arg(tag)
                                                             : QStringLiteral("divider%1").arg(tag));
}

void TfrmEmoticons::choose(int tag)
{
    // A tag that is neither a picture nor a known divider returns without touching the clipboard,
    // the flag or the dialog. Once set, the flag stays set until clearSuccess.
    if (tag >= 1 && tag <= Emoticons::kCount)
        QApplication::clipboard()->setImage(Emoticons::image(tag, 2.0));
    else if (!Emoticons::dividerText(tag).isEmpty())
        QApplication::clipboard()->setText(Emoticons::dividerText(tag));
    else
        return;
    success_ = true;
    accept();
}

bool TfrmEmoticons::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Enter) {
        // Divider buttons carry no "tag" property, so toInt gives 0 and the name label keeps its
        // text.
        const int tag = watched->property("tag").toInt();
        if (tag >= 1)
            lblName->setText(Emoticons::name(tag));
    }
    // The event is passed on and never consumed, so the buttons still get their own Enter
    // handling.
    return QDialog::eventFilter(watched, event);
}
