// Records that no routine writes, planted straight into the store the way
// another writer of a shared database (or an old backup) could leave them: a
// ':' inside a key, a key stored out of its order. Every walk the client makes
// over them stops with an error naming its list, on each backend, instead of
// feeding the same reply back for ever.
#include "ServerFixture.h"

#include <record/KeyOrder.h>

#include <functional>

using namespace record::lines;

namespace {

// A walk that loops is cut off here, so that a regression fails instead of
// hanging the test run.
constexpr int kMostReplies = 1000;

using record::keyorder::sortKey;

// Runs one statement on a connection of its own, bypassing every routine.
void plant(ServerFixture &fixture, const char *sql, const std::vector<std::string> &values)
{
    auto connection = fixture.rawConnection();
    const std::string text = fixture.isPostgres() ? storage::PgDialect().sql(sql) : storage::SqliteDialect().sql(sql);
    auto statement = connection->prepare(text);
    for (std::size_t i = 0; i < values.size(); ++i)
        statement->bind(int(i) + 1, values[i]);
    statement->run();
}

// A code stored under the sort key of another: the server lists it after a
// code that comes later in key order.
void plantMisplacedCodes(ServerFixture &fixture, const char *kind)
{
    fixture.storage().storeCounterparty({QLatin1String(kind) == QLatin1String("PL") ? storage::CounterpartyKind::Payer
                                                                                    : storage::CounterpartyKind::Payee,
                                         QStringLiteral("C"), QStringLiteral("Вірний"), QString(), QString(),
                                         QString()});
    plant(fixture,
          "INSERT INTO counterparty (kind, code, code_key, name, bank, bank_code, account) VALUES (?, ?, ?, ?, '', '', "
          "'')",
          {kind, "B", sortKey(QStringLiteral("Z")), "Зсунутий"});
}

void plantMisplacedYear(ServerFixture &fixture)
{
    plant(fixture,
          "INSERT INTO payment_order (year, number, year_key, number_key, payer_part, payee_part, purpose_part,"
          " has_purpose) VALUES ('2024', '1', ?, ?, '', '', '::', 0)",
          {sortKey(QStringLiteral("Z")), sortKey(QStringLiteral("1"))});
}

// Through the storage, which stores what it is given: the routines and load
// refuse a ':' in these fields.
void plantAccountWithSeparator(ServerFixture &fixture)
{
    fixture.storage().storeCounterparty({storage::CounterpartyKind::Payer, QStringLiteral("7"),
                                         QStringLiteral("Платник"), QString(), QString(), QStringLiteral("12:34")});
}

// Its purpose is long: a message quotes only the beginning of a reply that holds it.
void plantNumberWithSeparator(ServerFixture &fixture)
{
    fixture.storage().storeOrder({QStringLiteral("2024"), QStringLiteral("5:1"), QStringLiteral("Платник:::::1.00"),
                                  QString(), QString(100, u'М') + QStringLiteral("::")});
}

QString what(const std::exception &error) { return QString::fromUtf8(error.what()); }

} // namespace

class TestDamagedRecords : public QObject {
    Q_OBJECT

private slots:
    void initTestCase_data() { ServerFixture::backendRows(); }
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { SERVER_FIXTURE_INIT(m_fixture); }
    void cleanup() { m_fixture.reset(); }

    void walkStopsWithAnErrorNamingItsList_data();
    void walkStopsWithAnErrorNamingItsList();

private:
    std::unique_ptr<ServerFixture> m_fixture;
};

void TestDamagedRecords::walkStopsWithAnErrorNamingItsList_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QChar>("variant");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("list");
    QTest::newRow("payer codes, a") << u"codes PL"_qs << QChar(u'a') << PLRSP << QString() << u"коди платників"_qs;
    QTest::newRow("payer codes, d") << u"codes PL"_qs << QChar(u'd') << PLRSP << QString() << u"коди платників"_qs;
    QTest::newRow("payee codes, a") << u"codes OD"_qs << QChar(u'a') << ODRSP << QString() << u"коди одержувачів"_qs;
    QTest::newRow("years, a") << u"year"_qs << QChar(u'a') << DOWR << QString() << u"роки доручень"_qs;
    QTest::newRow("a payer's accounts, b")
        << u"account"_qs << QChar(u'b') << PLWSPK << u"7:"_qs << u"рахунки платника з кодом 7"_qs;
    QTest::newRow("order numbers, b") << u"number"_qs << QChar(u'b') << DOWN << u"2024:"_qs
                                      << u"номери доручень за 2024 рік"_qs;
    QTest::newRow("sums, b") << u"number"_qs << QChar(u'b') << PRNSUM << u"2024:"_qs << u"суми доручень за 2024 рік"_qs;
    QTest::newRow("journal, b") << u"number"_qs << QChar(u'b') << DOWJ << u"2024:"_qs << u"доручення за 2024 рік"_qs;
    QTest::newRow("history, c") << u"number"_qs << QChar(u'c') << DOWSZPR << u"2024:"_qs
                                << u"історія призначень платежу за 2024 рік"_qs;
}

void TestDamagedRecords::walkStopsWithAnErrorNamingItsList()
{
    QFETCH(QString, damage);
    QFETCH(QChar, variant);
    QFETCH(QString, line);
    QFETCH(QString, start);
    QFETCH(QString, list);
    if (damage == QLatin1String("codes PL"))
        plantMisplacedCodes(*m_fixture, "PL");
    else if (damage == QLatin1String("codes OD"))
        plantMisplacedCodes(*m_fixture, "OD");
    else if (damage == QLatin1String("year"))
        plantMisplacedYear(*m_fixture);
    else if (damage == QLatin1String("account"))
        plantAccountWithSeparator(*m_fixture);
    else
        plantNumberWithSeparator(*m_fixture);

    // Every call a query of its own, as when a walk goes on after its batch
    // has lapsed: a batch read ahead carries a walk past a misplaced key by
    // the row's own sort key, but a fresh query starts from the reply, and
    // meets the same record again.
    m_fixture->storage().setReadAhead(false);

    QStringList replies;
    const dblink::WalkAction use = [&](const QString &reply) {
        replies << reply;
        if (replies.size() > kMostReplies)
            throw std::runtime_error("the walk went on past the test's bound");
    };
    QString error;
    try {
        switch (variant.unicode()) {
        case u'a': dblink::KeyWalkA(line, use); break;
        case u'b': dblink::KeyWalkB(line, start, use); break;
        case u'c': dblink::KeyWalkC(line, start, use); break;
        default: dblink::KeyWalkD(line, use); break;
        }
    } catch (const std::exception &e) {
        error = what(e);
    }
    QVERIFY2(error.startsWith(u"Список «"_qs + list + u"» не прочитано до кінця"_qs), qPrintable(error));
    // The reply is quoted up to its first 80 characters, "…" where it was cut.
    const qsizetype from = error.indexOf(u"відповів «"_qs) + 10;
    const QString quoted = error.mid(from, error.indexOf(u"», і список"_qs) - from);
    QVERIFY2(from >= 10 && !quoted.isEmpty(), qPrintable(error));
    QVERIFY2(quoted.size() <= dblink::QuotedReplyLength
                 || (quoted.size() == dblink::QuotedReplyLength + 1 && quoted.endsWith(u'…')),
             qPrintable(error));
    // It stopped at the first reply that did not move on.
    QVERIFY2(replies.size() <= 2, qPrintable(replies.join(u'\n')));
    QVERIFY2(QSet<QString>(replies.begin(), replies.end()).size() == replies.size(), qPrintable(replies.join(u'\n')));
}

QTEST_GUILESS_MAIN(TestDamagedRecords)
#include "tst_damagedrecords.moc"
