#pragma once
// An editor frame's document history: the lists, read when the frame is
// made and written when it goes, and the "Document History..." dialog on
// the frame's menu item.
#include "HistoryLists.h"
#include "THistoryForm.h"

#include <memory>

class TFrameForm;

class FrameHistory {
public:
    FrameHistory(TFrameForm &frame, const HistoryFlavour &flavour, THistoryForm::OpenDocument open);
    ~FrameHistory(); // writes the full list, unless the file could not be read

    HistoryLists &lists() { return *lists_; }
    THistoryForm *form() const { return form_; }
    void show();

private:
    TFrameForm &frame_;
    std::unique_ptr<HistoryLists> lists_;
    THistoryForm *form_ = nullptr;
};
