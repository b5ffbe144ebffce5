/*
 * Checks ProtectionRules' static rules for the password dialogs. These cover which answers count
 * as a valid password, which refusal message comes before protecting or unprotecting, and the
 * caption, prompt and starting answer of each password box. Every check compares against fixed
 * strings, so the texts shown to the user are pinned here.
 */
#include "ProtectionRules.h"

#include <QTest>

using orvane::ProtectionRules;

class TestProtectionRules : public QObject {
    Q_OBJECT

private slots:
    void passwordLength_data();
    void passwordLength();
    void refusalsComeBeforeAnyQuestion();
    void passwordBoxes();
};

// Length is counted in characters, not UTF-16 units: 128 characters outside the basic plane pass
// and 129 fail. An empty answer, as from Cancel, is refused. Prompts mentioning four characters do
// not limit the length.
void TestProtectionRules::passwordLength_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("valid");
    QTest::newRow("empty (Cancel)") << "" << false;
    QTest::newRow("one character") << "x" << true;
    QTest::newRow("four characters") << "%7&K" << true;
    // Longer passphrases are accepted up to 128 characters.
    QTest::newRow("five characters") << "%7&K5" << true;
    QTest::newRow("a sentence") << "Enter Password - eg. %7&K" << true;
    QTest::newRow("128 characters") << QString(128, QLatin1Char('x')) << true;
    QTest::newRow("129 characters") << QString(129, QLatin1Char('x')) << false;
    QTest::newRow("four outside the basic plane") << QString::fromUtf8("𝄞𝄞𝄞𝄞") << true;
    QTest::newRow("five outside the basic plane") << QString::fromUtf8("𝄞𝄞𝄞𝄞𝄞") << true;
    QTest::newRow("128 outside the basic plane") << QString::fromUtf8("𝄞").repeated(128) << true;
    QTest::newRow("129 outside the basic plane") << QString::fromUtf8("𝄞").repeated(129) << false;
}

void TestProtectionRules::passwordLength()
{
    QFETCH(QString, answer);
    QFETCH(bool, valid);
    QCOMPARE(ProtectionRules::isValidPassword(answer), valid);
}

// With both arguments true, refusalBeforeUnprotect returns the first argument's message. With both
// false, neither function refuses and each returns std::nullopt.
void TestProtectionRules::refusalsComeBeforeAnyQuestion()
{
    QCOMPARE(ProtectionRules::refusalBeforeProtect(true, false),
             QStringLiteral("Document must already be saved before protecting it!"));
    QCOMPARE(ProtectionRules::refusalBeforeProtect(false, true), QStringLiteral("Document is already protected."));
    QCOMPARE(ProtectionRules::refusalBeforeProtect(false, false), std::nullopt);

    QCOMPARE(ProtectionRules::refusalBeforeUnprotect(true, true),
             QStringLiteral("Document must already be saved before unprotecting it!"));
    QCOMPARE(ProtectionRules::refusalBeforeUnprotect(false, true), QStringLiteral("Save Document before Protection"));
    QCOMPARE(ProtectionRules::refusalBeforeUnprotect(false, false), std::nullopt);
}

// Both boxes start with an empty answer. Only the unprotect box's placeholder is checked.
void TestProtectionRules::passwordBoxes()
{
    const ProtectionRules::PasswordBox protect = ProtectionRules::protectPasswordBox();
    QCOMPARE(protect.caption, QStringLiteral("Protect Document"));
    QCOMPARE(protect.prompt, QStringLiteral("Enter any four Characters: eg. %7&K"));
    QCOMPARE(protect.initialAnswer, QString());

    const ProtectionRules::PasswordBox unprotect = ProtectionRules::unprotectPasswordBox();
    QCOMPARE(unprotect.caption, QStringLiteral("Unprotect Document"));
    QCOMPARE(unprotect.prompt, QStringLiteral("Please enter your four Character password."));
    QCOMPARE(unprotect.initialAnswer, QString());
    QCOMPARE(unprotect.placeholder, QStringLiteral("Enter Password - eg. %7&K"));
}

QTEST_GUILESS_MAIN(TestProtectionRules)
#include "tst_protectionrules.moc"
