/*
 * Drives the directory windows with simulated keystrokes, pastes and clicks, then checks what the
 * server side holds afterwards. init() gives each test its own fixture and message box recorder.
 * Saved data is checked through a cleared or reopened window, through a direct server call or in
 * the storage itself. cleanup() expects the recorder's log to be empty, so a test that provokes an
 * error box has to check it and clear the log before it ends.
 */
#include "../server/ServerFixture.h"
#include "DirectoryTestKit.h"

#include <dblink/Channel.h>
#include <dblink/ServerCall.h>
#include <dblink/TVisM.h>
#include <directories/TFormKodUst.h>
#include <record/ServerLines.h>
#include <server/Server.h>
#include <storage/ServerSettings.h>
#include <storage/Storage.h>
#include <support/RecordingMessageBoxes.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace directorytest;

namespace {

// The real control, cut off after a bound number of runs: a walk that loops
// inside a window's handler then fails the test instead of hanging it.
class BoundedControl final : public dblink::VisMDispatch {
public:
    explicit BoundedControl(dblink::VisMDispatch &control)
        : m_control(control)
    {}

    void setP0(const QVariant &value) override { m_control.setP0(value); }
    void setP1(const QVariant &value) override { m_control.setP1(value); }
    void setP2(const QVariant &value) override { m_control.setP2(value); }
    void setP3(const QVariant &value) override { m_control.setP3(value); }
    QVariant P0() const override { return m_control.P0(); }
    void setCode(const QString &line) override { m_control.setCode(line); }
    // Each call counts as one run, whatever the flag. Runs 1 to 10000 are passed on; run 10001
    // throws before the wrapped control is reached.
    void setExecFlag(qint16 flag) override
    {
        if (++m_runs > 10000)
            throw std::runtime_error("the test's bound on server calls was reached");
        m_control.setExecFlag(flag);
    }
    QVariant ReturnValue() const override { return m_control.ReturnValue(); }
    QString ErrorName() const override { return m_control.ErrorName(); }
    QString MServer() const override { return m_control.MServer(); }
    // Passed straight through: only setExecFlag() counts towards the bound.
    void RunCode(const QString &line) override { m_control.RunCode(line); }

private:
    // Not owned, so the wrapped control must outlive this object.
    dblink::VisMDispatch &m_control;
    // Never reset, so the bound covers the whole life of the object and not a single walk.
    int m_runs = 0;
};

} // namespace

// The reference windows against the real server side on a fresh database per
// test, on both backends, reached through the control as the program reaches it.
class TestDirectoriesOnServer : public QObject {
    Q_OBJECT

private slots:
    // Points the standard writable locations at Qt's test directories, so that a run does not
    // touch the user's own settings and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Rows added here are global: Qt Test repeats every test function for each of them and
    // combines them with the function's own rows. The payer and payee rows, for example, each run
    // once per backend.
    void initTestCase_data() { ServerFixture::backendRows(); }
    void init();
    void cleanup();

    void counterpartyWithTwoAccounts_data();
    void counterpartyWithTwoAccounts();
    void payersSignersStoredLookedUpAndDeleted();
    void separatorTypedNeverReachesTheRecord();
    void controlCharactersAndOverlongKeysNeverReachTheStore();
    void damagedAccountStopsTheListWithAnErrorBox();
    void institutionRoundTrip_data();
    void institutionRoundTrip();

private:
    std::unique_ptr<CounterpartyDirectoryForm> openDirectory(const QString &kind);
    void fill(const QList<toolkit::TEdit *> &edits, const QStringList &texts);

    std::unique_ptr<ServerFixture> fixture;
    std::unique_ptr<RecordingMessageBoxes> boxes;
};

void TestDirectoriesOnServer::init()
{
    SERVER_FIXTURE_INIT(fixture);
    // A new recorder for each test, so that a message left by an earlier one does not count
    // against this one.
    boxes = std::make_unique<RecordingMessageBoxes>();
}

void TestDirectoriesOnServer::cleanup()
{
    QCOMPARE(boxes->log(), QStringList()); // no handler failed on the way
    boxes.reset();
    fixture.reset();
}

// Returns null when the window does not become active, since the Qt Test check macros return
// without a value and cannot be used in a function that returns one. Callers must check the result
// before using it.
std::unique_ptr<CounterpartyDirectoryForm> TestDirectoriesOnServer::openDirectory(const QString &kind)
{
    auto form = createWindow(kind);
    if (!showActive(form.get()))
        return nullptr;
    return form;
}

// Pairs boxes and texts by position, so texts needs at least as many entries as edits. The text is
// set in one go, without key events.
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
    // Same order as recordBoxes(), with the account last at index 4. The quotation marks in the
    // name have to come back unchanged.
    const QStringList record{code, QStringLiteral("ТОВ \"Зоря\""), QStringLiteral("ПриватБанк"),
                             QStringLiteral("305299"), QStringLiteral("26001")};

    {
        // Another code first, so that the new one is found in a list, not alone.
        auto form = openDirectory(kind);
        QVERIFY(form);
        QVERIFY(form->ComboBox1->items().isEmpty());
        fill(recordBoxes(*form),
             {QStringLiteral("АБВ"), QStringLiteral("Інший"), QString(), QString(), QStringLiteral("1")});
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        fill(recordBoxes(*form), record);
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        // Only the account differs from the save before, so the same code is stored a second time
        // with another account. The code must still appear just once in the list.
        form->Edit5->setText(QStringLiteral("26002"));
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        QCOMPARE(form->ComboBox1->items(), (QStringList{QStringLiteral("АБВ"), code}));
    }

    {
        // The first window is destroyed by now, so nothing shown here can be left over from its
        // boxes.
        auto form = openDirectory(kind);
        QVERIFY(form);
        const int at = form->ComboBox1->items().indexOf(code);
        QVERIFY2(at >= 0, "the stored code is not in the list");
        form->ComboBox1->setFocus();
        // The first Down selects entry 0, so reaching entry n takes n + 1 presses. With the code
        // at index 1 the loop presses twice.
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

    // A third window shows that the deletion reached the server and did not merely change the list
    // of the window that asked for it.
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

// The payer's own signers go to the server with its record, come back with
// its look-up, and go with its deletion.
void TestDirectoriesOnServer::payersSignersStoredLookedUpAndDeleted()
{
    const QString code = u"32855961"_qs;
    auto form = openDirectory(u"payer"_qs);
    QVERIFY(form);
    fill(recordBoxes(*form), {code, u"Школа № 3"_qs, u"ДКСУ, м. Київ"_qs, u"899998"_qs, QString()});
    typeInto(form->Edit6, u"Іваненко Іван"_qs);
    // The typed ':' is dropped and the space after it stays, which gives "Петренко Ольга" in the
    // reply below.
    typeInto(form->Edit7, u"Петренко: Ольга"_qs);
    QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
    QCOMPARE(ServerFixture::call(record::lines::PLWPS, code), code + u":Іваненко Іван:Петренко Ольга"_qs);

    // The boxes are emptied first, so the names seen after the look-up must have come from the
    // server.
    QTest::mouseClick(form->BitBtn3, Qt::LeftButton);
    QCOMPARE(boxTexts({form->Edit6, form->Edit7}), QStringList(2, QString()));
    form->ComboBox1->setFocus();
    QTest::keyClick(form->ComboBox1, Qt::Key_Down);
    QCOMPARE(form->Edit1->text(), code);
    QCOMPARE(boxTexts({form->Edit6, form->Edit7}), (QStringList{u"Іваненко Іван"_qs, u"Петренко Ольга"_qs}));

    // Emptied and saved: the payer signs as the institution does.
    form->Edit6->clear();
    QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
    // The emptied first signer keeps its place in the reply as an empty field, hence two colons in
    // a row. Without it the second name would be read as the first.
    QCOMPARE(ServerFixture::call(record::lines::PLWPS, code), code + u"::Петренко Ольга"_qs);

    QTest::mouseClick(form->BitBtn2, Qt::LeftButton);
    QCOMPARE(boxTexts({form->Edit6, form->Edit7}), QStringList(2, QString()));
    QCOMPARE(ServerFixture::call(record::lines::PLWPS, code), QString());
    // The call above asks about one code only; this makes sure that no signers are left under any
    // other.
    QVERIFY(fixture->storage().allPayerSigners().empty());
}

void TestDirectoriesOnServer::separatorTypedNeverReachesTheRecord()
{
    auto form = openDirectory(QStringLiteral("payer"));
    QVERIFY(form);
    // ':' separates the fields of a record, so one that got through would shift all the fields
    // after it: "K:1" would be read as code "K" and name "1". The box drops it and joins the rest
    // into "K1".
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

    QCOMPARE(boxTexts(recordBoxes(*form)),
             (QStringList{QStringLiteral("K1"), QStringLiteral("Ім'я"), QStringLiteral("Банк"),
                          QStringLiteral("300001"), QStringLiteral("26001")}));
    QCOMPARE(form->ComboBox2->items(), QStringList{QStringLiteral("26001")});

    // The institution window keeps its seven fields the same way.
    TFormKodUst institution;
    QVERIFY(showActive(&institution));
    typeInto(institution.Edit1, QStringLiteral("Шко:ла"));
    typeInto(institution.Edit7, QStringLiteral("0214:5678"));
    QTest::mouseClick(institution.BitBtn1, Qt::LeftButton);
    QTest::mouseClick(institution.BitBtn3, Qt::LeftButton);
    // In this window BitBtn2 loads the stored values, whereas in the counterparty windows it
    // deletes the record.
    QTest::mouseClick(institution.BitBtn2, Qt::LeftButton);
    QCOMPARE(institution.Edit1->text(), QStringLiteral("Школа"));
    // Never typed into, so it comes back empty, and the empty fields between must not move the
    // seventh value.
    QCOMPARE(institution.Edit2->text(), QString());
    QCOMPARE(institution.Edit7->text(), QStringLiteral("02145678"));
}

// A pasted control character or half of a surrogate pair is kept out of a
// box as ':' is; a code longer than a key may be is refused with a message
// when saved, and nothing is stored.
void TestDirectoriesOnServer::controlCharactersAndOverlongKeysNeverReachTheStore()
{
    auto form = openDirectory(QStringLiteral("payer"));
    QVERIFY(form);
    // Goes through the clipboard and the paste shortcut, so the text arrives as a user's paste
    // would and not through setText().
    const auto paste = [](QWidget *box, const QString &text) {
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    };
    paste(form->Edit1, u"K\t1"_qs + QChar(0));
    // The line break and the lone high surrogate are both removed without a space in their place,
    // so the two words join into "Ім'ядруге".
    paste(form->Edit2, u"Ім'я\nдруге"_qs + QChar(0xD800));
    paste(form->Edit5, u"26\r\n001"_qs);
    QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
    QCOMPARE(form->ComboBox1->items(), QStringList{u"K1"_qs});
    // Five fields are expected: code, name, two left empty and the account. The empty pair gives
    // the three colons before 26001.
    QCOMPARE(dblink::ServerCall(record::lines::PLWSP, u"K1"_qs), u"K1:Ім'ядруге:::26001"_qs);

    // One character over the limit of 200 that the message names.
    form->Edit1->setText(QString(201, u'7'));
    QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
    QCOMPARE(boxes->texts(RecordingMessageBoxes::Kind::ErrorBox),
             QStringList{u"Не записано: поле «код» має 201 символів, а ключ — не більше 200."_qs});
    // The error was expected; left in the log it would fail the test in cleanup().
    boxes->clear();
    QCOMPARE(form->ComboBox1->items(), QStringList{u"K1"_qs});
    QCOMPARE(dblink::ServerCall(record::lines::PLRSP, u"K1"_qs), QString());
}

// An account holding ':' (stored by some other writer: the windows and load
// refuse it) comes back from the account walk as the same reply again and
// again. Choosing its code shows an error box naming the list, and the window
// goes on.
void TestDirectoriesOnServer::damagedAccountStopsTheListWithAnErrorBox()
{
    // Written straight to the storage, because the boxes would drop the ':' on entry.
    fixture->storage().storeCounterparty({storage::CounterpartyKind::Payer, QStringLiteral("7"),
                                          QStringLiteral("Платник"), QString(), QString(), QStringLiteral("12:34")});
    BoundedControl bounded(*fixture->control);
    // Set before the window opens, so that its server calls are counted from the first one.
    dblink::Channel::setOverride(&bounded);
    auto form = openDirectory(QStringLiteral("payer"));
    QVERIFY(form);
    form->ComboBox1->setFocus();
    QTest::keyClick(form->ComboBox1, Qt::Key_Down);
    QCOMPARE(form->ComboBox1->text(), QStringLiteral("7"));

    const QStringList errors = boxes->texts(RecordingMessageBoxes::Kind::ErrorBox);
    // At least one error box is required, but their number is left open. Each one has to begin
    // with the name of the list that could not be read to its end.
    QVERIFY(!errors.isEmpty());
    for (const QString &error : errors)
        QVERIFY2(error.startsWith(QStringLiteral("Список «рахунки платника з кодом 7» не прочитано до кінця")),
                 qPrintable(error));
    // The damaged account may be listed once or not at all, but a repeated reply must not add it
    // again.
    QVERIFY2(form->ComboBox2->items().size() <= 1, qPrintable(form->ComboBox2->items().join(u'|')));
    boxes->clear();

    // The window is still usable: another code is stored and listed.
    fill(recordBoxes(*form), {QStringLiteral("8"), QStringLiteral("Інший"), QString(), QString(), QStringLiteral("1")});
    QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
    QCOMPARE(form->ComboBox1->items(), (QStringList{QStringLiteral("7"), QStringLiteral("8")}));
    // The bounded control is local to this function, so the channel is handed back to the fixture
    // while that object still exists.
    fixture->use();
}

void TestDirectoriesOnServer::institutionRoundTrip_data()
{
    QTest::addColumn<QStringList>("texts");
    const QStringList details{QStringLiteral("Школа №5"),   QStringLiteral("Петренко П.П."),
                              QStringLiteral("1234567890"), QStringLiteral("Іваненко І.І."),
                              QStringLiteral("0987654321"), QStringLiteral("26001000123"),
                              QStringLiteral("02145678")};
    QTest::newRow("seven values") << details;
    QStringList noHeadCode = details;
    // A gap in the middle: the values after the third must not move up into its place.
    noHeadCode[2].clear();
    QTest::newRow("head's code empty") << noHeadCode;
    // Six empty fields come before the only value, which must still land in the seventh box.
    QStringList onlyLast(6, QString());
    onlyLast << QStringLiteral("02145678");
    QTest::newRow("only the last field") << onlyLast;
}

// Saves in one window and loads in another. The inner block destroys the first window before the
// second opens, so the values can only come back through the server.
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

// Supplies main() with an application object, which the windows need. The generated moc source is
// included after it because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_MAIN(TestDirectoriesOnServer)
#include "tst_directories_server.moc"
