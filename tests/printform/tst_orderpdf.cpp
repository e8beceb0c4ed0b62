// The printed payment instruction in a PDF file, read back as a person's
// tools read it: every value of the order is on its page, whole, whatever its
// length, through the PDF writer and the printer alike.
#include <printform/OrderDocument.h>
#include <support/FullDisk.h>
#include <support/PdfText.h>

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

#include <stdexcept>

using printform::Copies;
using printform::PrintedOrder;

Q_DECLARE_METATYPE(PrintedOrder)

namespace {

PrintedOrder ordinaryOrder()
{
    PrintedOrder o;
    o.number = QStringLiteral("12");
    o.date = QStringLiteral("16.03.2026");
    o.payer = {QStringLiteral("Інклюзивно-ресурсний центр"), QStringLiteral("38102274"),
               QStringLiteral("UA213052990000026007233566001"), QStringLiteral("ДКСУ, м. Київ"),
               QStringLiteral("820172")};
    o.payee = {QStringLiteral("АТ «Укрпошта»"), QStringLiteral("14360570"), QStringLiteral("26003300004562"),
               QStringLiteral("АТ «Ощадбанк»"), QStringLiteral("300465")};
    o.sum = QStringLiteral("415.20");
    o.sumInWords = QStringLiteral("Чотириста п'ятнадцять гривень 20 копійок");
    o.purpose = QStringLiteral("Оплата за поштові послуги за лютий 2026 р.\nзгідно з рахунком № 44\nбез ПДВ");
    o.head = QStringLiteral("Савчук Олена Миколаївна");
    o.chiefAccountant = QStringLiteral("Гнатюк Тетяна Петрівна");
    return o;
}

// Every value the order carries, each one a text that must be on the page.
QStringList values(const PrintedOrder &o)
{
    QStringList all{o.number, o.date, o.sum, o.sumInWords, o.head, o.chiefAccountant};
    for (const printform::PrintedParty &p : {o.payer, o.payee})
        all << p.name << p.code << p.account << p.bank << p.bankCode;
    all << o.purpose.split(u'\n');
    all.removeAll(QString());
    return all;
}

// A purpose of exactly 195 characters (what the window lets one type), with
// the letters that only Ukrainian has.
QString longPurpose()
{
    const QString words = QStringLiteral("Ґрунтовний ремонт їдальні та євроремонт ізолятора, ґанок і подвір'я; ");
    QString purpose;
    while (purpose.size() < 195)
        purpose += words;
    purpose.truncate(195);
    return purpose;
}

enum class Device { PdfWriter, Printer };

void write(Device device, const QString &file, const QList<PrintedOrder> &orders, Copies copies)
{
    if (device == Device::PdfWriter) {
        printform::writePdf(file, orders, copies, QStringLiteral("Тест"));
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printform::printOrders(printer, orders, copies);
}

int occurrences(const QString &text, const QString &part)
{
    int count = 0;
    for (qsizetype at = text.indexOf(part); at >= 0; at = text.indexOf(part, at + part.size()))
        ++count;
    return count;
}

} // namespace

Q_DECLARE_METATYPE(Device)

class TestOrderPdf : public QObject {
    Q_OBJECT
private slots:
    void init();

    void everyValueOnThePage_data();
    void everyValueOnThePage();
    void accountsAsBanksPrintThem_data();
    void accountsAsBanksPrintThem();
    void oneOrderAPageInTheOrderGiven();
    void twoCopiesOnOnePage();
    void unwritableFileFailsWithItsName();
    void failedWriteLeavesTheFileAsItWas();
    void fullDiskIsSaidToBeFull();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestOrderPdf::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestOrderPdf::everyValueOnThePage_data()
{
    QTest::addColumn<Device>("device");
    QTest::addColumn<PrintedOrder>("order");

    PrintedOrder emptyInner = ordinaryOrder();
    emptyInner.payer.name.clear();
    emptyInner.payer.bank.clear();
    emptyInner.payee.code.clear();
    emptyInner.payee.account.clear();
    emptyInner.sumInWords.clear();
    emptyInner.head.clear();

    PrintedOrder purpose = ordinaryOrder();
    purpose.purpose = longPurpose();

    PrintedOrder longName = ordinaryOrder();
    longName.payee.name = QStringLiteral("Товариство з обмеженою відповідальністю «Житомирська обласна "
                                         "енергопостачальна компанія» — відокремлений підрозділ "
                                         "«Коростенський район електричних мереж» (м. Коростень)");
    longName.payer.bank = QStringLiteral("Головне управління Державної казначейської служби України "
                                         "у Житомирській області, м. Житомир");

    PrintedOrder largeSum = ordinaryOrder();
    largeSum.sum = QStringLiteral("987654321098.76");
    largeSum.sumInWords = QStringLiteral("Дев'ятсот вісімдесят сім мільярдів шістсот п'ятдесят чотири мільйони "
                                         "триста двадцять одна тисяча дев'яносто вісім гривень 76 копійок");

    const struct {
        const char *name;
        PrintedOrder order;
    } orders[] = {{"ordinary", ordinaryOrder()},
                  {"empty inner fields", emptyInner},
                  {"195-character purpose with ґ є і ї", purpose},
                  {"long payee name and bank", longName},
                  {"large sum", largeSum}};
    for (const auto &row : orders) {
        QTest::addRow("%s, PDF writer", row.name) << Device::PdfWriter << row.order;
        QTest::addRow("%s, printer", row.name) << Device::Printer << row.order;
    }
}

void TestOrderPdf::everyValueOnThePage()
{
    QFETCH(Device, device);
    QFETCH(PrintedOrder, order);
    const QString file = m_dir->filePath(QStringLiteral("order.pdf"));
    write(device, file, {order}, Copies::One);

    QString error;
    QCOMPARE(pdftest::pages(file, &error), 1);
    const QString text = pdftest::text(file, 0, &error);
    QVERIFY2(!text.isNull(), qPrintable(error));
    const QString page = pdftest::squeezed(text);
    QVERIFY2(page.contains(pdftest::squeezed(QStringLiteral("ПЛАТІЖНА ІНСТРУКЦІЯ № ") + order.number)),
             qPrintable(text));
    for (const QString &value : values(order))
        QVERIFY2(page.contains(pdftest::squeezed(value)),
                 qPrintable(value + QStringLiteral(" is not on the page:\n") + text));
    // Cyrillic reads back from any machine only with the glyphs in the file.
    QCOMPARE(pdftest::fontsNotEmbedded(file, &error), QStringList());
}

void TestOrderPdf::accountsAsBanksPrintThem_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("printed");
    QTest::newRow("an IBAN, in groups of four")
        << QStringLiteral("UA213052990000026007233566001") << QStringLiteral("UA21 3052 9900 0002 6007 2335 6600 1");
    QTest::newRow("an IBAN stored with blanks, lower case")
        << QStringLiteral("ua90 300465 0000026001234567890") << QStringLiteral("UA90 3004 6500 0002 6001 2345 6789 0");
    QTest::newRow("an account from before IBAN, as stored")
        << QStringLiteral("26003300004562") << QStringLiteral("26003300004562");
}

void TestOrderPdf::accountsAsBanksPrintThem()
{
    QFETCH(QString, stored);
    QFETCH(QString, printed);
    PrintedOrder order = ordinaryOrder();
    order.payee.account = stored;
    const QString file = m_dir->filePath(QStringLiteral("account.pdf"));
    printform::writePdf(file, {order}, Copies::One, QString());
    const QString text = pdftest::text(file);
    QVERIFY2(text.split(u'\n').contains(QStringLiteral("Рахунок отримувача (IBAN) ") + printed), qPrintable(text));
}

void TestOrderPdf::oneOrderAPageInTheOrderGiven()
{
    QList<PrintedOrder> orders;
    const struct {
        const char *number;
        const char *payee;
    } given[] = {{"3", "ТОВ «Три»"}, {"1", "ТОВ «Один»"}, {"10", "ТОВ «Десять»"}};
    for (const auto &g : given) {
        PrintedOrder o = ordinaryOrder();
        o.number = QString::fromUtf8(g.number);
        o.payee.name = QString::fromUtf8(g.payee);
        orders << o;
    }
    const QString file = m_dir->filePath(QStringLiteral("year.pdf"));
    printform::writePdf(file, orders, Copies::One, QStringLiteral("Рік"));
    QCOMPARE(pdftest::pages(file), int(orders.size()));
    for (int i = 0; i < orders.size(); ++i) {
        const QString page = pdftest::squeezed(pdftest::text(file, i + 1));
        for (int j = 0; j < orders.size(); ++j) {
            const bool here = page.contains(pdftest::squeezed(orders.at(j).payee.name));
            QVERIFY2(here == (i == j), qPrintable(QStringLiteral("page %1, order %2").arg(i + 1).arg(j)));
        }
    }
}

void TestOrderPdf::twoCopiesOnOnePage()
{
    const PrintedOrder order = ordinaryOrder();
    const QString file = m_dir->filePath(QStringLiteral("copies.pdf"));
    printform::writePdf(file, {order}, Copies::Two, QStringLiteral("Два"));
    QCOMPARE(pdftest::pages(file), 1);
    const QString page = pdftest::squeezed(pdftest::text(file));
    for (const QString &value : {order.payer.name, order.payee.name, order.sumInWords, order.head})
        QCOMPARE(occurrences(page, pdftest::squeezed(value)), 2);
}

void TestOrderPdf::unwritableFileFailsWithItsName()
{
    // A folder that cannot exist: its parent is a file (root may write anywhere else).
    QFile blocker(m_dir->filePath(QStringLiteral("not-a-folder")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString file = blocker.fileName() + QStringLiteral("/order.pdf");
    try {
        printform::writePdf(file, {ordinaryOrder()}, Copies::One, QString());
        QFAIL("writing into a file's path as a folder succeeded");
    } catch (const std::runtime_error &e) {
        const QString message = QString::fromUtf8(e.what());
        QVERIFY2(message.contains(QDir::toNativeSeparators(file)), qPrintable(message));
        QVERIFY2(message.startsWith(QStringLiteral("Не вдалося")), qPrintable(message));
    }
}

void TestOrderPdf::failedWriteLeavesTheFileAsItWas()
{
    const QString file = m_dir->filePath(QStringLiteral("kept.pdf"));
    {
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the earlier document");
    }
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, printform::writePdf(file, {}, Copies::One, QString()));
    QFile kept(file);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("the earlier document"));
    // Nor is a half-written temporary file left beside it.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("kept.pdf")});
}

// The disk fills up while the document is written: the message says so,
// naming the folder, where the system's short write said "Unknown error".
void TestOrderPdf::fullDiskIsSaidToBeFull()
{
    const QString file = m_dir->filePath(QStringLiteral("kept.pdf"));
    {
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the earlier document");
    }
    QString error;
    {
        FullDisk disk(10000);
        try {
            printform::writePdf(file, {ordinaryOrder(), ordinaryOrder()}, Copies::Two, QString());
        } catch (const std::runtime_error &e) {
            error = QString::fromUtf8(e.what());
        }
    }
    QCOMPARE(error, QStringLiteral("Не вдалося записати PDF «%1»: на диску в теці «%2» не вистачає місця")
                        .arg(file, m_dir->path()));
    QFile kept(file);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("the earlier document"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("kept.pdf")});
}

QTEST_MAIN(TestOrderPdf)
#include "tst_orderpdf.moc"
