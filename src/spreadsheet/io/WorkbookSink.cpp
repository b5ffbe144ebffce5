/*
 * Puts cells into one sheet by trying, in turn, a direct number parse, a lookup of field bytes
 * seen before, and a full typed-entry parse whose plain result is then stored under those bytes.
 * The lookup table sits in Memory, which the sink owns and which only typed() fills.
 */
#include "WorkbookSink.h"

#include "Workbook.h"

#include <charconv>
#include <cmath>
#include <string>
#include <unordered_map>

namespace orvane::sheetfiles {

namespace {
// Transparent, so find can take a string_view of the bytes without building a std::string.
struct BytesHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>()(s); }
};
struct BytesEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept { return a == b; }
};

// Only short fields are remembered, and only so many: long or unique texts
// gain nothing from it and would cost memory.
constexpr qsizetype kMaxRememberedBytes = 96;
constexpr std::size_t kMaxRemembered = 1 << 18;
}

// Keys are the raw field bytes before decoding; values are whole CellRecords, copied in and out.
struct WorkbookSink::Memory {
    std::unordered_map<std::string, engine::CellRecord, BytesHash, BytesEqual> records;
};

// cells_ binds to the sheet's cell store here, so that sheet must already exist.
WorkbookSink::WorkbookSink(engine::Workbook &book, int sheet)
    : book_(book), sheet_(sheet), cells_(book.sheet(sheet).cells), memory_(std::make_unique<Memory>())
{
}

WorkbookSink::~WorkbookSink() = default;

// Accepts "-12.5", ".5", "5." and "007"; rejects "+3", " 3", "1e" and the empty field. "1e999"
// passes the scan but fails in from_chars, so entry() goes on without it.
bool WorkbookSink::plainNumber(QByteArrayView bytes, double &out)
{
    const char *p = bytes.data();
    const char *end = p + bytes.size();
    const char *i = p;
    if (i < end && *i == '-') ++i;
    int digits = 0;
    while (i < end && *i >= '0' && *i <= '9') ++i, ++digits;
    if (i < end && *i == '.') {
        ++i;
        while (i < end && *i >= '0' && *i <= '9') ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < end && (*i == 'e' || *i == 'E')) {
        ++i;
        if (i < end && (*i == '+' || *i == '-')) ++i;
        int expDigits = 0;
        while (i < end && *i >= '0' && *i <= '9') ++i, ++expDigits;
        if (expDigits == 0) return false;
    }
    if (i != end) return false;
    // from_chars takes no leading '+' but does take the rest as written, and
    // rounds exactly as the entry parser does.
    const auto [ptr, ec] = std::from_chars(p, end, out, std::chars_format::general);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

bool WorkbookSink::number(int row, int col, QByteArrayView bytes)
{
    double v;
    if (!plainNumber(bytes, v)) return false;
    // Only the kind and number of the touched record are set.
    engine::CellRecord &rec = cells_.touch(row, col);
    rec.kind = engine::StoredKind::Number;
    rec.number = v;
    return true;
}

bool WorkbookSink::remembered(int row, int col, QByteArrayView bytes)
{
    if (bytes.size() > kMaxRememberedBytes) return false;
    const auto it = memory_->records.find(std::string_view(bytes.data(), std::size_t(bytes.size())));
    if (it == memory_->records.end()) return false;
    cells_.touch(row, col) = it->second;
    return true;
}

void WorkbookSink::entryText(int row, int col, const QString &entry)
{
    // An entry the engine refuses is kept as its text.
    if (!book_.setEntry(sheet_, row, col, entry).ok())
        book_.setText(sheet_, row, col, entry);
}

void WorkbookSink::typed(int row, int col, QByteArrayView bytes, const QString &entry)
{
    entryText(row, col, entry);
    // The cell is set even when its result cannot be remembered; at most 262144 fields are stored.
    if (bytes.size() > kMaxRememberedBytes || memory_->records.size() >= kMaxRemembered) return;
    const engine::CellRecord *rec = cells_.find(row, col);
    // Formulas depend on where they stand; only plain values are taken again.
    if (!rec || rec->kind == engine::StoredKind::Formula || rec->kind == engine::StoredKind::Empty) return;
    memory_->records.emplace(std::string(bytes.data(), std::size_t(bytes.size())), *rec);
}

} // namespace orvane::sheetfiles
