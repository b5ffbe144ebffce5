/*
 * Drives TCryptFile through protect and unprotect on files in a fresh temporary folder for each
 * test, and checks the sealed layout byte by byte. That layout is a 64-byte head holding an
 * eight-byte identifier, salt, key-derivation cost, chunk size and stream header, followed by
 * chunks of up to 16384 plain bytes, each with 17 extra bytes. The protect and unprotect helpers
 * write the result back over their input. Most tests therefore also check that a failure leaves
 * both the file's bytes and the folder listing unchanged. Other tests cover cost limits, the
 * overwrite question for a separate output, password length and wiping, and running a job off the
 * calling thread.
 */
#include "CryptFile.h"
#include "CryptTask.h"
#include "ProtectionRules.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <thread>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>

using orvane::CryptOutcome;
using orvane::CryptResult;
using orvane::KdfLimits;
using orvane::TCryptFile;

namespace {

// Plain bytes per chunk. Tests build sizes around it to land on chunk boundaries and to locate the
// second chunk in a sealed file, and the head stores it at offset 36.
constexpr int chunk = 16384;
// Bytes each chunk adds on top of its plain bytes once sealed.
constexpr int tag = 17;
// Length of the head before the first chunk. Offsets 0 to 63 are the fields that
// damagedFileLeavesFileAsItWas_data damages one by one.
constexpr int head = 64;

// Returns a marker instead of an empty array when the file cannot be opened, so a missing file
// never compares equal to an empty original.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Checks that the file opened and that every byte was written.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Seeds the generator with the size, so each run of a given row gets the same bytes and a failure
// can be repeated.
QByteArray randomBytes(int size)
{
    QByteArray bytes(size, '\0');
    QRandomGenerator generator(size);
    for (char &c : bytes)
        c = char(generator.bounded(256));
    return bytes;
}

// Expected sealed length is the head, the plain bytes and one tag per chunk, with an empty input
// still sealed as one chunk. For example, 0 bytes give 64 + 0 + 17 = 81. 16385 bytes round up to
// two chunks, giving 64 + 16385 + 34 = 16483.
qsizetype protectedSize(qsizetype plain)
{
    const qsizetype chunks = plain == 0 ? 1 : (plain + chunk - 1) / chunk;
    return head + plain + chunks * tag;
}

// Makes writes beyond `bytes` fail with "File too large", as a full disk
// would, for as long as it lives.
class FileSizeLimit {
public:
    // SIGXFSZ is ignored first because its default action ends the process when a write passes the
    // limit. With it ignored, the write fails with EFBIG instead. Only the soft limit is lowered,
    // and the previous limits are kept in m_saved.
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit limited = m_saved;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    // Restores the limits saved by the constructor. The ignored SIGXFSZ disposition stays as it
    // is.
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_saved); }

private:
    // Limits as they were before the constructor changed them, for the destructor to put back.
    rlimit m_saved{};
};

} // namespace

// Each private slot is one Qt Test case. init() runs before every slot and gives it an empty
// temporary folder, so folderContents() lists only what that slot created.
class TestCryptFile : public QObject {
    Q_OBJECT

private slots:
    void init();

    void roundTripRestoresEveryByte_data();
    void roundTripRestoresEveryByte();
    void saltAndStreamAreFreshEachTime();
    void storedCostIsUsedToUnprotect();
    void wrongPasswordLeavesFileAsItWas_data();
    void wrongPasswordLeavesFileAsItWas();
    void damagedFileLeavesFileAsItWas_data();
    void damagedFileLeavesFileAsItWas();
    void protectedOrPlainFilesAreRecognised();
    void passwordLengthRules();
    void fullDiskLeavesOriginal();
    void missingInputCreatesNothing();
    void costOutsideRangeIsRefused();
    void separateOutputAsksBeforeReplacing();
    void passphraseRoundTrip();
    void hostileCostIsRefusedAtOnce();
    void settingsCostNeverBelowTheDefault_data();
    void settingsCostNeverBelowTheDefault();
    void passwordsAreWiped();
    void jobRunsWhileEventsAreHandled();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Hidden files are included, so a leftover temporary or backup file from a failed write would
    // show up in the listing.
    QStringList folderContents() const { return QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden); }
    // Both helpers use the smallest KDF limits to keep each key derivation cheap. They name the
    // same path as input and output, so a successful result replaces the file in place.
    CryptResult protect(const QString &file, const QString &password);
    CryptResult unprotect(const QString &file, const QString &password);

    std::unique_ptr<QTemporaryDir> m_dir;
};

// Assigning a new QTemporaryDir deletes the previous slot's folder, together with its files,
// before this slot starts.
void TestCryptFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

CryptResult TestCryptFile::protect(const QString &file, const QString &password)
{
    TCryptFile crypt(KdfLimits::smallest());
    crypt.setPassword(password);
    crypt.setInfile(file);
    crypt.setOutfile(file);
    return crypt.encrypt();
}

CryptResult TestCryptFile::unprotect(const QString &file, const QString &password)
{
    TCryptFile crypt(KdfLimits::smallest());
    crypt.setPassword(password);
    crypt.setInfile(file);
    crypt.setOutfile(file);
    return crypt.decrypt();
}

// Rows sit around the chunk boundary: 0 bytes still makes one chunk, 16383 and 16384 bytes make
// one, 16385 makes two and 3 * 16384 + 77 makes four. The last password mixes characters inside
// and outside the basic plane.
void TestCryptFile::roundTripRestoresEveryByte_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("password");
    QTest::newRow("empty file") << 0 << "%7&K";
    QTest::newRow("one byte, one-character password") << 1 << "x";
    QTest::newRow("one short of a chunk") << chunk - 1 << "abcd";
    QTest::newRow("exactly one chunk") << chunk << "abcd";
    QTest::newRow("one past a chunk") << chunk + 1 << "abcd";
    QTest::newRow("several chunks, non-ASCII password") << 3 * chunk + 77 << QString::fromUtf8("é€ü𝄞");
}

// After protecting, the size must match protectedSize and the first eight bytes must be the
// identifier. A 16-byte run from the middle of the original must also not appear in the sealed
// bytes. After unprotecting, the file must equal the original. After each step the folder holds
// only letter.rtf, so no side file is left.
void TestCryptFile::roundTripRestoresEveryByte()
{
    QFETCH(int, size);
    QFETCH(QString, password);
    const QString file = path("letter.rtf");
    const QByteArray original = randomBytes(size);
    writeAll(file, original);

    const CryptResult protectedResult = protect(file, password);
    QVERIFY2(protectedResult.ok(), qPrintable(protectedResult.message));
    const QByteArray sealed = readAll(file);
    QCOMPARE(sealed.size(), protectedSize(size));
    QCOMPARE(sealed.left(8), QByteArray("OQPROT\x01\x02", 8));
    // A shorter original would give a run of fewer than 16 bytes, which random sealed bytes could
    // contain.
    if (size >= 16)
        QVERIFY(!sealed.contains(original.mid(size / 2, 16)));
    QCOMPARE(folderContents(), QStringList{"letter.rtf"});

    const CryptResult unprotected = unprotect(file, password);
    QVERIFY2(unprotected.ok(), qPrintable(unprotected.message));
    QCOMPARE(readAll(file), original);
    QCOMPARE(folderContents(), QStringList{"letter.rtf"});
}

// The same text under the same password, sealed twice, must differ in three places. These are the
// 16-byte salt at offset 8, the 24-byte stream header at offset 40, and everything past the head.
void TestCryptFile::saltAndStreamAreFreshEachTime()
{
    const QByteArray original("the same text under the same password");
    writeAll(path("a.txt"), original);
    writeAll(path("b.txt"), original);
    QVERIFY(protect(path("a.txt"), "pass").ok());
    QVERIFY(protect(path("b.txt"), "pass").ok());
    const QByteArray a = readAll(path("a.txt"));
    const QByteArray b = readAll(path("b.txt"));
    QVERIFY(a.mid(8, 16) != b.mid(8, 16));   // salt
    QVERIFY(a.mid(40, 24) != b.mid(40, 24)); // stream header
    QVERIFY(a.mid(head) != b.mid(head));
}

// Seals with 2 passes and 16384 bytes of memory and reads the cost back as little-endian fields.
// Passes are 32 bits at offset 24, memory 64 bits at 28 and the chunk size 32 bits at 36. The
// unprotect helper is built with KdfLimits::smallest(), so its success depends on the cost stored
// in the head.
void TestCryptFile::storedCostIsUsedToUnprotect()
{
    writeAll(path("doc.rtf"), "{\\rtf1 hello}");
    TCryptFile crypt(KdfLimits{2, 16384});
    crypt.setPassword("k3y!");
    crypt.setInfile(path("doc.rtf"));
    crypt.setOutfile(path("doc.rtf"));
    QVERIFY(crypt.encrypt().ok());
    const QByteArray sealed = readAll(path("doc.rtf"));
    QCOMPARE(qFromLittleEndian<quint32>(sealed.constData() + 24), 2u);
    QCOMPARE(qFromLittleEndian<quint64>(sealed.constData() + 28), quint64(16384));
    QCOMPARE(qFromLittleEndian<quint32>(sealed.constData() + 36), quint32(chunk));

    // A reader configured with other limits still derives the same key.
    QVERIFY(unprotect(path("doc.rtf"), "k3y!").ok());
    QCOMPARE(readAll(path("doc.rtf")), QByteArray("{\\rtf1 hello}"));
}

// Rows include a change of case in one character, a prefix of the true password and an empty
// answer.
void TestCryptFile::wrongPasswordLeavesFileAsItWas_data()
{
    QTest::addColumn<QString>("password");
    QTest::newRow("other") << "nope";
    QTest::newRow("other case") << "%7&k";
    QTest::newRow("prefix") << "%7&";
    QTest::newRow("empty") << "";
}

// 20000 bytes make two chunks. Each wrong password must give BadPassword with its message, and
// must leave the sealed bytes and the folder as they were.
void TestCryptFile::wrongPasswordLeavesFileAsItWas()
{
    QFETCH(QString, password);
    writeAll(path("doc.rtf"), randomBytes(20000));
    QVERIFY(protect(path("doc.rtf"), "%7&K").ok());
    const QByteArray sealed = readAll(path("doc.rtf"));

    const CryptResult result = unprotect(path("doc.rtf"), password);
    QCOMPARE(result.outcome, CryptOutcome::BadPassword);
    QCOMPARE(result.message, QStringLiteral("Bad password !"));
    QCOMPARE(readAll(path("doc.rtf")), sealed);
    QCOMPARE(folderContents(), QStringList{"doc.rtf"});
}

void TestCryptFile::damagedFileLeavesFileAsItWas_data()
{
    // The file holds three chunks: two full ones and a short final one.
    // Negative offsets count from the end.
    // A head that is not valid, and anything failing after the first chunk
    // passed (which proves the password), is damage; a first chunk that
    // fails cannot be told from a wrong password.
    QTest::addColumn<QString>("damage");
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<quint64>("value");
    QTest::addColumn<bool>("damaged");
    QTest::newRow("version") << "flip" << 6ll << 0ull << true;
    QTest::newRow("key derivation id") << "flip" << 7ll << 0ull << true;
    QTest::newRow("salt") << "flip" << 8ll << 0ull << false;
    // This flips the lowest bit of the passes field.
    QTest::newRow("passes to zero") << "flip" << 24ll << 0ull << true;
    QTest::newRow("memory") << "flip" << 29ll << 0ull << false;
    // Cost values above the accepted ceiling are damage. By contrast, the flip of byte 29, inside
    // the memory field, gives BadPassword.
    QTest::newRow("huge passes") << "set32" << 24ll << 0xffffffffull << true;
    QTest::newRow("huge memory") << "set64" << 28ll << (1ull << 40) << true;
    QTest::newRow("passes over the ceiling") << "set32" << 24ll << 5ull << true;
    QTest::newRow("1 GiB of memory") << "set64" << 28ll << (1ull << 30) << true;
    QTest::newRow("chunk size") << "flip" << 36ll << 0ull << false;
    // Setting the chunk size to 0x80000000 is refused as damage. Flipping one bit of it only gives
    // BadPassword.
    QTest::newRow("huge chunk size") << "set32" << 36ll << 0x80000000ull << true;
    QTest::newRow("stream header") << "flip" << 40ll << 0ull << false;
    QTest::newRow("first ciphertext byte") << "flip" << 64ll << 0ull << false;
    QTest::newRow("tag of the last chunk") << "flip" << -1ll << 0ull << true;
    // 64 + 16384 + 17 + 10 = 16475, the tenth byte into the second chunk, which starts at 16465.
    QTest::newRow("second chunk") << "flip" << qint64(head + chunk + tag + 10) << 0ull << true;
    // A cut at 63 leaves a partial head and a cut at 64 leaves a head with no chunk, and both are
    // damage. A cut at 9000 falls inside the first chunk, which reads as a wrong password.
    QTest::newRow("cut inside the head") << "cut" << 63ll << 0ull << true;
    QTest::newRow("cut after the head") << "cut" << 64ll << 0ull << true;
    QTest::newRow("cut inside a chunk") << "cut" << 9000ll << 0ull << false;
    // 64 + 2 * (16384 + 17) = 32866 is where the short final chunk starts, so the cut keeps
    // exactly the two full chunks.
    QTest::newRow("final chunk missing") << "cut" << qint64(head + 2 * (chunk + tag)) << 0ull << true;
    QTest::newRow("last byte missing") << "cut" << -1ll << 0ull << true;
    QTest::newRow("byte appended") << "append" << 0ll << 0ull << true;
    // Exchanges the two full chunks and keeps the head and the final chunk in place.
    QTest::newRow("chunks swapped") << "swap" << 0ll << 0ull << false;
}

// Seals 2 * 16384 + 500 = 33268 bytes, which makes three chunks and 64 + 33268 + 3 * 17 = 33383
// sealed bytes. It then applies one row's damage and expects Damaged or BadPassword as the row
// says.
void TestCryptFile::damagedFileLeavesFileAsItWas()
{
    QFETCH(QString, damage);
    QFETCH(qint64, offset);
    QFETCH(quint64, value);
    QFETCH(bool, damaged);
    writeAll(path("doc.rtf"), randomBytes(2 * chunk + 500));
    QVERIFY(protect(path("doc.rtf"), "%7&K").ok());
    QByteArray bytes = readAll(path("doc.rtf"));
    QCOMPARE(bytes.size(), protectedSize(2 * chunk + 500));

    // Negative offsets count back from the end. For example, -1 on 33383 bytes is index 33382, the
    // last byte of the final tag.
    const qsizetype at = offset < 0 ? bytes.size() + offset : offset;
    // set32 and set64 write little-endian, the same order the head uses for its cost fields.
    if (damage == "flip")
        bytes[at] = char(bytes[at] ^ 0x01);
    else if (damage == "set32")
        qToLittleEndian(quint32(value), bytes.data() + at);
    else if (damage == "set64")
        qToLittleEndian(value, bytes.data() + at);
    else if (damage == "cut")
        bytes.truncate(at);
    else if (damage == "append")
        bytes.append('\0');
    else if (damage == "swap")
        bytes = bytes.left(head) + bytes.mid(head + chunk + tag, chunk + tag) + bytes.mid(head, chunk + tag)
                + bytes.mid(head + 2 * (chunk + tag));
    // The damaged bytes are written back, and the check below compares the file with them, not
    // with the first sealed bytes.
    writeAll(path("doc.rtf"), bytes);

    const CryptResult result = unprotect(path("doc.rtf"), "%7&K");
    QCOMPARE(result.outcome, damaged ? CryptOutcome::Damaged : CryptOutcome::BadPassword);
    QCOMPARE(result.message, damaged ? QStringLiteral("The protected document is damaged.") : QStringLiteral("Bad password !"));
    QCOMPARE(readAll(path("doc.rtf")), bytes);
    QCOMPARE(folderContents(), QStringList{"doc.rtf"});
}

// A plain file is refused as NotProtected with the bad-password message, and a sealed file is
// refused as AlreadyProtected. Neither file changes. isProtectedFile returns false for a path that
// does not exist.
void TestCryptFile::protectedOrPlainFilesAreRecognised()
{
    writeAll(path("doc.rtf"), "{\\rtf1 plain}");
    QVERIFY(!TCryptFile::isProtectedFile(path("doc.rtf")));
    const CryptResult plain = unprotect(path("doc.rtf"), "abcd");
    QCOMPARE(plain.outcome, CryptOutcome::NotProtected);
    QCOMPARE(plain.message, QStringLiteral("Bad password !"));
    QCOMPARE(readAll(path("doc.rtf")), QByteArray("{\\rtf1 plain}"));

    QVERIFY(protect(path("doc.rtf"), "abcd").ok());
    QVERIFY(TCryptFile::isProtectedFile(path("doc.rtf")));
    const QByteArray sealed = readAll(path("doc.rtf"));
    const CryptResult again = protect(path("doc.rtf"), "abcd");
    QCOMPARE(again.outcome, CryptOutcome::AlreadyProtected);
    QCOMPARE(again.message, QStringLiteral("Document is already protected."));
    QCOMPARE(readAll(path("doc.rtf")), sealed);

    QVERIFY(!TCryptFile::isProtectedFile(path("missing.rtf")));
}

// The 128 limit counts characters, not UTF-16 units. 128 characters outside the basic plane pass
// at 256 units, and a refused password leaves the earlier one in place.
void TestCryptFile::passwordLengthRules()
{
    TCryptFile crypt(KdfLimits::smallest());
    QVERIFY(crypt.setPassword("%7&K").ok());
    const CryptResult tooLong = crypt.setPassword(QString(129, QLatin1Char('p')));
    QCOMPARE(tooLong.message, QStringLiteral("Max. length 128 characters"));
    QCOMPARE(crypt.password(), QStringLiteral("%7&K"));
    QVERIFY(crypt.setPassword(QString::fromUtf8("𝄞𝄞𝄞𝄞")).ok()); // four characters, eight UTF-16 units
    QString longest;
    for (int i = 0; i < 128; ++i)
        longest += QString::fromUtf8("𝄞");
    QVERIFY(crypt.setPassword(longest).ok()); // 128 characters, 256 UTF-16 units

    // No file is touched by a protection without a password.
    writeAll(path("doc.rtf"), "text");
    // This object is never given a password, so encrypt must refuse with the four-character
    // message and leave the file untouched.
    TCryptFile empty(KdfLimits::smallest());
    empty.setInfile(path("doc.rtf"));
    empty.setOutfile(path("doc.rtf"));
    const CryptResult refused = empty.encrypt();
    QCOMPARE(refused.message, QStringLiteral("Invalid Password. Password must be four Characters Long!"));
    QCOMPARE(readAll(path("doc.rtf")), QByteArray("text"));
}

// Under a 50000-byte limit a 100000-byte original cannot be sealed. The message must carry the
// system's EFBIG text, and the original and folder must survive. The same limit then makes
// unprotecting fail, again without changing the sealed file.
void TestCryptFile::fullDiskLeavesOriginal()
{
    const QByteArray original = randomBytes(100000);
    writeAll(path("doc.rtf"), original);
    {
        FileSizeLimit full(50000);
        const CryptResult result = protect(path("doc.rtf"), "abcd");
        QCOMPARE(result.outcome, CryptOutcome::Failed);
        // The real cause, not a made-up one.
        QCOMPARE(result.message, QStringLiteral("Cannot write \"") + path("doc.rtf") + "\": "
                                     + QString::fromLocal8Bit(std::strerror(EFBIG)));
    }
    QCOMPARE(readAll(path("doc.rtf")), original);
    QCOMPARE(folderContents(), QStringList{"doc.rtf"});

    QVERIFY(protect(path("doc.rtf"), "abcd").ok());
    const QByteArray sealed = readAll(path("doc.rtf"));
    {
        FileSizeLimit full(50000);
        QCOMPARE(unprotect(path("doc.rtf"), "abcd").outcome, CryptOutcome::Failed);
    }
    QCOMPARE(readAll(path("doc.rtf")), sealed);
    QCOMPARE(folderContents(), QStringList{"doc.rtf"});
}

// A missing input must fail with a message naming its path and must not create any file, not even
// an empty output.
void TestCryptFile::missingInputCreatesNothing()
{
    const CryptResult result = protect(path("gone.rtf"), "abcd");
    QCOMPARE(result.outcome, CryptOutcome::Failed);
    QVERIFY(result.message.startsWith(QStringLiteral("Cannot open \"") + path("gone.rtf")));
    QCOMPARE(folderContents(), QStringList());
}

// Each of three settings must make encrypt fail with the file unchanged: zero passes, 1024 bytes
// of memory, and twice the largest accepted memory. The interactive default must pass
// acceptable().
void TestCryptFile::costOutsideRangeIsRefused()
{
    writeAll(path("doc.rtf"), "text");
    for (const KdfLimits &limits : {KdfLimits{0, 65536}, KdfLimits{1, 1024},
                                    KdfLimits{1, KdfLimits::largestAccepted().memLimit * 2}}) {
        TCryptFile crypt(limits);
        crypt.setPassword("abcd");
        crypt.setInfile(path("doc.rtf"));
        crypt.setOutfile(path("doc.rtf"));
        QCOMPARE(crypt.encrypt().outcome, CryptOutcome::Failed);
        QCOMPARE(readAll(path("doc.rtf")), QByteArray("text"));
    }
    QVERIFY(KdfLimits::interactive().acceptable());
}

// The output differs from the input and already exists, so encrypt asks through the callback. A no
// gives Declined and leaves out.rtf unchanged. A yes seals into out.rtf and keeps in.rtf as it
// was. Lines of the question are separated by \r.
void TestCryptFile::separateOutputAsksBeforeReplacing()
{
    writeAll(path("in.rtf"), "secret");
    writeAll(path("out.rtf"), "existing");
    TCryptFile crypt(KdfLimits::smallest());
    crypt.setPassword("abcd");
    crypt.setInfile(path("in.rtf"));
    crypt.setOutfile(path("out.rtf"));
    QStringList asked;
    bool answer = false;
    crypt.setOverwriteQuestion([&](const QString &question) {
        asked.append(question);
        return answer;
    });

    QCOMPARE(crypt.encrypt().outcome, CryptOutcome::Declined);
    QCOMPARE(asked, QStringList{QStringLiteral("The target file : ") + path("out.rtf")
                                + "\ralready exists.\rAny data will be lost.\r\rProceed ?"});
    QCOMPARE(readAll(path("out.rtf")), QByteArray("existing"));

    answer = true;
    QVERIFY(crypt.encrypt().ok());
    QCOMPARE(readAll(path("in.rtf")), QByteArray("secret"));
    QVERIFY(TCryptFile::isProtectedFile(path("out.rtf")));

    // Decrypting into a file that does not yet exist must not call the callback, so the count
    // stays at two.
    crypt.setInfile(path("out.rtf"));
    crypt.setOutfile(path("fresh.rtf"));
    QVERIFY(crypt.decrypt().ok());
    QCOMPARE(asked.size(), 2); // a file that does not exist is created without asking
    QCOMPARE(readAll(path("fresh.rtf")), QByteArray("secret"));
}

// 32 w's alternate with 32 characters outside the basic plane, then 64 z's follow. That gives 128
// characters in 32 + 64 + 64 = 160 UTF-16 units. Changing only the last character must already
// give BadPassword.
void TestCryptFile::passphraseRoundTrip()
{
    // A passphrase of 128 characters, some outside the basic plane.
    QString phrase;
    for (int i = 0; i < 64; ++i)
        phrase += i % 2 ? QString::fromUtf8("𝄞") : QStringLiteral("w");
    phrase += QString(64, QLatin1Char('z'));
    const QByteArray original = randomBytes(5000);
    writeAll(path("doc.rtf"), original);
    QVERIFY(protect(path("doc.rtf"), phrase).ok());
    QCOMPARE(unprotect(path("doc.rtf"), phrase.chopped(1) + QLatin1Char('y')).outcome, CryptOutcome::BadPassword);
    QVERIFY(unprotect(path("doc.rtf"), phrase).ok());
    QCOMPARE(readAll(path("doc.rtf")), original);
}

void TestCryptFile::hostileCostIsRefusedAtOnce()
{
    // The head asks for 16 passes over 1 GiB: refused as damaged before
    // any key is derived, rather than costing each attempt 13 s and 1 GiB.
    const QString file = path("max-kdf-cost.rtf");
    QVERIFY(QFile::copy(QStringLiteral(ORVANE_FIXTURES "/hostile/max-kdf-cost.rtf"), file));
    const QByteArray before = readAll(file);
    QElapsedTimer timer;
    timer.start();
    const CryptResult result = unprotect(file, "abcd");
    // The one-second bound shows that no key derivation ran before the refusal.
    QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(result.outcome, CryptOutcome::Damaged);
    QCOMPARE(result.message, QStringLiteral("The protected document is damaged."));
    QCOMPARE(readAll(file), before);
}

// passes and memoryKiB are settings values, and ops and mem are the expected limits, with mem in
// bytes. A value below the default falls back to the interactive default for that field. 4 passes
// over 262144 KiB (268435456 bytes) is still acceptable, while 16 passes or 1048576 KiB (1 GiB) is
// not.
void TestCryptFile::settingsCostNeverBelowTheDefault_data()
{
    const KdfLimits def = KdfLimits::interactive();
    const qint64 defKiB = qint64(def.memLimit / 1024);
    QTest::addColumn<qint64>("passes");
    QTest::addColumn<qint64>("memoryKiB");
    QTest::addColumn<quint64>("ops");
    QTest::addColumn<quint64>("mem");
    QTest::addColumn<bool>("acceptable");
    QTest::newRow("the default") << qint64(def.opsLimit) << defKiB << def.opsLimit << def.memLimit << true;
    QTest::newRow("lowest libsodium allows") << 1ll << 8ll << def.opsLimit << def.memLimit << true;
    QTest::newRow("zero and negative") << 0ll << -5ll << def.opsLimit << def.memLimit << true;
    QTest::newRow("more passes") << 3ll << defKiB << 3ull << def.memLimit << true;
    QTest::newRow("at the ceiling") << 4ll << 262144ll << 4ull << 268435456ull << true;
    QTest::newRow("passes above the ceiling") << 16ll << defKiB << 16ull << def.memLimit << false;
    QTest::newRow("1 GiB") << 2ll << 1048576ll << 2ull << 1073741824ull << false;
}

// A limit that fails acceptable() must also be refused by encrypt, leaving the file as it was.
void TestCryptFile::settingsCostNeverBelowTheDefault()
{
    QFETCH(qint64, passes);
    QFETCH(qint64, memoryKiB);
    QFETCH(quint64, ops);
    QFETCH(quint64, mem);
    QFETCH(bool, acceptable);
    const KdfLimits limits = KdfLimits::fromSettings(passes, memoryKiB);
    QCOMPARE(limits.opsLimit, ops);
    QCOMPARE(limits.memLimit, mem);
    QCOMPARE(limits.acceptable(), acceptable);
    if (!acceptable) {
        // Protecting with it is refused, and the file is left alone.
        writeAll(path("doc.rtf"), "text");
        TCryptFile crypt(limits);
        crypt.setPassword("abcd");
        crypt.setInfile(path("doc.rtf"));
        crypt.setOutfile(path("doc.rtf"));
        QCOMPARE(crypt.encrypt().outcome, CryptOutcome::Failed);
        QCOMPARE(readAll(path("doc.rtf")), QByteArray("text"));
    }
}

void TestCryptFile::passwordsAreWiped()
{
    // The answer as a dialog hands it over: characters on the heap, shared
    // by every copy, all of which read as zeros once wiped.
    QString answer = QString::fromUtf8("s3cret phrase");
    // copy shares the heap buffer with answer, so characters still points at it after answer is
    // wiped.
    const QString copy = answer;
    const QChar *characters = copy.constData();
    orvane::wipePassword(answer);
    QVERIFY(answer.isEmpty());
    // 13 is the length of "s3cret phrase", 6 + 1 + 6 characters.
    for (int i = 0; i < 13; ++i)
        QCOMPARE(characters[i], QChar(0));
    // A literal cannot be written over; it is only let go.
    QString literal = QStringLiteral("abcd");
    orvane::wipePassword(literal);
    QVERIFY(literal.isEmpty());
    // TCryptFile keeps a copy of its own, so the caller's string survives it.
    const QString given = QString::fromUtf8("kept");
    {
        TCryptFile crypt(KdfLimits::smallest());
        QVERIFY(crypt.setPassword(given).ok());
    }
    QCOMPARE(given, QStringLiteral("kept"));
}

// With the timer at 5 ms and the job sleeping 200 ms, at least 5 ticks must arrive while
// runCryptJob waits. The job's Damaged outcome is only carried through, and just its message is
// compared.
void TestCryptFile::jobRunsWhileEventsAreHandled()
{
    // The window's thread keeps handling events while the job runs on another.
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(5);
    std::thread::id jobThread;
    const CryptResult result = orvane::runCryptJob([&] {
        jobThread = std::this_thread::get_id();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return CryptResult{CryptOutcome::Damaged, QStringLiteral("done")};
    });
    QCOMPARE(result.message, QStringLiteral("done"));
    QVERIFY(jobThread != std::this_thread::get_id());
    QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));
}

// QTEST_GUILESS_MAIN supplies main() with a QCoreApplication, whose event loop the timer test
// relies on.
QTEST_GUILESS_MAIN(TestCryptFile)
#include "tst_cryptfile.moc"
