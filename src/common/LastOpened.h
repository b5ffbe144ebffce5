#pragma once
// "Last Opened Document" and "Last Opened Workbook": a changed document may
// be saved first (Cancel, or a save that fails, ends the command); then the
// newest entry of the shown history list is the file to reopen, when it is
// still there.
#include <QString>
#include <functional>
#include <optional>

class HistoryLists;
class Prompter;

namespace LastOpened {
std::optional<QString> choose(Prompter &prompter, const HistoryLists &history, bool askToSave,
                              const std::function<bool()> &save, const QString &missingMessage);
}
