/*
 * Keeps two string lists and a current index in step. load fills both lists; the editor's Open and
 * Save As and the dialog's commands reorder, add or delete entries; writeAtExit saves only the
 * full list. The private helpers insertAtTop, moveShown and moveFullToTop keep the current index
 * on its entry as other entries move.
 */
#include "HistoryLists.h"

#include <algorithm>

HistoryLists::HistoryLists(const HistoryFlavour &flavour) : flavour_(flavour) {}

LineFile::Outcome HistoryLists::load(const QString &path)
{
    path_ = path;
    const LineFile::Contents contents = LineFile::read(path);
    outcome_ = contents.outcome;
    loadError_ = contents.error;
    // An unreadable file leaves both lists empty; its outcome is kept and later stops writeAtExit
    // from replacing the file.
    reset(contents.ok() ? contents.lines : QStringList());
    return outcome_;
}

Status HistoryLists::writeAtExit()
{
    // The shown list is reset first, whether or not the write follows.
    shown_ = full_;
    if (path_.isEmpty())
        return Status::failure(QStringLiteral("The document history has no file."));
    if (outcome_ == LineFile::Outcome::Unreadable)
        return Status::failure(QStringLiteral("\"%1\" was not written because it could not be read.").arg(path_));
    return LineFile::write(path_, full_);
}

void HistoryLists::reset(const QStringList &entries)
{
    full_ = entries;
    shown_ = entries;
    current_ = -1;
    filter_ = 0;
}

void HistoryLists::setCurrent(int index)
{
    current_ = (index >= 0 && index < shown_.size()) ? index : -1;
}

void HistoryLists::insertAtTop(const QString &path, bool intoFull)
{
    if (intoFull)
        full_.prepend(path);
    shown_.prepend(path);
    // The current item stays on the entry it was on.
    if (current_ < shown_.size() - 1)
        ++current_;
}

void HistoryLists::moveFullToTop(const QString &path)
{
    const qsizetype at = full_.indexOf(path);
    if (at >= 0)
        full_.move(at, 0);
    else
        full_.prepend(path); // an entry only the shown list had
}

void HistoryLists::moveShown(int from, int to)
{
    shown_.move(from, to);
    // Example: with current 2, moving 4 to 0 shifts the current entry down to 3; moving 1 to 3
    // shifts it up to 1.
    if (current_ == from)
        current_ = to;
    else if (from > current_ && to <= current_)
        ++current_;
    else if (from < current_ && to >= current_)
        --current_;
}

void HistoryLists::enterOpened(const QString &path)
{
    // Only the shown list is searched; a path absent from it is inserted at the top of both lists.
    const qsizetype at = shown_.indexOf(path);
    if (at >= 0) {
        moveShown(int(at), 0);
        moveFullToTop(path);
    } else {
        insertAtTop(path, true);
    }
}

bool HistoryLists::enterSaved(const QString &path, bool unicodeText)
{
    if (extensionOf(path) == flavour_.templateExtension)
        return false;
    if (unicodeText && flavour_.editor == HistoryFlavour::Editor::Quillmark)
        return false;
    if (full_.contains(path))
        return false;
    insertAtTop(path, true);
    return true;
}

void HistoryLists::addShownOnly(const QString &path)
{
    insertAtTop(path, false);
}

std::optional<QString> HistoryLists::lastOpened() const
{
    if (shown_.isEmpty())
        return std::nullopt;
    return shown_.first();
}

void HistoryLists::applyFilter(int index)
{
    if (index < 0 || index >= flavour_.filters.size())
        index = 0;
    filter_ = index;
    const QStringList &extensions = flavour_.filters.at(index).extensions;
    if (extensions.isEmpty()) {
        shown_ = full_;
    } else {
        shown_.clear();
        for (const QString &entry : std::as_const(full_)) {
            // Extensions are compared exactly, so "A.RTF" is not shown under ".rtf".
            if (extensions.contains(extensionOf(entry)))
                shown_ << entry;
        }
    }
    current_ = shown_.isEmpty() ? -1 : 0;
}

void HistoryLists::moveToTop(int shownIndex)
{
    if (shownIndex < 0 || shownIndex >= shown_.size())
        return;
    const QString path = shown_.at(shownIndex);
    moveShown(shownIndex, 0);
    moveFullToTop(path);
    current_ = 0; // the opened entry
}

void HistoryLists::remove(QList<int> shownIndices)
{
    // Sorting, dropping duplicates and dropping out-of-range indices lets callers pass any
    // selection.
    std::sort(shownIndices.begin(), shownIndices.end());
    shownIndices.erase(std::unique(shownIndices.begin(), shownIndices.end()), shownIndices.end());
    shownIndices.removeIf([this](int i) { return i < 0 || i >= shown_.size(); });
    if (shownIndices.isEmpty())
        return;
    for (int i : std::as_const(shownIndices))
        full_.removeOne(shown_.at(i)); // skips an entry only the shown list had
    // Removing from the highest index down keeps the lower indices valid.
    for (auto it = shownIndices.crbegin(); it != shownIndices.crend(); ++it)
        shown_.removeAt(*it);
    const int first = shownIndices.first();
    // The current entry becomes the one now at the lowest removed index, or the new last entry.
    // Example: from 5 entries remove 3 and 4; 3 remain and current is min(3, 2) = 2.
    current_ = shown_.isEmpty() ? -1 : std::min(first, int(shown_.size()) - 1);
}

void HistoryLists::clear()
{
    full_.clear();
    shown_.clear();
    current_ = -1;
}

int HistoryLists::find(const QString &text) const
{
    const QString wanted = text.toLower();
    for (int i = 0; i < shown_.size(); ++i) {
        // Only the file name is searched, not its folders; lowering both sides lets "REP" find
        // "Report.rtf".
        if (fileNameOf(shown_.at(i)).toLower().contains(wanted))
            return i;
    }
    return -1;
}

QString HistoryLists::fileNameOf(const QString &path)
{
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(slash + 1);
}

QString HistoryLists::extensionOf(const QString &path)
{
    const QString name = fileNameOf(path);
    // Example: "a/b.tar.gz" gives ".gz"; a name starting with its only dot, as ".profile", is all
    // extension.
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot);
}
