#pragma once
// Startdeck's one window: new-document buttons for both editors, the
// utility buttons, and the recent documents of either editor, read from
// their history files and opened by the suite's editors or the desktop.
#include "StartdeckRules.h"

#include <QWidget>
#include <memory>

class DiamondBand;
class Launcher;
class Prompter;
class QAbstractButton;
class QLabel;
class QListWidget;
class QPushButton;
class QTimer;

class TFrmStartUp : public QWidget {
    Q_OBJECT
public:
    TFrmStartUp(Prompter &prompter, Launcher &launcher, QWidget *parent = nullptr);
    ~TFrmStartUp() override;

    // Loads a history into the list (the switch buttons); false when it
    // could not be read, and the list keeps what it had.
    bool switchTo(StartdeckHistory::List list);
    StartdeckHistory::List shownList() const { return shown_; }
    QString listTitle() const;

    // Double-click or Enter on the list.
    void openCurrent();
    void newDocument(const QString &program);
    void startUtility(int index);

    QListWidget *list() const;
    QString utilityLabel() const;
    QAbstractButton *utilityButton(int index) const;
    QPushButton *switchButton(StartdeckHistory::List list) const;
    QAbstractButton *newDocumentButton(const QString &program) const;
    DiamondBand *band() const;
    const TitleAnimation &animation() const { return animation_; }
    QTimer *animationTimer() const;
    static constexpr int kFadeMs = 600;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Ui;
    void build();
    bool load(StartdeckHistory::List list);
    void onItemClicked(int row);
    void restorePlacement();
    void savePlacement();

    Prompter &prompter_;
    Launcher &launcher_;
    std::unique_ptr<Ui> ui_;
    TitleAnimation animation_;
    StartdeckHistory::List shown_ = StartdeckHistory::List::Quillmark;
    bool firstShow_ = false;
    bool fading_ = false;
    bool faded_ = false;
    bool starting_ = false;
};
