/*
 * Makes tables fit a text width by walking the document's frame tree depth first and rewriting
 * each table whose fixed and percentage widths plus margins exceed it, so its columns share 100%
 * of the width in their old proportions. fitTables returns how many tables were changed, nested
 * ones included.
 */
#include "WideContent.h"

#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

namespace WideContent {

namespace {
double fixedWidth(const QTextTableFormat &format, double textWidth)
{
    // Variable columns add nothing; a fixed table width counts when larger than the columns.
    // Columns of 300 fixed and 50% of 400 give 500 plus margins.
    double total = 0;
    for (const QTextLength &c : format.columnWidthConstraints()) {
        if (c.type() == QTextLength::FixedLength)
            total += c.rawValue();
        else if (c.type() == QTextLength::PercentageLength)
            total += c.rawValue() * textWidth / 100;
    }
    const QTextLength width = format.width();
    if (width.type() == QTextLength::FixedLength)
        total = std::max(total, width.rawValue());
    return total + format.leftMargin() + format.rightMargin();
}

int fitIn(QTextFrame *frame, double textWidth)
{
    int fitted = 0;
    for (QTextFrame *child : frame->childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(child)) {
            QTextTableFormat format = table->format();
            const double wide = fixedWidth(format, textWidth);
            // Half a unit of slack ignores rounding.
            if (wide > textWidth + 0.5) {
                const QVector<QTextLength> old = format.columnWidthConstraints();
                double sum = 0;
                for (const QTextLength &c : old)
                    sum += c.type() == QTextLength::PercentageLength ? c.rawValue() * textWidth / 100 : c.rawValue();
                QVector<QTextLength> shares;
                for (const QTextLength &c : old) {
                    const double w = c.type() == QTextLength::PercentageLength ? c.rawValue() * textWidth / 100 : c.rawValue();
                    // Widths 300 and 200 give 60% and 40%; when they sum to 0 every column gets an
                    // equal share.
                    shares << QTextLength(QTextLength::PercentageLength, sum > 0 ? w * 100 / sum : 100.0 / old.size());
                }
                format.setColumnWidthConstraints(shares);
                format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
                format.setLeftMargin(0);
                format.setRightMargin(0);
                table->setFormat(format);
                ++fitted;
            }
        }
        // Frames inside each child are checked too, so tables in cells are fitted.
        fitted += fitIn(child, textWidth);
    }
    return fitted;
}
}

int fitTables(QTextDocument &document, double textWidth)
{
    return fitIn(document.rootFrame(), textWidth);
}

}
