#pragma once

#include "KdfLimits.h"

#include <QString>

#include <functional>

namespace orvane {

enum class CryptOutcome {
    Done,
    Declined,         // the overwrite question was answered No; nothing touched
    BadPassword,      // the first chunk fails: a wrong password (or damage there, which looks the same)
    Damaged,          // a protected head that is not valid, or data failing after the first chunk passed
    NotProtected,     // unprotecting a file that has no protection head
    AlreadyProtected, // protecting a file that is protected already
    Failed,           // reading, writing or key derivation failed
};

struct CryptResult {
    CryptOutcome outcome = CryptOutcome::Done;
    QString message; // exact text for the user; empty for Done and Declined
    bool ok() const { return outcome == CryptOutcome::Done; }
};

// Protects and unprotects one file with a password of up to 128
// characters. The key comes from Argon2id over the password and a random
// salt; the data is sealed in 16 KiB chunks with XChaCha20-Poly1305
// secretstream, so a wrong password and any change to the file are caught
// by the authentication tags before the output replaces anything.
//
// The output is written atomically: `Outfile` is replaced only when the
// whole operation succeeded (in place when it equals `Infile`); on any
// failure, a full disk included, the existing file stays as it was.
class TCryptFile {
public:
    explicit TCryptFile(KdfLimits limits = KdfLimits::interactive());
    ~TCryptFile(); // wipes the password
    // One owner for the password's characters, so wiping them never
    // leaves a copy behind or empties another object's password.
    TCryptFile(const TCryptFile &) = delete;
    TCryptFile &operator=(const TCryptFile &) = delete;

    QString infile() const { return m_infile; }
    void setInfile(const QString &path) { m_infile = path; }
    QString outfile() const { return m_outfile; }
    void setOutfile(const QString &path) { m_outfile = path; }

    // A password longer than 128 characters is refused with "Max. length
    // 128 characters" and the previous one kept; the one replaced is wiped.
    QString password() const { return m_password; }
    CryptResult setPassword(const QString &password);

    // Cost for files protected from now on; unprotecting reads the cost
    // from the file. Limits outside KdfLimits' accepted range are refused
    // when protecting.
    KdfLimits kdfLimits() const { return m_limits; }
    void setKdfLimits(const KdfLimits &limits) { m_limits = limits; }

    // Asked with the warning text of ProtectionRules::targetExistsQuestion
    // before a different, existing output file is replaced; No declines.
    // Without it the file is replaced.
    void setOverwriteQuestion(std::function<bool(const QString &question)> ask);

    CryptResult encrypt();
    CryptResult decrypt();

    // True when the file starts with the protection head's magic.
    static bool isProtectedFile(const QString &path);

private:
    bool outputDeclined() const;

    QString m_infile;
    QString m_outfile;
    QString m_password;
    KdfLimits m_limits;
    std::function<bool(const QString &)> m_askOverwrite;
};

// Overwrites the characters of `text` where they are stored (in every copy
// that shares them) and empties it: for passwords, once they are used.
void wipePassword(QString &text);

} // namespace orvane
