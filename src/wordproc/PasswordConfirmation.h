#pragma once
// Protecting asks for the password a second time: with authenticated
// encryption a mistyped password would lock the document away for good.
#include <QString>

namespace PasswordConfirmation {
inline QString prompt() { return QStringLiteral("Please type the password again to confirm it:"); }
inline QString mismatch() { return QStringLiteral("The two passwords are not the same. The document was not protected."); }
}
