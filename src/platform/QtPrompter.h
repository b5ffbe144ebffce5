/*
 * QtPrompter keeps its parent in a QPointer, so a window destroyed between calls becomes null and
 * later dialogs open without an owner instead of using a deleted widget. setParent lets one
 * prompter follow another window. runFileDialog serves both openFile and saveFile, and font
 * repeats the default for apply because default arguments follow the static type of the call.
 */
#pragma once
// The real Prompter: Qt message boxes and dialogs, modal to a parent window.
#include "Prompter.h"

#include <QPointer>

class QtPrompter : public Prompter {
public:
    explicit QtPrompter(QWidget *parent = nullptr);
    void setParent(QWidget *parent);

    void message(const QString &text) override;
    Answer ask(const QString &text, Icon icon, Buttons buttons, const QString &caption) override;
    std::optional<QString> input(const QString &caption, const QString &prompt, const QString &initial,
                                 bool hidden, const QString &placeholder) override;
    std::optional<FileChoice> openFile(const FileDialog &dialog) override;
    std::optional<FileChoice> saveFile(const FileDialog &dialog) override;
    std::optional<QColor> colour(const QColor &initial) override;
    std::optional<QFont> font(const QFont &initial, const std::function<void(const QFont &)> &apply = {}) override;

private:
    std::optional<FileChoice> runFileDialog(const FileDialog &dialog, bool save);
    QPointer<QWidget> parent_;
};
