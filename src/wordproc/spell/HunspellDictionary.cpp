/*
 * Wraps one Hunspell instance. open checks that both files can be read, builds the checker, and
 * picks a converter from the encoding the dictionary declares. Each query first turns the word
 * into that encoding and then asks Hunspell. isCorrect keeps each answer in known_, which is
 * emptied all at once when it reaches the cap, and add stores its word there as correct. Empty or
 * over-long words never reach Hunspell: isCorrect reports them correct, suggestions returns none
 * and add ignores them.
 */
#include "HunspellDictionary.h"

#include <QFile>
#include <QFileInfo>
#include <hunspell.hxx>

namespace {
// Remembered answers are dropped past this many words, so a huge text of
// distinct words cannot grow the memory without end.
constexpr qsizetype kMaxRemembered = 500000;
// Hunspell works on words of bounded length; longer "words" are not words.
constexpr qsizetype kMaxWordLength = 100;
}

std::unique_ptr<HunspellDictionary> HunspellDictionary::open(const QString &affixPath, const QString &dictionaryPath)
{
    // Each file is opened only to probe that it can be read; f closes when it leaves scope, and
    // Hunspell opens both files again by their encoded names.
    for (const QString &path : {affixPath, dictionaryPath}) {
        QFile f(path);
        if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
            return nullptr;
    }
    std::unique_ptr<HunspellDictionary> d(new HunspellDictionary);
    d->hunspell_ = std::make_unique<Hunspell>(QFile::encodeName(affixPath).constData(),
                                              QFile::encodeName(dictionaryPath).constData());
    const QByteArray encoding = QByteArray::fromStdString(d->hunspell_->get_dict_encoding()).trimmed();
    // No declared encoding, or "UTF-8" in any letter case, takes the direct UTF-8 path; any other
    // name gets an encoder and a decoder.
    d->utf8_ = encoding.isEmpty() || encoding.compare("UTF-8", Qt::CaseInsensitive) == 0;
    if (!d->utf8_) {
        // Stateless, so each word converts on its own, with no state carried over from the
        // previous word.
        d->encoder_ = QStringEncoder(encoding.constData(), QStringConverter::Flag::Stateless);
        d->decoder_ = QStringDecoder(encoding.constData(), QStringConverter::Flag::Stateless);
        if (!d->encoder_.isValid() || !d->decoder_.isValid()) {
            // An 8-bit code page Qt does not know: Latin-1 keeps ASCII right.
            d->encoder_ = QStringEncoder(QStringConverter::Latin1);
            d->decoder_ = QStringDecoder(QStringConverter::Latin1);
        }
    }
    return d;
}

HunspellDictionary::~HunspellDictionary() = default;

std::string HunspellDictionary::encode(const QString &word, bool *ok)
{
    *ok = true;
    if (utf8_)
        return word.toStdString();
    const QByteArray bytes = encoder_.encode(word);
    *ok = !encoder_.hasError();
    // hasError stays set until reset, so without this one failed word would make every later word
    // report ok as false.
    encoder_.resetState();
    return bytes.toStdString();
}

bool HunspellDictionary::isCorrect(const QString &word)
{
    if (word.isEmpty() || word.size() > kMaxWordLength)
        return true;
    // A cached answer skips both encoding and the Hunspell call.
    const auto it = known_.constFind(word);
    if (it != known_.cend())
        return *it;
    bool ok = true;
    const std::string bytes = encode(word, &ok);
    // A word the dictionary's code page cannot hold is not in it.
    const bool correct = ok && hunspell_->spell(bytes);
    // Clearing the whole cache at the cap keeps memory bounded; later words simply ask Hunspell
    // again.
    if (known_.size() >= kMaxRemembered)
        known_.clear();
    known_.insert(word, correct);
    return correct;
}

QStringList HunspellDictionary::suggestions(const QString &word)
{
    QStringList out;
    if (word.isEmpty() || word.size() > kMaxWordLength)
        return out;
    bool ok = true;
    const std::string bytes = encode(word, &ok);
    if (!ok)
        return out;
    for (const std::string &s : hunspell_->suggest(bytes)) {
        const QByteArray raw = QByteArray::fromStdString(s);
        // Hunspell returns suggestions in the dictionary's encoding, so they are decoded the same
        // way the words were encoded.
        out << (utf8_ ? QString::fromUtf8(raw) : decoder_.decode(raw));
        if (!utf8_)
            decoder_.resetState();
    }
    return out;
}

void HunspellDictionary::add(const QString &word)
{
    if (word.isEmpty() || word.size() > kMaxWordLength)
        return;
    bool ok = true;
    const std::string bytes = encode(word, &ok);
    if (ok)
        hunspell_->add(bytes);
    // From now on the cache answers true, replacing any false that isCorrect stored earlier.
    known_.insert(word, true);
}
