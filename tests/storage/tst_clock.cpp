// The time an order's event is recorded with: the local time with its offset,
// to the second, written exactly as QDateTime writes it in ISO 8601, whatever
// the machine's zone.
#include <storage/Clock.h>

#include <QDateTime>
#include <QTest>

#include <ctime>

namespace {

// What QDateTime writes for a moment in the process's zone.
QString qtText(qint64 seconds)
{
    const QDateTime local = QDateTime::fromSecsSinceEpoch(seconds);
    return local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODate);
}

// Sets the process's zone for the scope, and puts the one before back.
class Zone {
public:
    explicit Zone(const QByteArray &zone)
        : m_had(qEnvironmentVariableIsSet("TZ"))
        , m_before(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~Zone()
    {
        if (m_had)
            qputenv("TZ", m_before);
        else
            qunsetenv("TZ");
        tzset();
    }
    Zone(const Zone &) = delete;
    Zone &operator=(const Zone &) = delete;

private:
    bool m_had;
    QByteArray m_before;
};

} // namespace

class TestClock : public QObject {
    Q_OBJECT
private slots:
    void eventTimeIsWrittenAsQDateTimeWritesIt_data();
    void eventTimeIsWrittenAsQDateTimeWritesIt();
    void eventTimeIsNowOrTheOneSet();
};

void TestClock::eventTimeIsWrittenAsQDateTimeWritesIt_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("text");
    // Winter and summer, a leap day and a year's last second, in zones with
    // whole, half and three-quarter hour offsets on both sides of UTC, UTC
    // itself ("Z"), and moments before 1970.
    const struct {
        const char *zone;
        qint64 seconds;
        const char *text;
    } cases[] = {
        {"Europe/Kyiv", 1797495330, "2026-12-17T10:15:30+02:00"},
        {"Europe/Kyiv", 1784272500, "2026-07-17T10:15:00+03:00"},
        {"Europe/Kyiv", 1709243999, "2024-02-29T23:59:59+02:00"},
        {"UTC", 1798761599, "2026-12-31T23:59:59Z"},
        {"America/St_Johns", 1798761599, "2026-12-31T20:29:59-03:30"},
        {"Asia/Kathmandu", 1798761599, "2027-01-01T05:44:59+05:45"},
        {"Pacific/Kiritimati", 0, "1969-12-31T13:20:00-10:40"},
        {"Europe/Kyiv", -31536000, "1969-01-01T03:00:00+03:00"},
    };
    for (const auto &c : cases)
        QTest::addRow("%s %lld", c.zone, c.seconds) << QByteArray(c.zone) << c.seconds << QString::fromLatin1(c.text);
}

void TestClock::eventTimeIsWrittenAsQDateTimeWritesIt()
{
    QFETCH(QByteArray, zone);
    QFETCH(qint64, seconds);
    QFETCH(QString, text);
    const Zone in(zone);
    QCOMPARE(qtText(seconds), text);
    QCOMPARE(storage::Clock::localTimeText(seconds), text);
}

void TestClock::eventTimeIsNowOrTheOneSet()
{
    storage::Clock clock;
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    const QString now = clock.nowText();
    const qint64 after = QDateTime::currentSecsSinceEpoch();
    const QDateTime read = QDateTime::fromString(now, Qt::ISODate);
    QVERIFY2(read.toSecsSinceEpoch() >= before && read.toSecsSinceEpoch() <= after, qPrintable(now));
    QCOMPARE(now, qtText(read.toSecsSinceEpoch()));

    clock.setNow([] { return QDateTime(QDate(2026, 3, 17), QTime(9, 30), Qt::OffsetFromUTC, 7200); });
    QCOMPARE(clock.nowText(), QStringLiteral("2026-03-17T09:30:00+02:00"));
}

QTEST_GUILESS_MAIN(TestClock)
#include "tst_clock.moc"
