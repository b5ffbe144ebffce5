#pragma once
// One Hunspell dictionary: is a word spelled right, what are the
// suggestions, and words added for this session. Results are remembered per
// word, since a document repeats its words many times.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringDecoder>
#include <QStringEncoder>
#include <memory>

class Hunspell;

class HunspellDictionary {
public:
    // Nullptr when either file cannot be read.
    static std::unique_ptr<HunspellDictionary> open(const QString &affixPath, const QString &dictionaryPath);
    ~HunspellDictionary();

    bool isCorrect(const QString &word);
    QStringList suggestions(const QString &word);
    // Accepts the word from now on (for everyone sharing this dictionary).
    void add(const QString &word);

private:
    HunspellDictionary() = default;
    std::string encode(const QString &word, bool *ok);
    std::unique_ptr<Hunspell> hunspell_;
    bool utf8_ = true;
    QStringEncoder encoder_;
    QStringDecoder decoder_;
    QHash<QString, bool> known_;
};
