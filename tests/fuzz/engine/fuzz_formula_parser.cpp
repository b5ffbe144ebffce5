// Parses arbitrary text as a formula, prints it back, reparses the printed
// text and computes it in a small workbook: in one cell, inside an array
// context, and as an array formula over a block.
#include "FormulaParser.h"
#include "Workbook.h"

#include <cstdint>

using namespace orvane::engine;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > 20000)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    static Workbook *book = [] {
        auto *b = new Workbook;
        b->insertSheet(1, QStringLiteral("Data"));
        for (int r = 0; r < 5; ++r) {
            b->setNumber(0, r, 0, r + 1);
            b->setText(0, r, 1, QStringLiteral("t%1").arg(r));
        }
        return b;
    }();
    const FormulaSyntax syn = book->syntaxFor(0);
    ParsedFormula p = parseFormula(text, syn);
    if (!p.ok)
        return 0;
    const QString printed = printFormula(p.code, syn);
    ParsedFormula again = parseFormula(printed, syn);
    if (!again.ok)
        __builtin_trap(); // what we print must parse
    (void)book->setFormula(0, 7, 7, text);
    (void)book->cellValue(0, 7, 7);
    book->clearContents(0, 7, 7);
    (void)book->setFormula(0, 7, 7, QStringLiteral("SUMPRODUCT((") + printed + QStringLiteral(")*1)"));
    (void)book->cellValue(0, 7, 7);
    book->clearContents(0, 7, 7);
    if (book->setArrayFormula(RangeRef{0, 8, 7, 10, 8}, text).ok()) {
        (void)book->cellValue(0, 10, 8);
        book->clearContents(0, 8, 7);
    }
    return 0;
}
