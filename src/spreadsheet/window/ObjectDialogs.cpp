// The object and data source dialogs as Qt dialogs: chart options, line
// style, pattern and fill, the ODBC connection and query, and the progress
// of a long query. Colours are chosen through the window's Prompter.
#include "ObjectCommands.h"

#include "ChartRenderer.h"
#include "Prompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tabulon {

namespace {

using orvane::engine::ObjectFormat;

// Builds the OK/Cancel row as a child of d, wired so OK ends d.exec() with Accepted and Cancel
// with Rejected. Each dialog below reads its widgets back only after Accepted, so Cancel returns
// std::nullopt with nothing changed.
QDialogButtonBox *okCancel(QDialog &d)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    return buttons;
}

// A button showing a colour; clicking asks the Prompter for another.
QPushButton *colourButton(QWidget *parent, Prompter &prompter, QRgb &colour)
{
    // The lambdas keep references to prompter and colour, so the QRgb passed in must live as long
    // as the button. The callers pass a field of their local ObjectFormat copy f, which lives for
    // the whole exec(). A colour that is picked goes into f at once; because f is returned only on
    // OK, Cancel throws the pick away.
    auto *b = new QPushButton(parent);
    // Paints the button in the current colour by its #rrggbb name, for example "background-color:
    // #ff0000" for pure red. It is called once here and again after each accepted pick.
    auto show = [b, &colour] { b->setStyleSheet(QStringLiteral("background-color: %1").arg(QColor::fromRgb(colour).name())); };
    show();
    QObject::connect(b, &QPushButton::clicked, b, [&prompter, &colour, show] {
        // An empty optional from the Prompter leaves both colour and the button's look unchanged.
        if (const auto c = prompter.colour(QColor::fromRgb(colour))) {
            colour = c->rgb();
            show();
        }
    });
    return b;
}

// Each method builds a stack QDialog, runs it modally with exec() and returns std::nullopt unless
// it was accepted. The import progress dialog is the exception: it is created on the first
// importProgress call and kept in progress_ until importDone destroys it.
class QtObjectDialogs final : public ObjectDialogs {
public:
    explicit QtObjectDialogs(Prompter &prompter) : prompter_(prompter) {}

    // The combo box is editable, so a data source that is not in the list can be typed in. Listed
    // items show the name, or "name  (description)" when a description exists, and always carry
    // the bare name as item data.
    std::optional<Connection> connect(QWidget *parent, const std::vector<orvane::odbc::DataSource> &sources) override
    {
        QDialog d(parent);
        d.setWindowTitle(QStringLiteral("Connect to ODBC Data Source"));
        auto *form = new QFormLayout;
        auto *source = new QComboBox(&d);
        source->setEditable(true);
        for (const auto &s : sources) source->addItem(s.description.isEmpty() ? s.name : s.name + QStringLiteral("  (") + s.description + u')', s.name);
        auto *user = new QLineEdit(&d);
        auto *password = new QLineEdit(&d);
        password->setEchoMode(QLineEdit::Password);
        form->addRow(QStringLiteral("Data source:"), source);
        form->addRow(QStringLiteral("User name:"), user);
        form->addRow(QStringLiteral("Password:"), password);
        auto *layout = new QVBoxLayout(&d);
        layout->addLayout(form);
        layout->addWidget(okCancel(d));
        const bool ok = d.exec() == QDialog::Accepted;
        Connection c;
        if (ok) {
            // Maps the visible text back to a data source name. If the text equals a listed item's
            // caption, that item's data (the bare name) is used; otherwise the typed text is used
            // after trimming. For example, choosing "Stock  (warehouse)" gives "Stock", and typing
            // " Other " gives "Other".
            const int i = source->findText(source->currentText());
            c.dataSource = i >= 0 && source->itemData(i).isValid() ? source->itemData(i).toString() : source->currentText().trimmed();
            c.user = user->text();
            c.password = password->text();
        }
        // The password field is emptied on both paths, after its text has been copied into c and
        // before the dialog goes out of scope.
        password->clear();
        if (!ok) return std::nullopt;
        return c;
    }

    // The previous query is pre-filled for editing. On OK the text is returned exactly as typed,
    // even when it is empty.
    std::optional<QString> query(QWidget *parent, const QString &previous) override
    {
        QDialog d(parent);
        d.setWindowTitle(QStringLiteral("Query ODBC Data Source"));
        auto *text = new QPlainTextEdit(previous, &d);
        auto *layout = new QVBoxLayout(&d);
        layout->addWidget(text);
        layout->addWidget(okCancel(d));
        d.resize(520, 260);
        if (d.exec() != QDialog::Accepted) return std::nullopt;
        return text->toPlainText();
    }

    std::optional<orvane::charts::ChartStyle> chartOptions(QWidget *parent, const orvane::charts::ChartStyle &now) override
    {
        QDialog d(parent);
        d.setWindowTitle(QStringLiteral("Chart Options"));
        auto *form = new QFormLayout;
        auto *type = new QComboBox(&d);
        // Adds one item per chart type from kFirstChartType to kLastChartType inclusive, with the
        // type's int as item data, so findData and currentData can move between the item and the
        // enum.
        for (int t = orvane::charts::kFirstChartType; t <= orvane::charts::kLastChartType; ++t)
            type->addItem(orvane::charts::chartTypeName(orvane::charts::ChartType(t)), t);
        type->setCurrentIndex(type->findData(int(now.type)));
        auto *title = new QLineEdit(now.title, &d);
        auto *xTitle = new QLineEdit(now.categoryTitle, &d);
        auto *yTitle = new QLineEdit(now.valueTitle, &d);
        auto *format = new QLineEdit(now.numberFormat, &d);
        // The placeholder only shows "General" while the field is empty. An empty field is still
        // returned as an empty numberFormat.
        format->setPlaceholderText(QStringLiteral("General"));
        auto *legend = new QCheckBox(QStringLiteral("Show the legend"), &d);
        legend->setChecked(now.legend);
        form->addRow(QStringLiteral("Chart type:"), type);
        form->addRow(QStringLiteral("Title:"), title);
        form->addRow(QStringLiteral("Category axis title:"), xTitle);
        form->addRow(QStringLiteral("Value axis title:"), yTitle);
        form->addRow(QStringLiteral("Value axis number format:"), format);
        form->addRow(QString(), legend);
        auto *layout = new QVBoxLayout(&d);
        layout->addLayout(form);
        layout->addWidget(okCancel(d));
        if (d.exec() != QDialog::Accepted) return std::nullopt;
        // Starts from a copy of now, so any ChartStyle fields this dialog does not show keep their
        // values.
        orvane::charts::ChartStyle s = now;
        s.type = orvane::charts::ChartType(type->currentData().toInt());
        s.title = title->text();
        s.categoryTitle = xTitle->text();
        s.valueTitle = yTitle->text();
        s.numberFormat = format->text();
        s.legend = legend->isChecked();
        return s;
    }

    std::optional<ObjectFormat> lineStyle(QWidget *parent, const ObjectFormat &now) override
    {
        QDialog d(parent);
        d.setWindowTitle(QStringLiteral("Line Style"));
        // f is copied before the widgets are built, because the colour button writes into
        // f.lineColour while the dialog is open.
        ObjectFormat f = now;
        auto *form = new QFormLayout;
        auto *style = new QComboBox(&d);
        style->addItem(QStringLiteral("Solid"), 1);
        style->addItem(QStringLiteral("Dashed"), 2);
        style->addItem(QStringLiteral("Dotted"), 3);
        style->addItem(QStringLiteral("Dash and dot"), 4);
        style->addItem(QStringLiteral("No line"), orvane::engine::kNoLine);
        // findData returns -1 when now.lineStyle matches none of the five items; std::max turns
        // that into index 0, so such a style shows, and on OK is saved, as Solid.
        style->setCurrentIndex(std::max(0, style->findData(now.lineStyle)));
        auto *weight = new QSpinBox(&d);
        // The weight range is 0 to 20. QSpinBox clamps an out-of-range value, so a stored weight
        // of 25 shows as 20 and is returned as 20 on OK.
        weight->setRange(0, 20);
        weight->setValue(now.lineWeight);
        form->addRow(QStringLiteral("Style:"), style);
        form->addRow(QStringLiteral("Weight:"), weight);
        form->addRow(QStringLiteral("Colour:"), colourButton(&d, prompter_, f.lineColour));
        auto *layout = new QVBoxLayout(&d);
        layout->addLayout(form);
        layout->addWidget(okCancel(d));
        if (d.exec() != QDialog::Accepted) return std::nullopt;
        f.lineStyle = style->currentData().toInt();
        f.lineWeight = weight->value();
        return f;
    }

    std::optional<ObjectFormat> patternAndFill(QWidget *parent, const ObjectFormat &now) override
    {
        QDialog d(parent);
        d.setWindowTitle(QStringLiteral("Pattern and Fill"));
        ObjectFormat f = now;
        auto *form = new QFormLayout;
        auto *pattern = new QComboBox(&d);
        const char *names[] = {"None (transparent)", "Solid", "Dense", "Half", "Light", "Horizontal lines", "Vertical lines",
                               "Diagonal lines", "Back diagonal lines", "Cross", "Diagonal cross"};
        // There are eleven captions, and each one's data is its index from 0 to 10. The loop bound
        // has to match the size of names.
        for (int i = 0; i <= 10; ++i) pattern->addItem(QString::fromLatin1(names[i]), i);
        // A stored pattern outside 0 to 10 falls back to index 0, "None (transparent)".
        pattern->setCurrentIndex(std::max(0, pattern->findData(now.fillPattern)));
        form->addRow(QStringLiteral("Pattern:"), pattern);
        form->addRow(QStringLiteral("Foreground:"), colourButton(&d, prompter_, f.fillForeground));
        form->addRow(QStringLiteral("Background:"), colourButton(&d, prompter_, f.fillBackground));
        auto *layout = new QVBoxLayout(&d);
        layout->addLayout(form);
        layout->addWidget(okCancel(d));
        if (d.exec() != QDialog::Accepted) return std::nullopt;
        // Only the pattern is read back here. Both fill colours are already in f, put there by
        // their colour buttons.
        f.fillPattern = pattern->currentData().toInt();
        return f;
    }

    // The caller calls this repeatedly while rows are placed. The first call creates the dialog. A
    // range of 0 to 0 makes it a busy indicator, window modality blocks the parent, and a minimum
    // duration of 0 shows it at once.
    bool importProgress(QWidget *parent, long long rows) override
    {
        if (!progress_) {
            progress_ = std::make_unique<QProgressDialog>(QString(), QStringLiteral("Cancel"), 0, 0, parent);
            progress_->setWindowTitle(QStringLiteral("Query ODBC Data Source"));
            progress_->setWindowModality(Qt::WindowModal);
            progress_->setMinimumDuration(0);
        }
        // The English locale groups digits, so 12345 rows read "12,345 rows placed...".
        progress_->setLabelText(QStringLiteral("%1 rows placed...").arg(QLocale(QLocale::English).toString(rows)));
        // Lets the dialog repaint and receive a click on Cancel between the caller's batches of
        // work.
        QApplication::processEvents();
        // Returns false from the first call after Cancel onwards, because wasCanceled stays set
        // until importDone drops the dialog.
        return !progress_->wasCanceled();
    }

    // Destroying the dialog means the next import starts with a fresh dialog whose cancel state is
    // cleared.
    void importDone() override { progress_.reset(); }

private:
    Prompter &prompter_;
    std::unique_ptr<QProgressDialog> progress_;
};

} // namespace

std::unique_ptr<ObjectDialogs> makeQtObjectDialogs(Prompter &prompter) { return std::make_unique<QtObjectDialogs>(prompter); }

} // namespace tabulon
