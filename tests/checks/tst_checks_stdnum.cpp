// Many generated values checked both here and by Debian's python3-stdnum
// (stdnum.iban, stdnum.ua.edrpou, stdnum.ua.rntrc), run as a separate process.
// The verdicts must agree, except where our rules are deliberately other:
//
// - ЄДРПОУ whose check digit comes out as 10 on both passes (the one
//   deliberate difference in the code checks): stdnum refuses every such code;
//   other published checks take check digit 0. Here a code ending in 0 is a
//   warning, any other digit invalid.
// - IBAN: these checks take Ukrainian IBANs only, with digits only after "UA"
//   and never the check digits 00 or 01; stdnum takes any country, letters in
//   the Ukrainian account part (its structure says 19!c), and 00/01 whenever
//   MOD 97-10 holds (exactly when 97/98 would).
//
// Without python3-stdnum the test is skipped, under CI (CI=true) it fails.
#include <checks/Checks.h>

#include <QFile>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <random>

using checks::Kind;

namespace {

const char oracle[] = R"(
import sys
from stdnum import iban
from stdnum.ua import edrpou, rntrc
for line in sys.stdin:
    kind, value = line.rstrip('\n').split('\t', 1)
    if kind == 'iban':
        print('%d\t%s' % (iban.is_valid(value), iban.compact(value)))
    elif kind == 'edrpou':
        code = edrpou.compact(value)
        calc = edrpou.calc_check_digit(code) if len(code) == 8 and code.isdigit() else ''
        print('%d\t%s' % (edrpou.is_valid(value), calc))
    else:
        print('%d' % rntrc.is_valid(value))
)";

struct Sample {
    QString kind; // iban, edrpou, rntrc
    QString value;
};

class Generator {
public:
    QString digits(int count)
    {
        QString text;
        for (int i = 0; i < count; ++i)
            text += QChar(u'0' + int(m_random() % 10));
        return text;
    }
    int below(int bound) { return int(m_random() % unsigned(bound)); }

private:
    std::mt19937 m_random{20260305}; // fixed: the same values on every run
};

// Ukrainian IBANs: made ones, each with one typing slip, and every pair of
// check digits on BBANs with and without a letter in the account part; and
// stdnum's own examples of other countries' IBANs.
void addIbans(Generator &g, QList<Sample> &samples)
{
    const auto add = [&samples](const QString &value) { samples.append({QStringLiteral("iban"), value}); };
    add(QStringLiteral("GR16 0110 1050 0000 1054 7023 795"));
    add(QStringLiteral("BE31435411161155"));
    for (int i = 0; i < 2000; ++i) {
        const QString made = checks::makeIban(QStringLiteral("3") + g.digits(5), g.digits(1 + g.below(19)));
        add(made);
        QString slip = made;
        const int at = 2 + g.below(27);
        switch (i % 6) {
        case 0: slip[at] = QChar(u'0' + (slip.at(at).unicode() - u'0' + 1 + g.below(9)) % 10); break;
        case 1: std::swap(slip[at], slip[at == 28 ? 27 : at + 1]); break;
        case 2: slip.remove(at, 1); break;
        case 3: slip.insert(at, g.digits(1)); break;
        case 4: slip = checks::ibanDisplay(made).toLower(); break;
        default: slip[at] = QChar(u'A' + g.below(26)); break;
        }
        add(slip);
        // The same account with 00 or 01 where 97 or 98 was issued.
        const int check = made.mid(2, 2).toInt();
        if (check >= 97)
            add(made.left(2) + QStringLiteral("%1").arg(check - 97, 2, 10, QLatin1Char('0')) + made.mid(4));
    }
    for (int b = 0; b < 60; ++b) {
        QString bban = g.digits(25);
        if (b % 3 == 0)
            bban[6 + g.below(19)] = QChar(u'A' + g.below(26));
        for (int check = 0; check < 100; ++check)
            add(QStringLiteral("UA%1").arg(check, 2, 10, QLatin1Char('0')) + bban);
    }
}

// Codes of `length` digits: every last digit after random prefixes, and a few
// of the wrong shape.
void addCodes(Generator &g, QList<Sample> &samples, const QString &kind, int length, const QStringList &extraPrefixes)
{
    QStringList prefixes = extraPrefixes;
    for (int i = 0; i < 1500; ++i)
        prefixes << g.digits(length - 1);
    for (const QString &prefix : prefixes) {
        for (int last = 0; last < 10; ++last)
            samples.append({kind, prefix + QChar(u'0' + last)});
    }
    for (int i = 0; i < 200; ++i) {
        const QString code = g.digits(length);
        samples.append({kind, code.left(length - 1)});
        samples.append({kind, code + g.digits(1)});
        samples.append({kind, code.left(3) + QStringLiteral(" ") + code.mid(3)});
        samples.append({kind, code.left(length - 1) + QStringLiteral("x")});
    }
}

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

QString python()
{
    // Debian's interpreter, where python3-stdnum installs; another python3 on
    // the PATH (a virtual environment, say) may lack it.
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                             : QStringLiteral("python3");
}

} // namespace

class TestChecksStdnum : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void agreesWithStdnum();

private:
    QList<Sample> m_samples;
    QStringList m_answers;
};

void TestChecksStdnum::initTestCase()
{
    Generator g;
    addIbans(g, m_samples);
    // Prefixes whose check digit is 10 on both passes, in both weight ranges,
    // and РНОКПП prefixes with a negative sum.
    addCodes(g, m_samples, QStringLiteral("edrpou"), 8, {QStringLiteral("0001253"), QStringLiteral("3001369")});
    addCodes(g, m_samples, QStringLiteral("rntrc"), 10,
             {QStringLiteral("900000000"), QStringLiteral("100000000"), QStringLiteral("800000010")});

    QProcess process;
    process.start(python(), {QStringLiteral("-c"), QString::fromLatin1(oracle)});
    QByteArray input;
    for (const Sample &s : m_samples)
        input += (s.kind + u'\t' + s.value + u'\n').toUtf8();
    const bool started = process.waitForStarted(30000);
    if (started) {
        process.write(input);
        process.closeWriteChannel();
        process.waitForFinished(120000);
    }
    if (!started || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString why = QStringLiteral("python3 with python3-stdnum did not answer (%1): %2")
                                .arg(python(), QString::fromUtf8(process.readAllStandardError()).trimmed());
        if (qEnvironmentVariable("CI") == QLatin1String("true"))
            QFAIL(qPrintable(why + QStringLiteral(" (CI=true: install it with scripts/install-deps)")));
        QSKIP(qPrintable(why));
    }
    m_answers = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n');
    if (m_answers.last().isEmpty())
        m_answers.removeLast();
    QCOMPARE(m_answers.size(), m_samples.size());
}

void TestChecksStdnum::agreesWithStdnum()
{
    int disputedEdrpou = 0;
    int foreign = 0;
    int letters = 0;
    int neverIssued = 0;
    int disagreements = 0;
    for (int i = 0; i < m_samples.size(); ++i) {
        const Sample &s = m_samples.at(i);
        const QStringList answer = m_answers.at(i).split(u'\t');
        const bool stdnumValid = answer.at(0) == QLatin1String("1");
        Kind expected = stdnumValid ? Kind::Valid : Kind::Invalid;
        Kind ours;
        if (s.kind == QLatin1String("iban")) {
            ours = checks::checkIban(s.value).kind;
            const QString &compact = answer.at(1);
            if (stdnumValid && !compact.startsWith(QLatin1String("UA"))) {
                expected = Kind::Invalid;
                ++foreign;
            } else if (stdnumValid && !std::all_of(compact.begin() + 2, compact.end(), isDigit)) {
                expected = Kind::Invalid;
                ++letters;
            } else if (stdnumValid && compact.mid(2, 2).toInt() < 2) {
                expected = Kind::Invalid;
                ++neverIssued;
            }
        } else if (s.kind == QLatin1String("edrpou")) {
            ours = checks::checkEdrpou(s.value).kind;
            if (answer.at(1) == QLatin1String("10")) {
                QVERIFY(!stdnumValid);
                expected = s.value.endsWith(u'0') ? Kind::Warning : Kind::Invalid;
                disputedEdrpou += expected == Kind::Warning;
            }
        } else {
            ours = checks::checkRnokpp(s.value).kind;
        }
        if (ours != expected) {
            ++disagreements;
            qWarning("%s «%s»: here %d, stdnum %s", qPrintable(s.kind), qPrintable(s.value), int(ours),
                     stdnumValid ? "valid" : "invalid");
        }
    }
    QCOMPARE(disagreements, 0);
    // Each named difference was met by the generated values, not only described.
    QVERIFY(disputedEdrpou > 0);
    QVERIFY(letters > 0);
    QVERIFY(neverIssued > 0);
    QVERIFY(foreign > 0);
}

QTEST_GUILESS_MAIN(TestChecksStdnum)
#include "tst_checks_stdnum.moc"
