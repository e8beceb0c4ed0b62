// Photographs the payment QR code's preview and the order window it filled
// (not a test): payorder_shot_qr FOLDER writes payorder-qr-preview.png and
// payorder-qr-filled.png there, on a throwaway embedded office.
#include <dblink/Channel.h>
#include <dblink/ServerCall.h>
#include <dblink/TVisM.h>
#include <payorder/QrPreview.h>
#include <payorder/TFormPayOrder.h>
#include <record/ServerLines.h>
#include <server/Server.h>
#include <storage/Storage.h>
#include <support/RecordingMessageBoxes.h>
#include <toolkit/TComboBox.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Sets up a throwaway embedded office with one bank and one payer, puts a payment QR link on the
// clipboard and has the order window read it through Ctrl+Shift+V. The preview is modal, so a
// timer queued before the key press photographs it and presses its fill button. The order window
// is then photographed with what the preview put in. The exit code is 0 only when both pictures
// were saved.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    QTemporaryDir dir;
    storage::ServerSettings settings;
    settings.url = QStringLiteral("sqlite:") + dir.path();
    std::unique_ptr<server::Server> office = server::Server::open(settings);
    // Code 322313 is also characters 5 to 10 of the payee's IBAN in the payload below, so the bank
    // look-up has an entry to find.
    office->storage().replaceBanks(
        {{QStringLiteral("322313"), QStringLiteral("322313"), QStringLiteral("АТ «УКРСИББАНК»"),
          QStringLiteral("АТ «УКРСИББАНК»"), QStringLiteral("0"), QStringLiteral("Нормальний")}},
        QStringLiteral("05.03.2026 09:00"));
    // The move leaves `office` null, so the bank has to be stored before it.
    dblink::TVisM control(std::move(office));
    dblink::Channel::setOverride(&control);
    RecordingMessageBoxes boxes;
    dblink::ServerCall(record::lines::PLR,
                       QStringLiteral("02141567:Школа № 3:ДКСУ, м. Київ:820172:UA848999980000031211811006076"));

    // Thirteen lines joined by newlines; the empty strings hold the places of unused fields, since
    // a dropped one would shift the fields after it.
    const QString payload =
        QStringList{
            QStringLiteral("BCD"),
            QStringLiteral("002"),
            QStringLiteral("1"),
            QStringLiteral("UCT"),
            QString(),
            QStringLiteral("ТОВ «Водоканал міста»"),
            QStringLiteral("UA213223130000026007233566001"),
            QStringLiteral("UAH1532.40"),
            QStringLiteral("32855961"),
            QString(),
            QString(),
            QStringLiteral("Оплата за водопостачання за жовтень 2025 р., особовий рахунок 1234567, "
                           "рахунок-фактура № 17 від 01.11.2025, без ПДВ, з урахуванням перерахунку за вересень"),
            QString()}
            .join(u'\n');
    // UTF-8 comes first because the text is Cyrillic. The URL alphabet without "=" keeps the
    // payload fit for a link, and being ASCII it loses nothing in fromLatin1.
    QGuiApplication::clipboard()->setText(QStringLiteral("https://bank.gov.ua/qr/")
                                          + QString::fromLatin1(payload.toUtf8().toBase64(
                                              QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)));

    TFormPayOrder form;
    form.show();
    if (!QTest::qWaitForWindowActive(&form))
        return 1;
    QTest::qWait(200);
    form.ComboBox2->setText(QStringLiteral("02141567"));
    form.ComboBox2Click();
    boxes.answerNext(false);
    bool shot = false;
    // Without a modal preview the callback leaves `shot` false, and the program ends with 1.
    QTimer::singleShot(0, &form, [&]() {
        auto *preview = qobject_cast<payorder::QrPreview *>(QApplication::activeModalWidget());
        if (!preview)
            return;
        QTest::qWait(200);
        shot = preview->grab().save(out.filePath(QStringLiteral("payorder-qr-preview.png")));
        preview->fillButton->click();
    });
    QTest::keyClick(&form, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    QCoreApplication::processEvents();
    QTest::qWait(500); // the marks ask the bank directory a moment after
    const bool filled = form.grab().save(out.filePath(QStringLiteral("payorder-qr-filled.png")));
    dblink::Channel::setOverride(nullptr);
    return shot && filled ? 0 : 1;
}
