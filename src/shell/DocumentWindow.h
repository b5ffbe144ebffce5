#pragma once
// What the frame needs of a document window of either editor.
#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QWidget>
#include <functional>

class QAction;
class QMenu;

class DocumentWindow : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Menus merged into the frame's menu bar: these come before the frame's
    // "&Window" menu, helpMenus() after it.
    virtual QList<QMenu *> leadingMenus() const = 0;
    virtual QList<QMenu *> helpMenus() const = 0;

    // The save prompt: true when the window may close.
    virtual bool queryClose() = 0;

    // Called by the frame when the window becomes or stops being the active document.
    virtual void activate() = 0;
    virtual void deactivate() = 0;

    virtual QString documentName() const = 0;

    // Set once the frame has asked and the window may close without asking again.
    void setCloseConfirmed(bool confirmed) { closeConfirmed_ = confirmed; }

    // A command of the window's menus, by its caption without "&".
    QAction *action(const QString &caption) const { return actions_.value(caption); }

signals:
    void closing(DocumentWindow *window);

protected:
    void closeEvent(QCloseEvent *event) override;

    // Adds a command to a menu. Its shortcut works while the focus is in
    // this window; without a handler the command is present but disabled
    // (its feature has not arrived yet).
    QAction *addCommand(QMenu *menu, const QString &caption, const QKeySequence &key, std::function<void()> handler);
    void registerAction(const QString &caption, QAction *action);

private:
    bool closeConfirmed_ = false;
    QHash<QString, QAction *> actions_;
};
