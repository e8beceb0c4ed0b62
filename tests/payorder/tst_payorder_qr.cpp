// Filling the payment order window from an invoice's payment QR code, on the
// embedded database through the real control and server routines: from the
// clipboard (a link, a picture), from a picture file and from a PDF; a payee
// of the directory chosen by its code, a new one offered for the directory,
// a purpose too long for the memo shown before anything is filled.
#include <dblink/Channel.h>
#include <dblink/ServerCall.h>
#include <dblink/TVisM.h>
#include <payorder/QrPreview.h>
#include <payorder/TFormPayOrder.h>
#include <record/ServerLines.h>
#include <server/Server.h>
#include <storage/Storage.h>
#include <support/QrPictures.h>
#include <support/RecordingMessageBoxes.h>
#include <toolkit/TComboBox.h>
#include <toolkit/TEdit.h>
#include <toolkit/TMemo.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace lines = record::lines;

namespace {

const QString KnownCode = u"40128348"_qs;
const QString NewCode = u"32855961"_qs;
const QString Iban = u"UA213223130000026007233566001"_qs; // bank 322313

QByteArray link(const QString &code, const QString &name, const QString &amount, const QString &purpose)
{
    const QString payload =
        QStringList{u"BCD"_qs, u"002"_qs, u"1"_qs,   u"UCT"_qs,
                    QString(), name,      Iban,      amount.isEmpty() ? QString() : u"UAH"_qs + amount,
                    code,      QString(), QString(), purpose,
                    QString()}
            .join(u'\n');
    return "https://bank.gov.ua/qr/"
           + payload.toUtf8().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

class FileAnswer : public payorder::QrFileDialog {
public:
    QString chooseFile(QWidget *) override { return path; }
    QString path;
};

// Where the code comes from.
enum class Source { ClipboardText, ClipboardPicture, PictureFile, PdfFile };

} // namespace

class TestPayOrderQr : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup();

    void knownPayeeFromEachSource_data();
    void knownPayeeFromEachSource();
    void newPayeeIsOfferedForTheDirectory_data();
    void newPayeeIsOfferedForTheDirectory();
    void tooLongPurposeIsShownBeforeFilling();
    void severalCodesAreOffered();
    void whatCannotBeRead_data();
    void whatCannotBeRead();
    void buttonStandsInFreeSpaceAfterTheOthersInTabOrder();

private:
    bool openWindow();
    // Brings the code in from the source; `atPreview` runs on the preview
    // dialog (answering it), which must appear.
    void bringIn(Source source, const QByteArray &content, const std::function<void(payorder::QrPreview *)> &atPreview);
    void answerPreview(const std::function<void(payorder::QrPreview *)> &atPreview);
    void makeActive();
    static void fill(payorder::QrPreview *preview) { preview->fillButton->click(); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<dblink::TVisM> m_control;
    std::unique_ptr<RecordingMessageBoxes> m_boxes;
    std::unique_ptr<TFormPayOrder> m_form;
    FileAnswer m_file;
    bool m_previewSeen = false;
};

void TestPayOrderQr::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    storage::ServerSettings settings;
    settings.url = QStringLiteral("sqlite:") + m_dir->path();
    std::unique_ptr<server::Server> office = server::Server::open(settings);
    office->clock().setToday([]() { return QDate(2026, 3, 5); });
    office->storage().replaceBanks(
        {{u"322313"_qs, u"322313"_qs, u"АТ «УКРСИББАНК»"_qs, u"АТ «УКРСИББАНК»"_qs, u"0"_qs, u"Нормальний"_qs}},
        u"05.03.2026 09:00"_qs);
    m_control = std::make_unique<dblink::TVisM>(std::move(office));
    dblink::Channel::setOverride(m_control.get());
    m_boxes = std::make_unique<RecordingMessageBoxes>();
    payorder::QrFileDialog::install(&m_file);
    m_file.path.clear();
    m_previewSeen = false;

    QCOMPARE(dblink::ServerCall(lines::PLR, u"02141567:Школа № 3:ДКСУ, м. Київ:820172:35418001002451"_qs), u"1"_qs);
    QCOMPARE(dblink::ServerCall(lines::ODR, KnownCode + u":ТОВ «Ґрунт»:АТ «Універсал Банк»:322001:26009924456123"_qs),
             u"1"_qs);
    QVERIFY(openWindow());
    // The payer and the order in hand, which the code must leave alone.
    m_form->ComboBox2->setText(u"02141567"_qs);
    m_form->ComboBox2Click();
}

void TestPayOrderQr::cleanup()
{
    m_form.reset();
    payorder::QrFileDialog::install(nullptr);
    dblink::Channel::setOverride(nullptr);
    m_boxes.reset();
    m_control.reset();
    m_dir.reset();
    QGuiApplication::clipboard()->clear();
}

bool TestPayOrderQr::openWindow()
{
    m_form = std::make_unique<TFormPayOrder>();
    QSignalSpy activated(m_form.get(), &toolkit::TForm::activate);
    m_form->show();
    return QTest::qWaitForWindowActive(m_form.get()) && (activated.count() > 0 || activated.wait(2000));
}

void TestPayOrderQr::bringIn(Source source, const QByteArray &content,
                             const std::function<void(payorder::QrPreview *)> &atPreview)
{
    const QImage code = qrpictures::code(content, qrpictures::Level::M, 0, 4);
    switch (source) {
    case Source::ClipboardText: QGuiApplication::clipboard()->setText(QString::fromUtf8(content)); break;
    case Source::ClipboardPicture: QGuiApplication::clipboard()->setImage(code); break;
    case Source::PictureFile:
        m_file.path = m_dir->filePath(u"invoice.png"_qs);
        QVERIFY(qrpictures::a4Page({code}, 200).save(m_file.path, "PNG"));
        break;
    case Source::PdfFile: {
        m_file.path = m_dir->filePath(u"invoice.pdf"_qs);
        QFile pdf(m_file.path);
        QVERIFY(pdf.open(QIODevice::WriteOnly));
        pdf.write(qrpictures::a4Pdf({code}, 150));
        break;
    }
    }
    const bool paste = source == Source::ClipboardText || source == Source::ClipboardPicture;
    if (paste)
        makeActive(); // before the answer is queued: waiting runs the event loop
    answerPreview(atPreview);
    if (paste)
        QTest::keyClick(m_form.get(), Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    else
        m_form->BitBtn9->click();
    // The answer runs here at the latest, so that none is left for a later test.
    QCoreApplication::processEvents();
}

void TestPayOrderQr::answerPreview(const std::function<void(payorder::QrPreview *)> &atPreview)
{
    // The preview is modal: answered from its own event loop, and closed if
    // the answer fails part-way, so that a failure never hangs.
    QTimer::singleShot(0, this, [this, atPreview]() {
        auto *preview = qobject_cast<payorder::QrPreview *>(QApplication::activeModalWidget());
        if (!preview)
            return;
        m_previewSeen = true;
        // A failed check returns from the answer: the dialog is closed all the same.
        struct Closer {
            payorder::QrPreview *preview;
            ~Closer()
            {
                if (preview->isVisible())
                    preview->reject();
            }
        } closer{preview};
        atPreview(preview);
    });
}

void TestPayOrderQr::makeActive()
{
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

void TestPayOrderQr::knownPayeeFromEachSource_data()
{
    QTest::addColumn<Source>("source");
    QTest::newRow("clipboard: the link") << Source::ClipboardText;
    QTest::newRow("clipboard: a picture") << Source::ClipboardPicture;
    QTest::newRow("a picture file") << Source::PictureFile;
    QTest::newRow("a PDF file") << Source::PdfFile;
}

void TestPayOrderQr::knownPayeeFromEachSource()
{
    QFETCH(Source, source);
    const QString number = m_form->ComboBox1->text();
    const QString date = m_form->Edit1->text();

    bringIn(source, link(KnownCode, u"ТОВ Ґрунт (з рахунку)"_qs, u"1500.25"_qs, u"Оплата за ґрунт, рах. 17"_qs),
            [](payorder::QrPreview *preview) {
                QVERIFY(preview->problems->isHidden());
                QVERIFY(preview->cutWarning->isHidden());
                fill(preview);
            });
    QVERIFY(m_previewSeen);
    QVERIFY2(m_boxes->shown.isEmpty(), qPrintable(m_boxes->log().join(u'\n')));

    // Chosen by its code as the code box's handler does: the directory's name
    // and bank, its accounts in the list, the code's IBAN in the box.
    QCOMPARE(m_form->ComboBox4->text(), KnownCode);
    QCOMPARE(m_form->Edit7->text(), u"ТОВ «Ґрунт»"_qs);
    QCOMPARE(m_form->Edit10->text(), u"АТ «Універсал Банк»"_qs);
    QCOMPARE(m_form->ComboBox5->items(), QStringList{u"26009924456123"_qs});
    QCOMPARE(m_form->ComboBox5->text(), Iban);
    // The sum, and its words by the sum box's handler.
    QCOMPARE(m_form->Edit6->text(), u"1500.25"_qs);
    QCOMPARE(m_form->Edit11->text(), dblink::ServerCall(lines::DS, u"1500.25"_qs));
    QCOMPARE(m_form->Memo1->toPlainText(), u"Оплата за ґрунт, рах. 17"_qs);
    // The number, the date and the payer stay; nothing is saved.
    QCOMPARE(m_form->ComboBox1->text(), number);
    QCOMPARE(m_form->Edit1->text(), date);
    QCOMPARE(m_form->ComboBox2->text(), u"02141567"_qs);
    QCOMPARE(m_form->Edit2->text(), u"Школа № 3"_qs);
    QVERIFY(!m_control->server().storage().order(u"2026"_qs, number));
}

void TestPayOrderQr::newPayeeIsOfferedForTheDirectory_data()
{
    QTest::addColumn<bool>("add");
    QTest::newRow("added") << true;
    QTest::newRow("not added") << false;
}

void TestPayOrderQr::newPayeeIsOfferedForTheDirectory()
{
    QFETCH(bool, add);
    m_boxes->answerNext(add);
    // A ':' in the name would split the payee's record: it is left out, as the boxes leave it out when pasted.
    bringIn(Source::ClipboardText, link(NewCode, u"ТОВ «Водоканал»: вода"_qs, QString(), u"Вода за березень"_qs), fill);
    QVERIFY(m_previewSeen);

    QCOMPARE(m_boxes->texts(RecordingMessageBoxes::Kind::Question),
             QStringList{u"Одержувача з кодом 32855961 немає в довіднику.\nДодати до довідника одержувачів?"_qs});
    QCOMPARE(m_form->Edit7->text(), u"ТОВ «Водоканал» вода"_qs);
    QCOMPARE(m_form->ComboBox4->text(), NewCode);
    QCOMPARE(m_form->ComboBox5->text(), Iban);
    QCOMPARE(m_form->Edit8->text(), u"322313"_qs);
    QCOMPARE(m_form->Edit10->text(), u"АТ «УКРСИББАНК»"_qs);
    QCOMPARE(m_form->Edit6->text(), QString()); // the code holds no sum
    QCOMPARE(m_form->ComboBox4->findExact(NewCode) >= 0, add);
    const QString stored = dblink::ServerCall(lines::ODWSP, NewCode);
    if (add)
        QCOMPARE(stored, NewCode + u":ТОВ «Водоканал» вода:АТ «УКРСИББАНК»:322313:"_qs + Iban);
    else
        QVERIFY2(!stored.startsWith(NewCode + u":ТОВ"_qs), qPrintable(stored));
}

void TestPayOrderQr::tooLongPurposeIsShownBeforeFilling()
{
    const QString purpose = QStringList(14, u"ЖШЩЮЖШЩЮЖ"_qs).join(u' '); // 139 wide letters wrap past three lines
    const QByteArray content = link(KnownCode, u"ТОВ"_qs, u"10.00"_qs, purpose);
    QString warned;
    bringIn(Source::ClipboardText, content, [&warned, this](payorder::QrPreview *preview) {
        QVERIFY(preview->cutWarning->isVisible());
        warned = preview->cutWarning->text();
        // Nothing is filled while the dialog shows.
        QCOMPARE(m_form->Memo1->toPlainText(), QString());
        QCOMPARE(m_form->ComboBox4->text(), QString());
        fill(preview);
    });
    QVERIFY(m_previewSeen);
    const QStringList shown = m_form->Memo1->lines();
    QCOMPARE(shown.size(), 3);
    const QString cut = purpose.mid(shown.join(u' ').size()).trimmed();
    QVERIFY(!cut.isEmpty());
    QVERIFY2(warned.startsWith(u"Призначення платежу не вміщається у 3 рядки поля; буде відкинуто: «"_qs),
             qPrintable(warned));
    QVERIFY2(warned.contains(cut), qPrintable(warned + u" / "_qs + cut));

    // Cancelled: nothing is filled.
    m_form->BitBtn3->click();
    m_previewSeen = false;
    bringIn(Source::ClipboardText, content, [](payorder::QrPreview *preview) { preview->cancelButton->click(); });
    QVERIFY(m_previewSeen);
    QCOMPARE(m_form->Memo1->toPlainText(), QString());
    QCOMPARE(m_form->ComboBox4->text(), QString());
}

void TestPayOrderQr::severalCodesAreOffered()
{
    // Two invoices' codes and a web link on one page: the two are offered, the link named.
    const QList<QImage> codes{qrpictures::code(link(KnownCode, u"Перший"_qs, u"1.00"_qs, u"Перший рахунок"_qs)),
                              qrpictures::code("https://example.com/"),
                              qrpictures::code(link(NewCode, u"Другий"_qs, u"2.00"_qs, u"Другий рахунок"_qs))};
    m_file.path = m_dir->filePath(u"two.png"_qs);
    QVERIFY(qrpictures::a4Page(codes, 200, 25).save(m_file.path, "PNG"));
    answerPreview([](payorder::QrPreview *preview) {
        QCOMPARE(preview->codes->count(), 2);
        QVERIFY(preview->codes->itemText(1).contains(u"Другий, 2.00 грн"_qs));
        QVERIFY(preview->findChild<QLabel *>(u"skipped"_qs));
        preview->codes->setCurrentIndex(1);
        fill(preview);
    });
    m_form->BitBtn9->click();
    QCoreApplication::processEvents();
    QVERIFY(m_previewSeen);
    QCOMPARE(m_form->ComboBox4->text(), NewCode);
    QCOMPARE(m_form->Memo1->toPlainText(), u"Другий рахунок"_qs);
}

void TestPayOrderQr::whatCannotBeRead_data()
{
    QTest::addColumn<QString>("clipboard"); // with no file: Ctrl+Shift+V
    QTest::addColumn<QByteArray>("file");   // a file's bytes: "З QR-коду…"
    QTest::addColumn<QString>("error");

    QTest::newRow("empty clipboard") << QString() << QByteArray()
                                     << "У буфері обміну немає ні посилання, ні тексту, ні зображення QR-коду.";
    QTest::newRow("other text") << u"https://example.com/about"_qs << QByteArray()
                                << "Це не платіжний QR-код НБУ: посилання: після останньої «/» не base64url.";
    QImage blank(300, 300, QImage::Format_RGB32);
    blank.fill(Qt::white);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        blank.save(&buffer, "PNG");
    }
    QTest::newRow("a picture without a code") << QString() << png << "У файлі «file» не знайдено жодного QR-коду.";
    QTest::newRow("not a picture") << QString() << QByteArray("text")
                                   << "Не вдалося прочитати файл «file» не є зображенням PNG чи JPEG або PDF.";
}

void TestPayOrderQr::whatCannotBeRead()
{
    QFETCH(QString, clipboard);
    QFETCH(QByteArray, file);
    QFETCH(QString, error);

    if (file.isEmpty()) {
        if (!clipboard.isEmpty())
            QGuiApplication::clipboard()->setText(clipboard);
        makeActive();
        QTest::keyClick(m_form.get(), Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    } else {
        m_file.path = m_dir->filePath(u"file"_qs);
        QFile out(m_file.path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file);
        out.close();
        m_form->BitBtn9->click();
    }
    QCOMPARE(m_boxes->texts(RecordingMessageBoxes::Kind::ErrorBox), QStringList{error});
    QCOMPARE(m_form->ComboBox4->text(), QString());

    // A cancelled file dialog does nothing.
    m_boxes->clear();
    m_file.path.clear();
    m_form->BitBtn9->click();
    QVERIFY(m_boxes->shown.isEmpty());
}

void TestPayOrderQr::buttonStandsInFreeSpaceAfterTheOthersInTabOrder()
{
    QPushButton *button = m_form->BitBtn9;
    QCOMPARE(button->text(), u"З QR-коду…"_qs);
    QCOMPARE(button->geometry().left(), 400);
    QCOMPARE(button->geometry().right(), 576);
    QVERIFY(m_form->Edit7->geometry().right() < button->geometry().left());
    for (QWidget *other : m_form->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (other != button && other->isVisible())
            QVERIFY2(!other->geometry().intersects(button->geometry()), qPrintable(other->objectName()));
    }
    QVERIFY(button->geometry().bottom() < m_form->height());
    // After every control of the window, followed only by "Бюджетний платіж…":
    // after that the chain comes back to the first control.
    const auto nextStop = [this](QWidget *from) {
        QWidget *next = from->nextInFocusChain();
        while (next != m_form->ComboBox1 && !(next->focusPolicy() & Qt::TabFocus && next->isVisible()))
            next = next->nextInFocusChain();
        return next;
    };
    QCOMPARE(nextStop(button), m_form->BitBtn8);
    QCOMPARE(nextStop(m_form->BitBtn8), m_form->ComboBox1);
}

QTEST_MAIN(TestPayOrderQr)
#include "tst_payorder_qr.moc"
