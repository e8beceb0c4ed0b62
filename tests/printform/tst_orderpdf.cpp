// The printed payment instruction in a PDF file, read back as a person's
// tools read it: every value of the order is on its page, through the PDF
// writer and the printer alike; whole when it fits its box at the form's least
// size, else cut with "…" and reported, and in its box at any length.
#include <printform/OrderDocument.h>
#include <record/Amount.h>
#include <support/FullDisk.h>
#include <support/PdfText.h>

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextBoundaryFinder>
#include <QtTest>

#include <stdexcept>

using printform::Copies;
using printform::CutFields;
using printform::Field;
using printform::OrderLayout;
using printform::PrintedOrder;
using printform::SetText;

Q_DECLARE_METATYPE(PrintedOrder)
Q_DECLARE_METATYPE(Field)

namespace {

PrintedOrder ordinaryOrder()
{
    PrintedOrder o;
    o.number = QStringLiteral("12");
    o.date = QStringLiteral("16.03.2026");
    o.payer = {QStringLiteral("Інклюзивно-ресурсний центр"), QStringLiteral("38102274"),
               QStringLiteral("ДКСУ, м. Київ"), QStringLiteral("820172"),
               QStringLiteral("UA213052990000026007233566001")};
    o.payee = {QStringLiteral("АТ «Укрпошта»"), QStringLiteral("14360570"), QStringLiteral("АТ «Ощадбанк»"),
               QStringLiteral("300465"), QStringLiteral("26003300004562")};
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
    // A sum is printed as people read it ("415,20"), a text that is none as typed.
    const auto amount = record::Amount::parse(o.sum);
    QStringList all{o.number, o.date, amount ? amount->display() : o.sum, o.sumInWords, o.head, o.chiefAccountant};
    for (const record::Party &p : {o.payer, o.payee})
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

CutFields write(Device device, const QString &file, const QList<PrintedOrder> &orders, Copies copies)
{
    if (device == Device::PdfWriter)
        return printform::writePdf(file, orders, copies, QStringLiteral("Тест"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    return printform::printOrders(printer, orders, copies);
}

// A payment to the budget: ЄСВ to the tax office's revenue account at the Treasury.
PrintedOrder budgetOrder()
{
    PrintedOrder o = ordinaryOrder();
    o.payee = {QStringLiteral("ГУК у м. Києві/м. Київ/71010000"), QStringLiteral("37993783"),
               QStringLiteral("Казначейство України (ЕАП)"), QStringLiteral("899998"),
               QStringLiteral("UA718999980000031119000000101")};
    o.purpose = QStringLiteral("101 ЄСВ за грудень 2025 р.");
    return o;
}

// The fields whose values an order holds as they are; the budget payment's
// parts are read from its purpose.
QList<Field> valueFields()
{
    QList<Field> fields = printform::allFields();
    fields.removeAll(Field::PaymentType);
    fields.removeAll(Field::PaymentInformation);
    return fields;
}

// The order with one field's value replaced (a field of valueFields()).
PrintedOrder withField(PrintedOrder o, Field field, const QString &value)
{
    QString *const fields[] = {
        &o.number,         &o.date,       &o.payer.name, &o.payer.code, &o.payer.account,  &o.payer.bank,
        &o.payer.bankCode, &o.sum,        &o.payee.name, &o.payee.code, &o.payee.account,  &o.payee.bank,
        &o.payee.bankCode, &o.sumInWords, &o.purpose,    &o.head,       &o.chiefAccountant};
    static_assert(std::size(fields) == std::size_t(Field::ChiefAccountant) + 1);
    *fields[int(field)] = value;
    return o;
}

// A long value of `size` characters, of a letter that nothing else on the form
// holds: words of four letters, or one unbroken word.
const QChar Marker(u'Щ');
const QChar Ellipsis(0x2026);

QString longValue(qsizetype size, bool words)
{
    QString value;
    value.reserve(size);
    for (qsizetype i = 0; i < size; ++i)
        value += words && i % 5 == 4 ? u' ' : Marker;
    return value;
}

bool isMarkerWord(const QString &word)
{
    for (const QChar c : word) {
        if (c != Marker && c != Ellipsis)
            return false;
    }
    return true;
}

const SetText &textOf(const OrderLayout &layout, Field field)
{
    for (const SetText &text : layout.texts()) {
        if (text.field == field)
            return text;
    }
    qFatal("the form has no text for the field");
}

// The longest value of longValue's making that the field holds whole: one
// character more and it is cut.
qsizetype edgeOf(Field field, bool words)
{
    const auto fits = [&](qsizetype size) {
        return OrderLayout(withField(ordinaryOrder(), field, longValue(size, words))).cutFields().isEmpty();
    };
    qsizetype lo = 1;
    qsizetype hi = 4000;
    if (!fits(lo) || fits(hi))
        return -1;
    while (hi - lo > 1) {
        const qsizetype mid = (lo + hi) / 2;
        (fits(mid) ? lo : hi) = mid;
    }
    return lo;
}

// Every word of the page lies inside the box of one of the form's texts, in one
// of its places on the page (millimetres from the page's corner); `field`'s
// words (longValue's) inside that field's own box. Returns what is wrong, or
// an empty list.
QStringList wordsOutOfTheirBoxes(const QString &file, int page, const OrderLayout &layout, const QList<QPointF> &places,
                                 std::optional<Field> field)
{
    // The file keeps a glyph's width to a thousandth of its size, so a word
    // that ends at its box's edge may end a little further in pdftotext's
    // eyes: half a thousandth of 12.5 points is 0.0022 mm.
    constexpr double Slack = 0.005;
    const auto inside = [](const QRectF &word, const QRectF &box) {
        return box.adjusted(-Slack, -Slack, Slack, Slack).contains(word);
    };
    QStringList wrong;
    QString error;
    const QList<pdftest::Word> words = pdftest::words(file, page, &error);
    if (words.isEmpty())
        return {QStringLiteral("no words read: ") + error};
    for (const pdftest::Word &word : words) {
        bool placed = false;
        for (const QPointF &place : places) {
            for (const SetText &text : layout.texts()) {
                const bool own = !field || !isMarkerWord(word.text) || text.field == field;
                placed = placed || (own && inside(word.box, text.box.translated(place)));
            }
        }
        if (!placed)
            wrong << QStringLiteral("«%1» at %2,%3 %4x%5 mm is out of its box")
                         .arg(word.text.left(40))
                         .arg(word.box.x())
                         .arg(word.box.y())
                         .arg(word.box.width())
                         .arg(word.box.height());
    }
    return wrong;
}

// The words of each field that are not on the page inside that field's own
// box at any of the places: a value moved out of its box into another's, or
// off the form, is named.
QStringList fieldWordsOutOfTheirBoxes(const QString &file, int page, const OrderLayout &layout,
                                      const QList<QPointF> &places)
{
    constexpr double Slack = 0.005; // as wordsOutOfTheirBoxes
    // Sums are grouped with no-break spaces, which pdftotext may or may not
    // take for the end of a word: both sides are cut at every kind of blank.
    static const QRegularExpression blanks(QStringLiteral("[\\s\\x{00A0}\\x{202F}]+"));
    QString error;
    const QList<pdftest::Word> words = pdftest::words(file, page, &error);
    if (words.isEmpty())
        return {QStringLiteral("no words read: ") + error};
    QStringList wrong;
    for (const SetText &text : layout.texts()) {
        if (!text.field)
            continue;
        for (const QString &token : text.drawn.split(blanks, Qt::SkipEmptyParts)) {
            bool inOwnBox = false;
            for (const pdftest::Word &word : words) {
                if (!word.text.split(blanks, Qt::SkipEmptyParts).contains(token))
                    continue;
                for (const QPointF &place : places)
                    inOwnBox = inOwnBox
                               || text.box.translated(place).adjusted(-Slack, -Slack, Slack, Slack).contains(word.box);
            }
            if (!inOwnBox)
                wrong
                    << QStringLiteral("«%1» of %2 is not inside its box").arg(token, printform::fieldName(*text.field));
        }
    }
    return wrong;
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
    void sumsAsPeopleReadThem_data();
    void sumsAsPeopleReadThem();
    void accountsAsBanksPrintThem_data();
    void accountsAsBanksPrintThem();
    void oneOrderAPageInTheOrderGiven();
    void twoCopiesOnOnePage();
    void longFieldStaysInItsBox_data();
    void longFieldStaysInItsBox();
    void everyFieldLongAtOnce();
    void cutBetweenCharacters_data();
    void cutBetweenCharacters();
    void boxesApartInsideTheForm_data();
    void boxesApartInsideTheForm();
    void budgetPaymentShowsItsParts_data();
    void budgetPaymentShowsItsParts();
    void budgetPartsStayInTheirBoxes();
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
    QCOMPARE(write(device, file, {order}, Copies::One), CutFields{{}});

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
    // On the page is not enough: each word stands inside its own field's box.
    const QStringList wrong = fieldWordsOutOfTheirBoxes(
        file, 1, OrderLayout(order),
        printform::formPlaces(printform::pdfPageLayout(), printform::PdfResolution, Copies::One));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    // Cyrillic reads back from any machine only with the glyphs in the file.
    QCOMPARE(pdftest::fontsNotEmbedded(file, &error), QStringList());
}

void TestOrderPdf::sumsAsPeopleReadThem_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("printed"); // a blank stands for the no-break space
    QTest::newRow("0") << QStringLiteral("0") << QStringLiteral("0,00");
    QTest::newRow("0.5") << QStringLiteral("0.5") << QStringLiteral("0,50");
    QTest::newRow("2000") << QStringLiteral("2000") << QStringLiteral("2 000,00");
    QTest::newRow("1 000,5") << QStringLiteral("1 000,5") << QStringLiteral("1 000,50");
    QTest::newRow("12345.67") << QStringLiteral("12345.67") << QStringLiteral("12 345,67");
    QTest::newRow("999999999.99") << QStringLiteral("999999999.99") << QStringLiteral("999 999 999,99");
    QTest::newRow("not an amount: as typed") << QStringLiteral("12,34,5") << QStringLiteral("12,34,5");
}

void TestOrderPdf::sumsAsPeopleReadThem()
{
    QFETCH(QString, typed);
    QFETCH(QString, printed);
    PrintedOrder order = ordinaryOrder();
    order.sum = typed;
    const QString file = m_dir->filePath(QStringLiteral("sum.pdf"));
    write(Device::PdfWriter, file, {order}, Copies::One);
    QString error;
    const QString text = pdftest::text(file, 0, &error);
    QVERIFY2(!text.isNull(), qPrintable(error));
    const QString expected = QString(printed).replace(u' ', QChar(0x00A0));
    // The no-break space reads back as itself or as a blank, never as nothing.
    QVERIFY2(text.contains(expected) || text.contains(printed), qPrintable(text));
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

// One field far too long, or just long enough: it keeps to its box on the
// page, nothing of it stands in another's, and it is reported cut exactly when
// it does not fit whole at the least size.
void TestOrderPdf::longFieldStaysInItsBox_data()
{
    QTest::addColumn<Device>("device");
    QTest::addColumn<Field>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("cut");
    for (const Field field : valueFields()) {
        const QByteArray name = printform::fieldName(field).toUtf8();
        for (const bool words : {true, false}) {
            const char *kind = words ? "words" : "one word";
            const qsizetype edge = edgeOf(field, words);
            QVERIFY2(edge > 0, name.constData());
            QTest::addRow("%s, %s at the edge", name.constData(), kind)
                << Device::PdfWriter << field << longValue(edge, words) << false;
            QTest::addRow("%s, %s one over the edge", name.constData(), kind)
                << Device::PdfWriter << field << longValue(edge + 1, words) << true;
            QTest::addRow("%s, 10000 characters in %s, printer", name.constData(), kind)
                << Device::Printer << field << longValue(10000, words) << true;
        }
    }
}

void TestOrderPdf::longFieldStaysInItsBox()
{
    QFETCH(Device, device);
    QFETCH(Field, field);
    QFETCH(QString, value);
    QFETCH(bool, cut);
    const PrintedOrder order = withField(ordinaryOrder(), field, value);
    const QString file = m_dir->filePath(QStringLiteral("long.pdf"));
    const CutFields reported = write(device, file, {order}, Copies::One);
    QCOMPARE(reported, CutFields{cut ? QList<Field>{field} : QList<Field>{}});

    const OrderLayout layout(order);
    const QStringList wrong = wordsOutOfTheirBoxes(
        file, 1, layout, printform::formPlaces(printform::pdfPageLayout(), printform::PdfResolution, Copies::One),
        field);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    const SetText &set = textOf(layout, field);
    QCOMPARE(set.cut, cut);
    QVERIFY2(set.box.contains(set.extent), qPrintable(set.drawn.left(40)));
    const QString page = pdftest::squeezed(pdftest::text(file));
    if (cut) {
        QCOMPARE(set.points, printform::LeastPt);
        QVERIFY(set.drawn.endsWith(Ellipsis));
        const QString whole = field == Field::Number ? QStringLiteral("ПЛАТІЖНА ІНСТРУКЦІЯ № ") + value : value;
        QVERIFY(whole.startsWith(set.drawn.chopped(1)));
        QVERIFY(page.contains(pdftest::squeezed(set.drawn.section(u' ', -1))));
    } else {
        QVERIFY(!set.drawn.contains(Ellipsis));
        QVERIFY2(page.contains(pdftest::squeezed(value)), qPrintable(page));
    }
    // Every other value is on the page whole.
    for (const QString &other : values(order)) {
        if (!other.contains(Marker))
            QVERIFY2(page.contains(pdftest::squeezed(other)), qPrintable(other));
    }
}

// Every field at once, two copies a page: each text in its box in both.
void TestOrderPdf::everyFieldLongAtOnce()
{
    PrintedOrder order;
    for (const Field field : valueFields())
        order = withField(order, field, longValue(10000, true));
    const QString file = m_dir->filePath(QStringLiteral("all.pdf"));
    QCOMPARE(printform::writePdf(file, {order}, Copies::Two, QString()), CutFields{valueFields()});

    const OrderLayout layout(order);
    for (const SetText &text : layout.texts()) {
        QVERIFY2(text.box.contains(text.extent), qPrintable(text.drawn.left(40)));
        QVERIFY(text.points >= printform::LeastPt);
        QCOMPARE(text.cut, text.field.has_value());
    }
    const QStringList wrong = wordsOutOfTheirBoxes(
        file, 1, layout, printform::formPlaces(printform::pdfPageLayout(), printform::PdfResolution, Copies::Two),
        std::nullopt);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
}

// A cut never splits what the reader sees as one character: a surrogate pair,
// a letter and its combining mark, a flag, a family of emoji joined into one.
void TestOrderPdf::cutBetweenCharacters_data()
{
    QTest::addColumn<QString>("unit");
    QTest::newRow("outside the BMP") << QStringLiteral("\U0001D400");
    QTest::newRow("a letter and a combining mark") << QStringLiteral("\u0438\u0306");
    QTest::newRow("a flag") << QStringLiteral("\U0001F1FA\U0001F1E6");
    QTest::newRow("emoji joined") << QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
    QTest::newRow("a word of them") << QStringLiteral("\u0438\u0306\U0001D400\U0001F1FA\U0001F1E6\u0438 ");
}

void TestOrderPdf::cutBetweenCharacters()
{
    QFETCH(QString, unit);
    QString value;
    while (value.size() < 10000)
        value += unit;
    for (const Field field : {Field::Purpose, Field::PayerCode}) {
        // Every place in the unit may fall where the text must be cut.
        for (qsizetype shift = 0; shift < unit.size(); ++shift) {
            const QString shifted = QString(shift, u'a') + value;
            const SetText set = textOf(OrderLayout(withField(ordinaryOrder(), field, shifted)), field);
            QVERIFY(set.cut);
            const QString kept = set.drawn.chopped(1);
            QVERIFY(shifted.startsWith(kept));
            QVERIFY(kept.isValidUtf16());
            QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, shifted);
            graphemes.setPosition(kept.size());
            QVERIFY2(graphemes.isAtBoundary(), qPrintable(QString::number(kept.size())));
        }
    }
}

// The boxes the texts are set in: each field's is fieldBox's, inside the form,
// and no two share any room, so no text can stand over another.
void TestOrderPdf::boxesApartInsideTheForm_data()
{
    QTest::addColumn<PrintedOrder>("order");
    QTest::addColumn<bool>("budget");
    QTest::newRow("an ordinary payment") << ordinaryOrder() << false;
    QTest::newRow("a payment to the budget") << budgetOrder() << true;
}

void TestOrderPdf::boxesApartInsideTheForm()
{
    QFETCH(PrintedOrder, order);
    QFETCH(bool, budget);
    QCOMPARE(printform::isBudgetPayment(order), budget);
    const OrderLayout layout(order);
    const QList<SetText> &texts = layout.texts();
    const QRectF form(0, 0, printform::FormWidthMm, printform::FormHeightMm);
    QList<Field> fields;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const SetText &text = texts.at(i);
        QVERIFY(form.contains(text.box));
        if (text.field) {
            fields << *text.field;
            QCOMPARE(text.box, printform::fieldBox(*text.field, budget));
        }
        for (qsizetype j = i + 1; j < texts.size(); ++j)
            QVERIFY2(!text.box.intersects(texts.at(j).box), qPrintable(text.drawn + u'/' + texts.at(j).drawn));
    }
    std::sort(fields.begin(), fields.end());
    QCOMPARE(fields, budget ? printform::allFields() : valueFields());
}

// A payment to the budget shows its purpose as stored and, in labelled boxes
// under it, the payment-type code and the additional information; no other
// payment has those boxes.
void TestOrderPdf::budgetPaymentShowsItsParts_data()
{
    QTest::addColumn<PrintedOrder>("order");
    QTest::addColumn<QString>("typeCode"); // empty: no boxes
    QTest::addColumn<QString>("information");

    QTest::newRow("ЄСВ") << budgetOrder() << QStringLiteral("101") << QStringLiteral("ЄСВ за грудень 2025 р.");
    PrintedOrder twoLines = budgetOrder();
    twoLines.purpose = QStringLiteral("121 адміністративний штраф за\nпостановою № 17 від 02.12.2025");
    QTest::newRow("the purpose over two lines")
        << twoLines << QStringLiteral("121")
        << QStringLiteral("адміністративний штраф за постановою № 17 від 02.12.2025");
    PrintedOrder longest = budgetOrder();
    longest.purpose = QStringLiteral("101 ") + longPurpose().left(191);
    QTest::newRow("the longest information the window takes")
        << longest << QStringLiteral("101") << longPurpose().left(191).trimmed();
    PrintedOrder oldForm = budgetOrder();
    oldForm.purpose = QStringLiteral("*;101;37993783;ЄСВ за грудень 2025 р.;;;");
    QTest::newRow("the old form: no parts to show") << oldForm << QString() << QString();
    PrintedOrder paper = ordinaryOrder();
    paper.purpose = QStringLiteral("101 шт. паперу А4");
    QTest::newRow("not to the budget") << paper << QString() << QString();
}

void TestOrderPdf::budgetPaymentShowsItsParts()
{
    QFETCH(PrintedOrder, order);
    QFETCH(QString, typeCode);
    QFETCH(QString, information);
    const QString file = m_dir->filePath(QStringLiteral("budget.pdf"));
    QCOMPARE(printform::writePdf(file, {order}, Copies::One, QString()), CutFields{{}});
    const QString page = pdftest::squeezed(pdftest::text(file));
    for (const QString &value : values(order))
        QVERIFY2(page.contains(pdftest::squeezed(value)), qPrintable(value));
    const OrderLayout layout(order);
    if (typeCode.isEmpty()) {
        QVERIFY(!page.contains(pdftest::squeezed(QStringLiteral("Код виду сплати"))));
        QVERIFY(!page.contains(pdftest::squeezed(QStringLiteral("Додаткова інформація запису"))));
        QCOMPARE(printform::isBudgetPayment(order), false);
        return;
    }
    QVERIFY2(page.contains(pdftest::squeezed(QStringLiteral("Код виду сплати ") + typeCode)), qPrintable(page));
    QVERIFY2(page.contains(pdftest::squeezed(QStringLiteral("Додаткова інформація запису ") + information)),
             qPrintable(page));
    QCOMPARE(textOf(layout, Field::PaymentType).drawn, typeCode);
    QCOMPARE(textOf(layout, Field::PaymentInformation).drawn, information);
    QCOMPARE(textOf(layout, Field::Purpose).drawn, order.purpose);
    const QStringList wrong = wordsOutOfTheirBoxes(
        file, 1, layout, printform::formPlaces(printform::pdfPageLayout(), printform::PdfResolution, Copies::One),
        std::nullopt);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
}

// Far too long a purpose: it and its information are cut at the least size,
// reported, and kept to their boxes; the code is whole.
void TestOrderPdf::budgetPartsStayInTheirBoxes()
{
    PrintedOrder order = budgetOrder();
    order.purpose = QStringLiteral("101 ") + longValue(10000, true);
    const QString file = m_dir->filePath(QStringLiteral("budget-long.pdf"));
    QCOMPARE(printform::writePdf(file, {order}, Copies::Two, QString()),
             (CutFields{QList<Field>{Field::Purpose, Field::PaymentInformation}}));
    const OrderLayout layout(order);
    for (const SetText &text : layout.texts()) {
        QVERIFY2(text.box.contains(text.extent), qPrintable(text.drawn.left(40)));
        QVERIFY(text.points >= printform::LeastPt);
    }
    QCOMPARE(textOf(layout, Field::PaymentType).drawn, QStringLiteral("101"));
    QCOMPARE(textOf(layout, Field::PaymentInformation).points, printform::LeastPt);
    const QStringList wrong = wordsOutOfTheirBoxes(
        file, 1, layout, printform::formPlaces(printform::pdfPageLayout(), printform::PdfResolution, Copies::Two),
        std::nullopt);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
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
