#include "DirectoryTestKit.h"

#include <dblink/Channel.h>
#include <dblink/TVisM.h>
#include <directories/TFormKodUst.h>
#include <server/Server.h>
#include <server/ServerSettings.h>
#include <support/RecordingMessageBoxes.h>

#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace directorytest;

// The reference windows against the real server side on a fresh embedded
// database per test, reached through the control as the program reaches it.
class TestDirectoriesOnServer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup();

    void counterpartyWithTwoAccounts_data();
    void counterpartyWithTwoAccounts();
    void separatorTypedNeverReachesTheRecord();
    void institutionRoundTrip_data();
    void institutionRoundTrip();

private:
    std::unique_ptr<CounterpartyDirectoryForm> openDirectory(const QString &kind);
    void fill(const QList<toolkit::TEdit *> &edits, const QStringList &texts);

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<dblink::TVisM> control;
    std::unique_ptr<RecordingMessageBoxes> boxes;
};

void TestDirectoriesOnServer::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    server::ServerSettings settings;
    settings.url = QStringLiteral("sqlite:") + dir->path();
    control = std::make_unique<dblink::TVisM>(server::Server::open(settings));
    dblink::Channel::setOverride(control.get());
    boxes = std::make_unique<RecordingMessageBoxes>();
}

void TestDirectoriesOnServer::cleanup()
{
    QCOMPARE(boxes->log(), QStringList()); // no handler failed on the way
    boxes.reset();
    dblink::Channel::setOverride(nullptr);
    control.reset();
    dir.reset();
}

std::unique_ptr<CounterpartyDirectoryForm> TestDirectoriesOnServer::openDirectory(const QString &kind)
{
    auto form = createWindow(kind);
    if (!showActive(form.get()))
        return nullptr;
    return form;
}

void TestDirectoriesOnServer::fill(const QList<toolkit::TEdit *> &edits, const QStringList &texts)
{
    for (int i = 0; i < edits.size(); ++i)
        edits.at(i)->setText(texts.at(i));
}

void TestDirectoriesOnServer::counterpartyWithTwoAccounts_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("payer") << QStringLiteral("payer");
    QTest::newRow("payee") << QStringLiteral("payee");
}

void TestDirectoriesOnServer::counterpartyWithTwoAccounts()
{
    QFETCH(QString, kind);
    const QString code = QStringLiteral("ЗОР1");
    const QStringList record{code, QStringLiteral("ТОВ \"Зоря\""), QStringLiteral("ПриватБанк"),
                             QStringLiteral("305299"), QStringLiteral("26001")};

    {
        // Another code first, so that the new one is found in a list, not alone.
        auto form = openDirectory(kind);
        QVERIFY(form);
        QVERIFY(form->ComboBox1->items().isEmpty());
        fill(recordBoxes(*form), {QStringLiteral("АБВ"), QStringLiteral("Інший"), QString(), QString(),
                                  QStringLiteral("1")});
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        fill(recordBoxes(*form), record);
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        form->Edit5->setText(QStringLiteral("26002"));
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        QCOMPARE(form->ComboBox1->items(), (QStringList{QStringLiteral("АБВ"), code}));
    }

    {
        auto form = openDirectory(kind);
        QVERIFY(form);
        const int at = form->ComboBox1->items().indexOf(code);
        QVERIFY2(at >= 0, "the stored code is not in the list");
        form->ComboBox1->setFocus();
        for (int i = 0; i <= at; ++i)
            QTest::keyClick(form->ComboBox1, Qt::Key_Down);

        QCOMPARE(form->ComboBox1->text(), code);
        // The record holds the account stored last; the account list both.
        QStringList expected = record;
        expected[4] = QStringLiteral("26002");
        QCOMPARE(boxTexts(recordBoxes(*form)), expected);
        QCOMPARE(form->ComboBox2->items(), (QStringList{QStringLiteral("26001"), QStringLiteral("26002")}));

        QTest::mouseClick(form->BitBtn2, Qt::LeftButton);
        QCOMPARE(form->ComboBox1->items(), QStringList{QStringLiteral("АБВ")});
    }

    auto form = openDirectory(kind);
    QVERIFY(form);
    QCOMPARE(form->ComboBox1->items(), QStringList{QStringLiteral("АБВ")});
    // Looking the removed code up finds nothing.
    typeInto(form->ComboBox1, QStringLiteral("Z"));
    QCOMPARE(boxTexts(recordBoxes(*form)), QStringList(5, QString()));
    QVERIFY(form->ComboBox2->items().isEmpty());

    // The other directory never saw any of it.
    auto other = openDirectory(kind == QLatin1String("payer") ? QStringLiteral("payee") : QStringLiteral("payer"));
    QVERIFY(other);
    QVERIFY(other->ComboBox1->items().isEmpty());
}

void TestDirectoriesOnServer::separatorTypedNeverReachesTheRecord()
{
    auto form = openDirectory(QStringLiteral("payer"));
    QVERIFY(form);
    typeInto(form->Edit1, QStringLiteral("K:1"));
    typeInto(form->Edit2, QStringLiteral("Ім:'я"));
    typeInto(form->Edit3, QStringLiteral(":Банк:"));
    typeInto(form->Edit4, QStringLiteral("300:001"));
    typeInto(form->Edit5, QStringLiteral("26:001"));
    QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
    QCOMPARE(form->ComboBox1->items(), QStringList{QStringLiteral("K1")});

    QTest::mouseClick(form->BitBtn3, Qt::LeftButton);
    form->ComboBox1->setFocus();
    QTest::keyClick(form->ComboBox1, Qt::Key_Down);

    QCOMPARE(boxTexts(recordBoxes(*form)), (QStringList{QStringLiteral("K1"), QStringLiteral("Ім'я"),
                                                        QStringLiteral("Банк"), QStringLiteral("300001"),
                                                        QStringLiteral("26001")}));
    QCOMPARE(form->ComboBox2->items(), QStringList{QStringLiteral("26001")});

    // The institution window keeps its seven fields the same way.
    TFormKodUst institution;
    QVERIFY(showActive(&institution));
    typeInto(institution.Edit1, QStringLiteral("Шко:ла"));
    typeInto(institution.Edit7, QStringLiteral("0214:5678"));
    QTest::mouseClick(institution.BitBtn1, Qt::LeftButton);
    QTest::mouseClick(institution.BitBtn3, Qt::LeftButton);
    QTest::mouseClick(institution.BitBtn2, Qt::LeftButton);
    QCOMPARE(institution.Edit1->text(), QStringLiteral("Школа"));
    QCOMPARE(institution.Edit2->text(), QString());
    QCOMPARE(institution.Edit7->text(), QStringLiteral("02145678"));
}

void TestDirectoriesOnServer::institutionRoundTrip_data()
{
    QTest::addColumn<QStringList>("texts");
    const QStringList details{QStringLiteral("Школа №5"),      QStringLiteral("Петренко П.П."),
                              QStringLiteral("1234567890"),    QStringLiteral("Іваненко І.І."),
                              QStringLiteral("0987654321"),    QStringLiteral("26001000123"),
                              QStringLiteral("02145678")};
    QTest::newRow("seven values") << details;
    QStringList noHeadCode = details;
    noHeadCode[2].clear();
    QTest::newRow("head's code empty") << noHeadCode;
    QStringList onlyLast(6, QString());
    onlyLast << QStringLiteral("02145678");
    QTest::newRow("only the last field") << onlyLast;
}

void TestDirectoriesOnServer::institutionRoundTrip()
{
    QFETCH(QStringList, texts);
    {
        TFormKodUst form;
        QVERIFY(showActive(&form));
        fill({form.Edit1, form.Edit2, form.Edit3, form.Edit4, form.Edit5, form.Edit6, form.Edit7}, texts);
        QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    }
    TFormKodUst form;
    QVERIFY(showActive(&form));
    const QList<toolkit::TEdit *> edits{form.Edit1, form.Edit2, form.Edit3, form.Edit4,
                                        form.Edit5, form.Edit6, form.Edit7};
    QCOMPARE(boxTexts(edits), QStringList(7, QString())); // nothing loaded at opening
    QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
    QCOMPARE(boxTexts(edits), texts);
}

QTEST_MAIN(TestDirectoriesOnServer)
#include "tst_directories_server.moc"
