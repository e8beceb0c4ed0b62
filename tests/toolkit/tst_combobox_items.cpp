// A combo box's list filled in one insertion: the same box as item by item,
// its text, selection and events untouched, and what a walk gave before it
// failed kept.
#include <toolkit/TComboBox.h>

#include <QAbstractItemView>
#include <QLineEdit>
#include <QTest>

#include <stdexcept>

using toolkit::TComboBox;

class TestComboBoxItems : public QObject {
    Q_OBJECT

private slots:
    void oneInsertionIsItemByItem_data();
    void oneInsertionIsItemByItem();
    void itemsBeforeAFailedWalkStay();
};

void TestComboBoxItems::oneInsertionIsItemByItem_data()
{
    QTest::addColumn<QStringList>("before"); // items already in the list
    QTest::addColumn<QString>("text");       // the box's text, set by the code
    QTest::addColumn<int>("selected");       // the item selected before, -1: none
    QTest::addColumn<QStringList>("added");
    const QStringList codes{QStringLiteral("1000"), QStringLiteral("1200"), QStringLiteral("Ґанок")};
    QTest::newRow("empty list, empty text") << QStringList() << QString() << -1 << codes;
    QTest::newRow("empty list, a text of no item") << QStringList() << QStringLiteral("12") << -1 << codes;
    QTest::newRow("empty list, the text of an item") << QStringList() << QStringLiteral("1200") << -1 << codes;
    QTest::newRow("after an item selected") << QStringList{QStringLiteral("7")} << QStringLiteral("7") << 0 << codes;
    QTest::newRow("nothing added") << QStringList{QStringLiteral("7")} << QStringLiteral("x") << -1 << QStringList();
}

void TestComboBoxItems::oneInsertionIsItemByItem()
{
    QFETCH(QStringList, before);
    QFETCH(QString, text);
    QFETCH(int, selected);
    QFETCH(QStringList, added);
    TComboBox byItem;
    TComboBox atOnce;
    QStringList events;
    for (TComboBox *box : {&byItem, &atOnce}) {
        for (const QString &item : before)
            box->addItemSilently(item);
        if (selected >= 0)
            box->setItemIndexSilently(selected);
        box->setText(text);
        box->lineEdit()->setCursorPosition(1);
        connect(box, &TComboBox::click, box, [&events]() { events << QStringLiteral("click"); });
        connect(box, &TComboBox::change, box, [&events]() { events << QStringLiteral("change"); });
    }
    for (const QString &item : added)
        byItem.addItemSilently(item);
    atOnce.addItemsFrom([&added](const auto &add) {
        for (const QString &item : added)
            add(item);
    });

    QCOMPARE(atOnce.items(), before + added);
    QCOMPARE(atOnce.items(), byItem.items());
    QCOMPARE(atOnce.count(), byItem.count());
    for (int i = 0; i < atOnce.count(); ++i)
        QCOMPARE(atOnce.itemText(i), byItem.itemText(i));
    QCOMPARE(atOnce.text(), text);
    QCOMPARE(atOnce.lineEdit()->cursorPosition(), byItem.lineEdit()->cursorPosition());
    QCOMPARE(atOnce.itemIndex(), byItem.itemIndex());
    QCOMPARE(atOnce.currentIndex(), byItem.currentIndex());
    QCOMPARE(atOnce.findExact(QStringLiteral("ґанок")), byItem.findExact(QStringLiteral("ґанок")));
    QCOMPARE(events, QStringList());
    // The open list shows the same rows.
    QCOMPARE(atOnce.view()->model()->rowCount(), byItem.view()->model()->rowCount());
}

// A walk that fails part-way: the items it gave are in the list, as they
// would be had each gone in at once, and the failure reaches the caller.
void TestComboBoxItems::itemsBeforeAFailedWalkStay()
{
    TComboBox box;
    box.setText(QStringLiteral("typed"));
    try {
        box.addItemsFrom([](const auto &add) {
            add(QStringLiteral("1"));
            add(QStringLiteral("2"));
            throw std::runtime_error("the server went away");
        });
        QFAIL("the failure did not reach the caller");
    } catch (const std::runtime_error &error) {
        QCOMPARE(QByteArray(error.what()), QByteArray("the server went away"));
    }
    QCOMPARE(box.items(), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    QCOMPARE(box.text(), QStringLiteral("typed"));
    QCOMPARE(box.itemIndex(), -1);
}

QTEST_MAIN(TestComboBoxItems)
#include "tst_combobox_items.moc"
