#pragma once
// "Paste Special...": the forms the clipboard offers, one to choose.
#include "PasteFormats.h"

#include <QDialog>
#include <optional>

class QListWidget;

class PasteSpecialDialog : public QDialog {
    Q_OBJECT
public:
    PasteSpecialDialog(const QList<PasteFormats::Offer> &offers, QWidget *parent);
    std::optional<PasteFormats::Form> chosen() const;
    QListWidget *list() const { return list_; }

private:
    QList<PasteFormats::Offer> offers_;
    QListWidget *list_;
};
