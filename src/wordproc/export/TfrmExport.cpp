/*
 * Shows export progress in a non-modal box that stays on top while the export runs on the GUI
 * thread. start resets and shows it, setProgress is called between pages and runs pending events
 * so the box repaints and clicks arrive, and finish hides it. One cancelled_ flag is set by
 * Cancel, by closing the box and by Escape, and reaches the export through setProgress's result.
 */
#include "TfrmExport.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// A 32 x 32 turning wheel of dots: moves while events run between pages.
class ActivityPicture : public QWidget {
public:
    explicit ActivityPicture(QWidget *parent) : QWidget(parent)
    {
        setFixedSize(32, 32);
        timer_.setInterval(100);
        // Eight steps of 100 ms: the wheel turns once every 0.8 seconds.
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { step_ = (step_ + 1) % 8; update(); });
    }
    void run(bool on) { on ? timer_.start() : timer_.stop(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(16, 16);
        for (int i = 0; i < 8; ++i) {
            // Dot i is shaded by how far it lies behind step_: offset 0 gives 220 (pale), offset 7
            // gives 45 (dark). At step 2, dot 2 is palest and dot 1 darkest.
            const int shade = 220 - ((i - step_ + 8) % 8) * 25;
            p.setBrush(QColor(shade, shade, 255));
            p.setPen(Qt::NoPen);
            // Each dot is drawn 11 pixels above the centre, then the painter turns 45 degrees,
            // placing eight dots on a circle.
            p.drawEllipse(QPointF(0, -11), 3.5, 3.5);
            p.rotate(45);
        }
    }

private:
    QTimer timer_;
    int step_ = 0;
};
}

TfrmExport::TfrmExport(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmExport"));
    setWindowTitle(QStringLiteral("Document Export Status..."));
    setModal(false);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    QFont big(QStringLiteral("Arial"));
    big.setPixelSize(32);
    big.setBold(true);
    big.setItalic(true);
    activity_ = new ActivityPicture(this);
    lblProgBar = new QLabel(QStringLiteral("0%"), this);
    lblProgBar->setObjectName(QStringLiteral("lblProgBar"));
    lblProgBar->setFont(big);
    lblStatus = new QLabel(QStringLiteral("Exporting Data..."), this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setFont(big);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnCancel, &QPushButton::clicked, this, [this] { cancelled_ = true; });
    auto *row = new QHBoxLayout;
    row->addWidget(activity_);
    row->addWidget(lblProgBar);
    row->addStretch();
    auto *column = new QVBoxLayout(this);
    column->addLayout(row);
    column->addWidget(lblStatus);
    column->addWidget(btnCancel, 0, Qt::AlignRight);
    // The box keeps the size of its layout and cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrmExport::start()
{
    cancelled_ = false;
    lblProgBar->setText(QStringLiteral("0%"));
    if (parentWidget()) {
        const QWidget *main = parentWidget()->window();
        // Sized first so rect() is final, then centred over the parent's top-level window.
        adjustSize();
        move(main->geometry().center() - rect().center());
    }
    show();
    raise();
    static_cast<ActivityPicture *>(activity_)->run(true);
    // Lets the box paint before the export starts its work.
    QApplication::processEvents();
}

bool TfrmExport::setProgress(int percent)
{
    lblProgBar->setText(QString::number(percent) + u'%');
    // repaint() paints at once rather than waiting for the event loop.
    lblProgBar->repaint();
    QApplication::processEvents();
    return !cancelled_;
}

void TfrmExport::finish()
{
    static_cast<ActivityPicture *>(activity_)->run(false);
    hide();
}

void TfrmExport::closeEvent(QCloseEvent *event)
{
    // Closing the box during an export is taken as Cancel.
    if (isVisible())
        cancelled_ = true;
    QDialog::closeEvent(event);
}

void TfrmExport::hideEvent(QHideEvent *event)
{
    lblProgBar->setText(QStringLiteral("0%"));
    QDialog::hideEvent(event);
}
