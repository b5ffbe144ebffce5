/*
 * Returns the path for the Last Opened commands to reopen, or nothing. The caller's save callback
 * runs only on Yes, an empty history or a missing file is reported through the prompter, and the
 * caller opens what is returned.
 */
#include "LastOpened.h"

#include "HistoryFlavour.h"
#include "HistoryLists.h"
#include "Prompter.h"

#include <QFileInfo>

namespace LastOpened {

std::optional<QString> choose(Prompter &prompter, const HistoryLists &history, bool askToSave,
                              const std::function<bool()> &save, const QString &missingMessage)
{
    if (askToSave) {
        const auto answer = prompter.ask(QStringLiteral("Save current document?"), Prompter::Icon::Question,
                                         Prompter::Buttons::YesNoCancel);
        if (answer == Prompter::Answer::Cancel)
            return std::nullopt;
        if (answer == Prompter::Answer::Yes && !save())
            return std::nullopt;
    }
    const auto last = history.lastOpened();
    if (!last) {
        prompter.information(HistoryMessages::kHistoryEmpty);
        return std::nullopt;
    }
    // isFile is false for a folder as well as for a path that no longer exists.
    if (!QFileInfo(*last).isFile()) {
        prompter.information(missingMessage);
        return std::nullopt;
    }
    return last;
}

}
