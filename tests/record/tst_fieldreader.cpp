// The one reader of record fields: fields in place as views, several fields
// taken as one part, the first few read into texts, and fields ended by other
// separators.
#include <record/Fields.h>

#include <QtTest>

#include <optional>

using record::FieldReader;

// Stepping with next(), taking several fields with next(count) and the free functions are held to
// one rule: n separators make n + 1 fields.
class TestFieldReader : public QObject {
    Q_OBJECT

private slots:
    void everyFieldInPlace_data();
    void everyFieldInPlace();
    void severalFieldsAsOnePart_data();
    void severalFieldsAsOnePart();
    void firstFieldsNullPastTheEnd();
    void otherSeparators();
};

void TestFieldReader::everyFieldInPlace_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QStringList>("fields");

    // An empty record still has a field, so a new reader on it is not at its end.
    QTest::newRow("empty text: one empty field") << QString() << QStringList{QString()};
    QTest::newRow("one field") << QStringLiteral("a") << QStringList{QStringLiteral("a")};
    QTest::newRow("inner empty field") << QStringLiteral("a::c")
                                       << QStringList{QStringLiteral("a"), QString(), QStringLiteral("c")};
    QTest::newRow("separators only") << QStringLiteral("::") << QStringList{QString(), QString(), QString()};
    // A separator at the very end opens one more field. The reader therefore cannot report the end
    // merely because no characters are left.
    QTest::newRow("trailing empty field") << QStringLiteral("2026:") << QStringList{QStringLiteral("2026"), QString()};
}

// The same split is checked as a list, as a count and step by step.
void TestFieldReader::everyFieldInPlace()
{
    QFETCH(QString, record);
    QFETCH(QStringList, fields);
    QCOMPARE(record::fields(record), fields);
    QCOMPARE(record::fieldCount(record), fields.size());
    FieldReader reader(record);
    for (const QString &expected : fields) {
        QVERIFY(!reader.atEnd());
        QCOMPARE(reader.next().toString(), expected);
    }
    QVERIFY(reader.atEnd());
    // Reading past the end gives a null view. The comparisons above treat null and empty strings
    // as equal, so isNull is what tells the two apart here.
    QVERIFY(reader.next().isNull());
}

void TestFieldReader::severalFieldsAsOnePart_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<int>("skipped");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("part"); // "-": there are fewer fields
    QTest::addColumn<bool>("atEnd");

    // The part is one stretch of the record, with the separators between its fields kept.
    QTest::newRow("middle") << QStringLiteral("a:b:c:d") << 1 << 2 << QStringLiteral("b:c") << false;
    QTest::newRow("to the end") << QStringLiteral("a:b:c:d") << 1 << 3 << QStringLiteral("b:c:d") << true;
    QTest::newRow("one empty field") << QStringLiteral("a::c") << 1 << 1 << QString() << false;
    // After "a" there are three empty fields, and the two separators between them are the part
    // "::".
    QTest::newRow("empty fields kept inside") << QStringLiteral("a:::") << 1 << 3 << QStringLiteral("::") << true;
    QTest::newRow("the last, empty") << QStringLiteral("a:") << 1 << 1 << QString() << true;
    // Two fields are left and three are wanted: the shorter "b:c" is not handed out, yet the
    // reader ends up at the end.
    QTest::newRow("one field short") << QStringLiteral("a:b:c") << 1 << 3 << QStringLiteral("-") << true;
    QTest::newRow("after the end") << QStringLiteral("a") << 1 << 1 << QStringLiteral("-") << true;
}

void TestFieldReader::severalFieldsAsOnePart()
{
    QFETCH(QString, record);
    QFETCH(int, skipped);
    QFETCH(int, count);
    QFETCH(QString, part);
    QFETCH(bool, atEnd);
    FieldReader reader(record);
    for (int i = 0; i < skipped; ++i)
        reader.next();
    // The optional separates too few fields from a part that exists but is empty.
    const std::optional<QStringView> taken = reader.next(count);
    if (part == QLatin1String("-"))
        QVERIFY(!taken);
    else
        QCOMPARE(taken.value().toString(), part);
    QCOMPARE(reader.atEnd(), atEnd);
}

void TestFieldReader::firstFieldsNullPastTheEnd()
{
    // The record has five fields; the fifth is simply left out.
    const auto fields = record::firstFields<4>(QStringLiteral("a::c:d:e"));
    QCOMPARE(fields[0], QStringLiteral("a"));
    // An empty field that is present must not be null, because null is kept for a field that is
    // absent, as in the short record below.
    QVERIFY(!fields[1].isNull() && fields[1].isEmpty());
    QCOMPARE(fields[3], QStringLiteral("d"));
    const auto short_ = record::firstFields<3>(QStringLiteral("a"));
    QVERIFY(short_[1].isNull() && short_[2].isNull());
    // Numbers 0 and 2 both fall outside this one-field record: fields are counted from one here,
    // unlike the array indexes above.
    QVERIFY(record::fieldView(0, QStringLiteral("a")).isNull());
    QVERIFY(record::fieldView(2, QStringLiteral("a")).isNull());
    // A null string is joined as an empty field, so the places of the others are kept.
    QCOMPARE(record::join({QStringLiteral("a"), QString(), QStringLiteral("c")}), QStringLiteral("a::c"));
}

void TestFieldReader::otherSeparators()
{
    // The second argument is a set of separators, either of which ends a field. The two commas in
    // a row enclose an empty one.
    FieldReader reader(u"a;b,,c", u";,");
    QStringList read;
    while (!reader.atEnd())
        read << reader.next().toString();
    QCOMPARE(read, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QString(), QStringLiteral("c")}));
}

QTEST_APPLESS_MAIN(TestFieldReader)
#include "tst_fieldreader.moc"
