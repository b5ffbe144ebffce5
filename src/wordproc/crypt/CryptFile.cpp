/*
 * Protects and unprotects a file with a password. setPassword keeps a private copy of the
 * password. encrypt and decrypt first check the library, the password, the cost and the overwrite
 * question. They then derive a key with Argon2id from the password and the head's salt and cost,
 * and stream the data in chunks through secretstream, with head bytes 0 to 39 as additional data
 * on each chunk. Output goes through a QSaveFile that replaces the target only at commit, and key,
 * buffers and cipher state are zeroed on every exit path.
 */
#include "CryptFile.h"

#include "WriteFully.h"

#include "ProtectedHeader.h"
#include "ProtectionRules.h"

#include <sodium.h>

#include <QFile>
#include <QSaveFile>

#include <array>
#include <new>
#include <utility>
#include <vector>

namespace orvane {
namespace {

// Plaintext bytes per chunk for new files. The value is stored in the head, so decrypt uses each
// file's own value instead.
constexpr quint32 chunkSize = 16384;
// Overhead that push adds to each chunk; sealed buffers are sized as chunk plus tag.
constexpr qint64 tagBytes = crypto_secretstream_xchacha20poly1305_ABYTES;
using StreamState = crypto_secretstream_xchacha20poly1305_state;

// Plaintext, keys and cipher state are wiped when they go out of scope.
class WipedBytes {
public:
    // The vector starts zero-filled. Copying is deleted so no unwiped duplicate exists, and swap
    // exchanges storage so both buffers are still wiped.
    explicit WipedBytes(size_t size) : m_bytes(size) {}
    ~WipedBytes() { sodium_memzero(m_bytes.data(), m_bytes.size()); }
    WipedBytes(const WipedBytes &) = delete;
    WipedBytes &operator=(const WipedBytes &) = delete;
    unsigned char *data() { return m_bytes.data(); }
    char *chars() { return reinterpret_cast<char *>(m_bytes.data()); }
    size_t size() const { return m_bytes.size(); }
    void swap(WipedBytes &other) { m_bytes.swap(other.m_bytes); }

private:
    std::vector<unsigned char> m_bytes;
};

// Zeroes the cipher state on every return path, including a bad_alloc unwinding.
struct WipedState {
    StreamState state{};
    ~WipedState() { sodium_memzero(&state, sizeof state); }
};

CryptResult failed(const QString &message)
{
    return {CryptOutcome::Failed, message};
}

CryptResult badPassword()
{
    return {CryptOutcome::BadPassword, ProtectionRules::badPasswordText()};
}

CryptResult damaged()
{
    return {CryptOutcome::Damaged, ProtectionRules::damagedText()};
}

QString cannot(const char *what, const QString &path, const QString &why)
{
    return QStringLiteral("Cannot %1 \"%2\": %3").arg(QLatin1String(what), path, why);
}

// Reads until `size` bytes or the end of the file; -1 on a read error.
qint64 readFully(QIODevice &device, char *into, qint64 size)
{
    // The loop is needed because read may return fewer bytes than asked. A short total means end
    // of file, e.g. 20000 bytes left gives 16384, then 3616 on the next call.
    qint64 total = 0;
    while (total < size) {
        const qint64 got = device.read(into + total, size - total);
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        total += got;
    }
    return total;
}

bool sodiumReady()
{
    // sodium_init returns 0 on first start, 1 if already started and -1 on failure.
    return sodium_init() >= 0;
}

// Argon2id over the password and the head's salt and cost.
bool deriveKey(const QString &password, const ProtectedHeader &head, WipedBytes &key)
{
    // The UTF-8 copy is wiped after hashing. The cost comes from head, so decrypt uses the file's
    // own cost, which decode has already bounded. Any nonzero result from crypto_pwhash, such as
    // memory that cannot be allocated, gives false.
    QByteArray bytes = password.toUtf8();
    const int rc = crypto_pwhash(key.data(), key.size(), bytes.constData(), quint64(bytes.size()),
                                 head.salt.data(), head.kdf.opsLimit, size_t(head.kdf.memLimit),
                                 crypto_pwhash_ALG_ARGON2ID13);
    sodium_memzero(bytes.data(), size_t(bytes.size()));
    return rc == 0;
}

const QString keyFailure = QStringLiteral("Not enough memory to derive the key from the password.");

} // namespace

TCryptFile::TCryptFile(KdfLimits limits) : m_limits(limits) {}

TCryptFile::~TCryptFile()
{
    wipePassword(m_password);
}

void wipePassword(QString &text)
{
    // Only characters on the heap can be overwritten; literals stay as they are.
    if (!text.isEmpty() && text.data_ptr().isMutable())
        sodium_memzero(const_cast<QChar *>(text.constData()), size_t(text.size()) * sizeof(QChar));
    // Resetting detaches this object, so its size becomes 0 even when the characters could not be
    // overwritten.
    text = QString();
}

CryptResult TCryptFile::setPassword(const QString &password)
{
    // Surrogate pairs count as one character, so the limit is in characters, not UTF-16 units.
    if (ProtectionRules::characterCount(password) > ProtectionRules::maxPasswordLength)
        return failed(ProtectionRules::maxLengthText());
    wipePassword(m_password);
    // A copy of its own, so wiping it touches no one else's string.
    m_password = QString(password.constData(), password.size());
    return {};
}

void TCryptFile::setOverwriteQuestion(std::function<bool(const QString &)> ask)
{
    m_askOverwrite = std::move(ask);
}

bool TCryptFile::outputDeclined() const
{
    // No question is asked when writing in place, when no callback is set, or when the target does
    // not exist; false means go ahead.
    if (m_outfile == m_infile || !m_askOverwrite || !QFile::exists(m_outfile))
        return false;
    return !m_askOverwrite(ProtectionRules::targetExistsQuestion(m_outfile));
}

bool TCryptFile::isProtectedFile(const QString &path)
{
    QFile file(path);
    // An unopenable file or one shorter than six bytes gives false.
    return file.open(QIODevice::ReadOnly) && file.read(6) == ProtectedHeader::magic();
}

CryptResult TCryptFile::encrypt()
{
    if (!sodiumReady())
        return failed(QStringLiteral("The encryption library could not be started."));
    // The password is only checked for validity here, so an empty one set earlier is refused now.
    if (!ProtectionRules::isValidPassword(m_password))
        return failed(ProtectionRules::invalidPasswordText());
    if (!m_limits.acceptable())
        return failed(QStringLiteral("The password hashing settings are out of range."));
    // The question is asked before the input is opened, so a No leaves everything untouched.
    if (outputDeclined())
        return {CryptOutcome::Declined, QString()};

    try {
        QFile in(m_infile);
        if (!in.open(QIODevice::ReadOnly))
            return failed(cannot("open", m_infile, in.errorString()));
        // peek does not advance the position, so the first chunk read below still starts at byte
        // 0.
        if (in.peek(6) == ProtectedHeader::magic())
            return {CryptOutcome::AlreadyProtected, ProtectionRules::alreadyProtectedText()};

        ProtectedHeader head;
        // A fresh random salt for each protection gives a different key each time, even for the
        // same password.
        randombytes_buf(head.salt.data(), head.salt.size());
        head.kdf = m_limits;
        head.chunkSize = chunkSize;
        WipedBytes key(crypto_secretstream_xchacha20poly1305_KEYBYTES);
        if (!deriveKey(m_password, head, key))
            return failed(keyFailure);
        WipedState stream;
        // init_push fills head.streamHeader, so encode must come after it for the header bytes to
        // reach the file.
        crypto_secretstream_xchacha20poly1305_init_push(&stream.state, head.streamHeader.data(), key.data());
        const QByteArray headBytes = head.encode();
        const auto *ad = reinterpret_cast<const unsigned char *>(headBytes.constData());

        QSaveFile out(m_outfile); // unbuffered: a failing write shows its cause
        // Every early return below leaves the target unchanged, because QSaveFile discards its
        // temporary file unless commit() succeeds.
        if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return failed(cannot("write", m_outfile, out.errorString()));
        if (!writeFully(out, headBytes.constData(), headBytes.size()))
            return failed(cannot("write", m_outfile, out.errorString()));

        // One chunk is read ahead, so the last chunk can carry the final tag
        // (an empty file gives one empty final chunk).
        WipedBytes current(chunkSize), next(chunkSize), sealed(chunkSize + tagBytes);
        qint64 currentLength = readFully(in, current.chars(), chunkSize);
        for (;;) {
            if (currentLength < 0)
                return failed(cannot("read", m_infile, in.errorString()));
            // Examples: for exactly 16384 bytes, the next read gives 0, so the first chunk is
            // final and no extra empty chunk follows. For 20000 bytes, the first chunk is MESSAGE
            // and the swapped 3616-byte chunk is shorter than chunkSize, so it is final.
            const qint64 nextLength = currentLength < qint64(chunkSize) ? 0 : readFully(in, next.chars(), chunkSize);
            if (nextLength < 0)
                return failed(cannot("read", m_infile, in.errorString()));
            const unsigned char tag = nextLength == 0 ? crypto_secretstream_xchacha20poly1305_TAG_FINAL
                                                      : crypto_secretstream_xchacha20poly1305_TAG_MESSAGE;
            unsigned long long sealedLength = 0;
            // sealedLength comes back as currentLength plus tagBytes.
            crypto_secretstream_xchacha20poly1305_push(&stream.state, sealed.data(), &sealedLength, current.data(),
                                                       quint64(currentLength), ad,
                                                       ProtectedHeader::authenticatedSize, tag);
            if (!writeFully(out, sealed.chars(), qint64(sealedLength)))
                return failed(cannot("write", m_outfile, out.errorString()));
            if (tag == crypto_secretstream_xchacha20poly1305_TAG_FINAL)
                break;
            // Swapping reuses both buffers without copying plaintext.
            current.swap(next);
            currentLength = nextLength;
        }
        // The input is closed before commit, which replaces the file that is the input itself when
        // Outfile equals Infile.
        in.close();
        if (!out.commit())
            return failed(cannot("write", m_outfile, out.errorString()));
    } catch (const std::bad_alloc &) {
        return failed(QStringLiteral("Not enough memory to protect the file."));
    }
    return {};
}

CryptResult TCryptFile::decrypt()
{
    if (!sodiumReady())
        return failed(QStringLiteral("The encryption library could not be started."));
    if (outputDeclined())
        return {CryptOutcome::Declined, QString()};

    try {
        QFile in(m_infile);
        if (!in.open(QIODevice::ReadOnly))
            return failed(cannot("open", m_infile, in.errorString()));
        // A file shorter than the head gives a short array, which decode rejects.
        const QByteArray headBytes = in.read(ProtectedHeader::size);
        // A file without the magic is reported as NotProtected rather than Damaged.
        if (!headBytes.startsWith(ProtectedHeader::magic()))
            return {CryptOutcome::NotProtected, ProtectionRules::badPasswordText()};
        // decode rejects an out-of-range cost or chunk size, so a head cannot make key derivation
        // exceed the ceiling.
        const std::optional<ProtectedHeader> head = ProtectedHeader::decode(headBytes);
        if (!head)
            return damaged();
        const auto *ad = reinterpret_cast<const unsigned char *>(headBytes.constData());

        WipedBytes key(crypto_secretstream_xchacha20poly1305_KEYBYTES);
        if (!deriveKey(m_password, *head, key))
            return failed(keyFailure);
        WipedState stream;
        // A stream header that libsodium refuses counts as damage.
        if (crypto_secretstream_xchacha20poly1305_init_pull(&stream.state, head->streamHeader.data(), key.data()) != 0)
            return damaged();

        QSaveFile out(m_outfile); // unbuffered: a failing write shows its cause
        if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return failed(cannot("write", m_outfile, out.errorString()));

        // Every chunk is authenticated before its bytes reach the output;
        // the output only replaces the file after the final chunk, with
        // nothing after it, has been seen.
        const qint64 sealedSize = qint64(head->chunkSize) + tagBytes;
        // Sized from the file's chunk size, which is at most maxChunkSize plus the tag.
        WipedBytes sealed{size_t(sealedSize)};
        WipedBytes plain{head->chunkSize};
        // A first chunk that fails its tag means a wrong password as much as
        // damage; once it has passed, the password is right, and any later
        // failure is a damaged file. A file holding no chunk at all is damaged.
        bool passwordProven = false;
        for (;;) {
            // Each read asks for one whole sealed chunk; only the last chunk may come back
            // shorter.
            const qint64 got = readFully(in, sealed.chars(), sealedSize);
            if (got < 0)
                return failed(cannot("read", m_infile, in.errorString()));
            // Fewer bytes than a tag cannot be a chunk. This also catches a file cut off before
            // its final chunk.
            if (got < tagBytes)
                return damaged();
            unsigned long long plainLength = 0;
            unsigned char tag = 0;
            if (crypto_secretstream_xchacha20poly1305_pull(&stream.state, plain.data(), &plainLength, &tag,
                                                           sealed.data(), quint64(got), ad,
                                                           ProtectedHeader::authenticatedSize) != 0)
                return passwordProven ? damaged() : badPassword();
            passwordProven = true;
            if (!writeFully(out, plain.chars(), qint64(plainLength)))
                return failed(cannot("write", m_outfile, out.errorString()));
            // A final chunk must end the file; one more byte after it means data was appended,
            // which counts as damage.
            if (tag == crypto_secretstream_xchacha20poly1305_TAG_FINAL) {
                char extra;
                if (readFully(in, &extra, 1) != 0)
                    return damaged();
                break;
            }
            // encrypt writes only MESSAGE and FINAL tags, so any other tag is treated as damage.
            if (tag != crypto_secretstream_xchacha20poly1305_TAG_MESSAGE)
                return damaged();
        }
        in.close();
        if (!out.commit())
            return failed(cannot("write", m_outfile, out.errorString()));
    } catch (const std::bad_alloc &) {
        return failed(QStringLiteral("Not enough memory to unprotect the file."));
    }
    return {};
}

} // namespace orvane
