/*
 * Holds the user's autofill lists in memory between reading and saving the list file. load
 * replaces all state, and turns an oversized file into an unreadable one so canSave becomes false.
 * add and remove edit the lists and set the modified flag, and applyTo hands the lists to a
 * workbook window's engine.
 */
#include "AutoFillLists.h"

#include "GridBook.h"

#include <algorithm>

namespace orvane::spreadsheet {

QString AutoFillLists::addEmptyText() { return QStringLiteral("Please enter a valid List."); }
QString AutoFillLists::deleteQuestion() { return QStringLiteral("Delete selected List?"); }
QString AutoFillLists::reopenText()
{
    return QStringLiteral("Please close and reopen current workbook(s) to incorporate changes made.");
}
QString AutoFillLists::tooLargeText(const QString &path)
{
    return QStringLiteral("The autofill lists in \"%1\" cannot be used: the file holds more than %2 lists or a line "
                          "longer than %3 characters. It is left as it is.")
        .arg(path)
        .arg(kMaxLists)
        .arg(kMaxLineChars);
}

void AutoFillLists::load(Source source, const QStringList &lines, const QString &error)
{
    source_ = source;
    error_ = error;
    lists_.clear();
    modified_ = false;
    // Missing and Unreadable sources leave the lists empty; only a read file's lines are taken.
    if (source != Source::Read)
        return;
    const bool tooLarge = lines.size() > kMaxLists
                          || std::any_of(lines.begin(), lines.end(), [](const QString &l) { return l.size() > kMaxLineChars; });
    // An oversized file is treated as Unreadable with its own message, so its lines are dropped
    // and saving stays refused.
    if (tooLarge) {
        source_ = Source::Unreadable;
        error_ = tooLargeText(fileName());
        return;
    }
    lists_ = lines;
}

Status AutoFillLists::add(const QString &text)
{
    if (text.isEmpty())
        return Status::failure(addEmptyText());
    // The count is tested before appending, so no more than kMaxLists lists are ever held.
    if (lists_.size() >= kMaxLists || text.size() > kMaxLineChars)
        return Status::failure(tooLargeText(fileName()));
    lists_ << text;
    modified_ = true;
    return Status::success();
}

void AutoFillLists::remove(std::vector<int> indices)
{
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    // Removing from the highest index down keeps the lower indices pointing at the same lists;
    // out-of-range indices are skipped and do not set the modified flag.
    for (auto it = indices.rbegin(); it != indices.rend(); ++it)
        if (*it >= 0 && *it < lists_.size()) {
            lists_.removeAt(*it);
            modified_ = true;
        }
}

void AutoFillLists::applyTo(engine::GridBook &book) const
{
    for (int i = 0; i < int(lists_.size()); ++i)
        book.setFillListText(i + 5, lists_[i]);
}

} // namespace orvane::spreadsheet
