#include "FrameHistory.h"

#include "DocumentWindow.h"
#include "ProgramFolder.h"
#include "Prompter.h"
#include "TFrameForm.h"

#include <QAction>

FrameHistory::FrameHistory(TFrameForm &frame, const HistoryFlavour &flavour, THistoryForm::OpenDocument open)
    : frame_(frame), lists_(std::make_unique<HistoryLists>(flavour))
{
    // A missing history is a new installation's empty one; a file that is
    // there but cannot be read is reported and left alone at exit.
    if (lists_->load(ProgramFolder::file(flavour.fileName)) == LineFile::Outcome::Unreadable)
        frame.prompter().message(flavour.loadFailure);
    form_ = new THistoryForm(*lists_, frame.prompter(), std::move(open), &frame);
    frame.historyAction()->setEnabled(true);
    QObject::connect(frame.historyAction(), &QAction::triggered, &frame, [this] { show(); });
}

FrameHistory::~FrameHistory()
{
    lists_->writeAtExit();
    delete form_; // it works on the lists
}

void FrameHistory::show()
{
    form_->showModal();
    frame_.activateWindow();
    if (DocumentWindow *window = frame_.activeDocument())
        window->setFocus();
    else
        frame_.setFocus();
}
