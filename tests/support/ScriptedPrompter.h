#pragma once
// A Prompter for tests: records every text shown and answers from queues.
// An unexpected question is answered Cancel (or with no file), so a test
// never blocks.
#include "Prompter.h"

#include <QQueue>
#include <QStringList>

class ScriptedPrompter : public Prompter {
public:
    QStringList shown;                 // every message or question text, in order
    QQueue<Answer> answers;
    QQueue<std::optional<QString>> inputs;
    QQueue<std::optional<FileChoice>> files;
    QList<FileDialog> fileDialogs;

    void message(const QString &text) override { shown << text; }
    Answer ask(const QString &text, Icon, Buttons buttons, const QString &) override
    {
        shown << text;
        if (!answers.isEmpty())
            return answers.dequeue();
        return buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
    }
    std::optional<QString> input(const QString &, const QString &prompt, const QString &, bool, const QString &) override
    {
        shown << prompt;
        return inputs.isEmpty() ? std::nullopt : inputs.dequeue();
    }
    std::optional<FileChoice> openFile(const FileDialog &dialog) override { return nextFile(dialog); }
    std::optional<FileChoice> saveFile(const FileDialog &dialog) override { return nextFile(dialog); }
    QQueue<std::optional<QColor>> colours;
    QQueue<std::optional<QFont>> fonts;
    std::optional<QColor> colour(const QColor &) override { return colours.isEmpty() ? std::nullopt : colours.dequeue(); }
    QQueue<QFont> appliedFonts; // pressed Apply with each, in turn, before the answer
    std::optional<QFont> font(const QFont &, const std::function<void(const QFont &)> &apply) override
    {
        while (apply && !appliedFonts.isEmpty())
            apply(appliedFonts.dequeue());
        return fonts.isEmpty() ? std::nullopt : fonts.dequeue();
    }

private:
    std::optional<FileChoice> nextFile(const FileDialog &dialog)
    {
        fileDialogs << dialog;
        return files.isEmpty() ? std::nullopt : files.dequeue();
    }
};
