/*
 * Pins down how two readers split separated text in different ways: TakeField counts only the
 * non-empty runs between separators, while field counts every position, empty ones included. Both
 * number their fields from 1 and give an empty string for a number with no field behind it. Each
 * table function supplies the rows for the test of the same name, which runs once per row.
 */
#include <dblink/Fields.h>
#include <record/Fields.h>

#include <QTest>

using dblink::TakeField;
using record::field;

class TestFields : public QObject {
    Q_OBJECT
private slots:
    void takeField_data();
    void takeField();
    void recordField_data();
    void recordField();
};

void TestFields::takeField_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("separators");
    QTest::addColumn<QString>("expected");

    const QString colon = QStringLiteral(":");
    QTest::newRow("second of three") << 2 << u"A:B:C"_qs << colon << u"B"_qs;
    QTest::newRow("leading run skipped") << 1 << u"::A"_qs << colon << u"A"_qs;
    // The two colons act as one break, so C is field 2 here; record::field would find it at 3.
    QTest::newRow("inner empty field not counted") << 2 << u"A::C"_qs << colon << u"C"_qs;
    QTest::newRow("past the last field") << 3 << u"A:B"_qs << colon << QString();
    QTest::newRow("field zero") << 0 << u"A"_qs << colon << QString();
    QTest::newRow("negative field") << -1 << u"A"_qs << colon << QString();
    QTest::newRow("empty text") << 1 << QString() << colon << QString();
    QTest::newRow("only separators") << 1 << u":::"_qs << colon << QString();
    QTest::newRow("last field to the end") << 3 << u"A:B:CDE"_qs << colon << u"CDE"_qs;
    QTest::newRow("trailing separator") << 2 << u"2026:"_qs << colon << QString();
    QTest::newRow("blank is a field of its own") << 1 << u" %X"_qs << u"%"_qs << u" "_qs;
    // The blank before the first % is field 1, which makes Платник 2, Код платника 3, Назва банку
    // 4, Код 5 and Дебет 6.
    QTest::newRow("viewer titles") << 6 << u" %Платник%Код платника%Назва банку%Код%Дебет"_qs << u"%"_qs << u"Дебет"_qs;
    QTest::newRow("first word after blanks") << 1 << u"   12 Оплата"_qs << u" "_qs << u"12"_qs;
    // Each character of the separators splits on its own: ";" ends a and "," ends b.
    QTest::newRow("several separator characters") << 3 << u"a;b,c"_qs << u";,"_qs << u"c"_qs;
    QTest::newRow("trailing blank kept") << 1 << u"1 :x"_qs << colon << u"1 "_qs;
}

void TestFields::takeField()
{
    QFETCH(int, n);
    QFETCH(QString, text);
    QFETCH(QString, separators);
    QFETCH(QString, expected);
    // QString comparison treats null and empty as equal, so the rows expecting QString() do not
    // tell the two apart.
    QCOMPARE(TakeField(n, text, separators), expected);
}

void TestFields::recordField_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QStringList>("fields"); // fields 0..6 as read

    QTest::newRow("empty inner field keeps its place")
        << u"K1::Банк:123:2600"_qs
        << QStringList{QString(), u"K1"_qs, QString(), u"Банк"_qs, u"123"_qs, u"2600"_qs, QString()};
    QTest::newRow("leading empty field") << u":name"_qs << QStringList{QString(), QString(), u"name"_qs, QString(),
                                                                       QString(), QString(), QString()};
    QTest::newRow("all empty") << u"::::"_qs << QStringList{QString(), QString(), QString(), QString(),
                                                            QString(), QString(), QString()};
    QTest::newRow("empty text") << QString() << QStringList{QString(), QString(), QString(), QString(),
                                                            QString(), QString(), QString()};
    QTest::newRow("no separator") << u"one"_qs << QStringList{QString(), u"one"_qs, QString(), QString(),
                                                              QString(), QString(), QString()};
}

void TestFields::recordField()
{
    QFETCH(QString, record);
    QFETCH(QStringList, fields);
    // The list index is the field number, so entry 0 and the entries past the last field check
    // both ends of the range.
    for (int n = 0; n < fields.size(); ++n)
        QCOMPARE(field(n, record), fields.at(n));
}

QTEST_APPLESS_MAIN(TestFields)
#include "tst_fields.moc"
