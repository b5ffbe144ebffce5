#pragma once
// Editors of the two start-up options records. Each shows every field of
// its record and writes the record file atomically on OK.
#include "OptionsRecord.h"

#include <QDialog>

class QLineEdit;
class QSpinBox;
class QCheckBox;

class QuillmarkOptionsDialog : public QDialog {
public:
    QuillmarkOptionsDialog(QString recordPath, QWidget *parent = nullptr);
    QuillmarkOptions options() const;
    void setOptions(const QuillmarkOptions &options);
    // Writes the record; false (with the reason shown) when it cannot.
    bool saveRecord();

    void accept() override;

private:
    QString path_;
    QuillmarkOptions loaded_;
    QLineEdit *fontName_, *folder_, *spelling_;
    QSpinBox *fontSize_, *zoomStep_, *textWidth_, *top_, *right_, *bottom_, *left_;
    QCheckBox *afrikaans_, *rightToLeft_;
};

class TabulonOptionsDialog : public QDialog {
public:
    TabulonOptionsDialog(QString recordPath, QWidget *parent = nullptr);
    TabulonOptions options() const;
    void setOptions(const TabulonOptions &options);
    bool saveRecord();

    void accept() override;

private:
    QString path_;
    QLineEdit *fontName_, *folder_;
    QSpinBox *fontSize_, *viewScale_;
    QCheckBox *afrikaans_;
};
