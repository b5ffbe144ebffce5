#include "CryptFile.h"
#include "ProtectionRules.h"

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

constexpr int chunk = 16384;
constexpr int tag = 17;
constexpr int head = 64;

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray randomBytes(int size)
{
    QByteArray bytes(size, '\0');
    QRandomGenerator generator(size);
    for (char &c : bytes)
        c = char(generator.bounded(256));
    return bytes;
}

qsizetype protectedSize(qsizetype plain)
{
    const qsizetype chunks = plain == 0 ? 1 : (plain + chunk - 1) / chunk;
    return head + plain + chunks * tag;
}

// Makes writes beyond `bytes` fail with "File too large", as a full disk
// would, for as long as it lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit limited = m_saved;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_saved); }

private:
    rlimit m_saved{};
};

} // namespace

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

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    QStringList folderContents() const { return QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden); }
    CryptResult protect(const QString &file, const QString &password);
    CryptResult unprotect(const QString &file, const QString &password);

    std::unique_ptr<QTemporaryDir> m_dir;
};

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
    if (size >= 16)
        QVERIFY(!sealed.contains(original.mid(size / 2, 16)));
    QCOMPARE(folderContents(), QStringList{"letter.rtf"});

    const CryptResult unprotected = unprotect(file, password);
    QVERIFY2(unprotected.ok(), qPrintable(unprotected.message));
    QCOMPARE(readAll(file), original);
    QCOMPARE(folderContents(), QStringList{"letter.rtf"});
}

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

void TestCryptFile::wrongPasswordLeavesFileAsItWas_data()
{
    QTest::addColumn<QString>("password");
    QTest::newRow("other") << "nope";
    QTest::newRow("other case") << "%7&k";
    QTest::newRow("prefix") << "%7&";
    QTest::newRow("empty") << "";
}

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
    QTest::addColumn<QString>("damage");
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<quint64>("value");
    QTest::newRow("version") << "flip" << 6ll << 0ull;
    QTest::newRow("key derivation id") << "flip" << 7ll << 0ull;
    QTest::newRow("salt") << "flip" << 8ll << 0ull;
    QTest::newRow("passes") << "flip" << 24ll << 0ull;
    QTest::newRow("memory") << "flip" << 29ll << 0ull;
    QTest::newRow("huge passes") << "set32" << 24ll << 0xffffffffull;
    QTest::newRow("huge memory") << "set64" << 28ll << (1ull << 40);
    QTest::newRow("chunk size") << "flip" << 36ll << 0ull;
    QTest::newRow("huge chunk size") << "set32" << 36ll << 0x80000000ull;
    QTest::newRow("stream header") << "flip" << 40ll << 0ull;
    QTest::newRow("first ciphertext byte") << "flip" << 64ll << 0ull;
    QTest::newRow("tag of the last chunk") << "flip" << -1ll << 0ull;
    QTest::newRow("cut inside the head") << "cut" << 63ll << 0ull;
    QTest::newRow("cut after the head") << "cut" << 64ll << 0ull;
    QTest::newRow("cut inside a chunk") << "cut" << 9000ll << 0ull;
    QTest::newRow("final chunk missing") << "cut" << qint64(head + 2 * (chunk + tag)) << 0ull;
    QTest::newRow("last byte missing") << "cut" << -1ll << 0ull;
    QTest::newRow("byte appended") << "append" << 0ll << 0ull;
    QTest::newRow("chunks swapped") << "swap" << 0ll << 0ull;
}

void TestCryptFile::damagedFileLeavesFileAsItWas()
{
    QFETCH(QString, damage);
    QFETCH(qint64, offset);
    QFETCH(quint64, value);
    writeAll(path("doc.rtf"), randomBytes(2 * chunk + 500));
    QVERIFY(protect(path("doc.rtf"), "%7&K").ok());
    QByteArray bytes = readAll(path("doc.rtf"));
    QCOMPARE(bytes.size(), protectedSize(2 * chunk + 500));

    const qsizetype at = offset < 0 ? bytes.size() + offset : offset;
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
    writeAll(path("doc.rtf"), bytes);

    const CryptResult result = unprotect(path("doc.rtf"), "%7&K");
    QCOMPARE(result.outcome, CryptOutcome::BadPassword);
    QCOMPARE(result.message, QStringLiteral("Bad password !"));
    QCOMPARE(readAll(path("doc.rtf")), bytes);
    QCOMPARE(folderContents(), QStringList{"doc.rtf"});
}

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

void TestCryptFile::passwordLengthRules()
{
    TCryptFile crypt(KdfLimits::smallest());
    QVERIFY(crypt.setPassword("%7&K").ok());
    const CryptResult tooLong = crypt.setPassword("12345");
    QCOMPARE(tooLong.message, QStringLiteral("Max. length 4 characters"));
    QCOMPARE(crypt.password(), QStringLiteral("%7&K"));
    QVERIFY(crypt.setPassword(QString::fromUtf8("𝄞𝄞𝄞𝄞")).ok()); // four characters, eight UTF-16 units

    // No file is touched by a protection without a password.
    writeAll(path("doc.rtf"), "text");
    TCryptFile empty(KdfLimits::smallest());
    empty.setInfile(path("doc.rtf"));
    empty.setOutfile(path("doc.rtf"));
    const CryptResult refused = empty.encrypt();
    QCOMPARE(refused.message, QStringLiteral("Invalid Password. Password must be four Characters Long!"));
    QCOMPARE(readAll(path("doc.rtf")), QByteArray("text"));
}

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

void TestCryptFile::missingInputCreatesNothing()
{
    const CryptResult result = protect(path("gone.rtf"), "abcd");
    QCOMPARE(result.outcome, CryptOutcome::Failed);
    QVERIFY(result.message.startsWith(QStringLiteral("Cannot open \"") + path("gone.rtf")));
    QCOMPARE(folderContents(), QStringList());
}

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

    crypt.setInfile(path("out.rtf"));
    crypt.setOutfile(path("fresh.rtf"));
    QVERIFY(crypt.decrypt().ok());
    QCOMPARE(asked.size(), 2); // a file that does not exist is created without asking
    QCOMPARE(readAll(path("fresh.rtf")), QByteArray("secret"));
}

QTEST_GUILESS_MAIN(TestCryptFile)
#include "tst_cryptfile.moc"
