#include "support/RecordingMessageBoxes.h"
#include "support/Settled.h"

#include <toolkit/Handler.h>
#include <toolkit/MessageBoxes.h>
#include <toolkit/TComboBox.h>
#include <toolkit/TForm.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <functional>
#include <stdexcept>

using toolkit::TForm;

namespace {

// A form that counts its activations and has a field, a combo box and a button.
class CountingForm : public TForm {
public:
    int activations = 0;
    int clicks = 0;
    QLineEdit *field;
    toolkit::TComboBox *combo;
    QPushButton *button;
    bool reachedAfterThrow = false;

    CountingForm()
        : field(new QLineEdit(this))
        , combo(new toolkit::TComboBox(this))
        , button(new QPushButton(QStringLiteral("Записати"), this))
    {
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(field);
        layout->addWidget(combo);
        layout->addWidget(button);
        combo->addItemSilently(QStringLiteral("1"));
        combo->addItemSilently(QStringLiteral("2"));
        connect(this, &TForm::activate, this, [this]() { ++activations; });
        connect(button, &QPushButton::clicked, this, [this]() { ++clicks; });
    }

    void failingHandler()
    {
        throw std::runtime_error("Збій сервера");
        reachedAfterThrow = true;
    }
};

// Brings the window to the front as a window manager would (the offscreen
// platform leaves the activation on a window that was hidden) and waits for it.
bool bringBack(QWidget *window)
{
    window->activateWindow();
    return QTest::qWaitFor([window]() {
        return QApplication::activeWindow() == window && QGuiApplication::focusWindow() == window->windowHandle();
    });
}

// Runs `answer` on the message box once it is up and has the focus; a box
// that never comes leaves the check to the caller.
void whenMessageBoxUp(std::function<void(QMessageBox *)> answer)
{
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer = std::move(answer)]() {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || QApplication::activeWindow() != box)
            return;
        poll->stop();
        poll->deleteLater();
        answer(box);
    });
    poll->start();
    // Stop waiting after a while so that a box that never came does not leave
    // the timer for the next test.
    QTimer::singleShot(5000, poll, [poll]() { poll->deleteLater(); });
}

} // namespace

class TstForm : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void activatedOnceWhenShown();
    void activatedAfterAnotherWindowOfTheProgram();
    void notActivatedAfterAnotherApplication();
    void notActivatedAfterPopups();
    void messageBoxesDoNotCountAsLeavingTheWindow_data();
    void messageBoxesDoNotCountAsLeavingTheWindow();
    void questionIsAskedInUkrainianWithNoAsDefault();
    void recordingBoxesDoNotActivateAgain();
    void handlerGuardShowsTheErrorAndSwallowsIt_data();
    void handlerGuardShowsTheErrorAndSwallowsIt();
    void boundHandlerIsGuarded();
    void escapeAndEnterDoNotCloseOrPress();
    void fixedSizeWithCloseBoxOnly();
    void sizeAndPlaceWithTheFrame_data();
    void sizeAndPlaceWithTheFrame();
    void errorWhileCreatingStandsOverTheWindow();
    void childrenStayOutOfTheWindowsEvents();
};

void TstForm::activatedOnceWhenShown()
{
    CountingForm form;
    form.show();
    QTRY_COMPARE(form.activations, 1);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCoreApplication::processEvents();
    // The focus reaching the window it was shown in is the same activation.
    QCOMPARE(form.activations, 1);

    // Also when the window system hands the focus over before the activation
    // of the showing is delivered.
    CountingForm quick;
    quick.show();
    emit qGuiApp->focusWindowChanged(quick.windowHandle());
    QVERIFY(QTest::qWaitForWindowActive(&quick));
    QTRY_COMPARE(quick.activations, 1);
    QCoreApplication::processEvents();
    QCOMPARE(quick.activations, 1);

    form.hide();
    form.show();
    QTRY_COMPARE(form.activations, 2);
}

void TstForm::activatedAfterAnotherWindowOfTheProgram()
{
    CountingForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTRY_COMPARE(form.activations, 1);

    QWidget other;
    other.show();
    QVERIFY(bringBack(&other));
    QCoreApplication::processEvents();
    QCOMPARE(form.activations, 1);

    QVERIFY(bringBack(&form));
    QTRY_COMPARE(form.activations, 2);

    // Another form: each is activated when it gets the focus back from the other.
    CountingForm second;
    second.show();
    QTRY_COMPARE(second.activations, 1);
    QVERIFY(bringBack(&second));
    QVERIFY(bringBack(&form));
    QTRY_COMPARE(form.activations, 3);
    QVERIFY(bringBack(&second));
    QTRY_COMPARE(second.activations, 2);
}

void TstForm::notActivatedAfterAnotherApplication()
{
    CountingForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTRY_COMPARE(form.activations, 1);

    // What the window system reports when the user goes to another
    // application and comes back: no focus window, then the form's again.
    emit qGuiApp->focusWindowChanged(nullptr);
    emit qGuiApp->focusWindowChanged(form.windowHandle());
    QCoreApplication::processEvents();
    QCOMPARE(form.activations, 1);
}

void TstForm::notActivatedAfterPopups()
{
    CountingForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTRY_COMPARE(form.activations, 1);

    QMenu menu(&form);
    menu.addAction(QStringLiteral("Вихід"));
    menu.popup(form.mapToGlobal(QPoint(10, 10)));
    QTRY_VERIFY(menu.isVisible());
    QTRY_COMPARE(QGuiApplication::focusWindow(), menu.windowHandle());
    menu.close();
    QVERIFY(bringBack(&form));

    form.combo->showPopup();
    QTRY_VERIFY(form.combo->view()->isVisible());
    form.combo->hidePopup();
    QVERIFY(bringBack(&form));

    QCoreApplication::processEvents();
    QCOMPARE(form.activations, 1);
}

void TstForm::messageBoxesDoNotCountAsLeavingTheWindow_data()
{
    QTest::addColumn<int>("kind"); // 0: error box, 1: error dialog, 2: question
    QTest::addColumn<int>("icon");
    QTest::newRow("error box") << 0 << int(QMessageBox::Critical);
    // "No Microsoft Excel": the order typed in the window under it must survive it.
    QTest::newRow("error dialog") << 1 << int(QMessageBox::Critical);
    QTest::newRow("question") << 2 << int(QMessageBox::Question);
}

// Every box is titled with the program's name (not the file's), and closing
// it gives the focus back to the form without activating it again.
void TstForm::messageBoxesDoNotCountAsLeavingTheWindow()
{
    QFETCH(int, kind);
    QFETCH(int, icon);
    CountingForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTRY_COMPARE(form.activations, 1);

    QString title;
    int shownIcon = -1;
    whenMessageBoxUp([&](QMessageBox *box) {
        title = box->windowTitle();
        shownIcon = box->icon();
        box->accept();
    });
    toolkit::MessageBoxes &boxes = toolkit::MessageBoxes::current();
    if (kind == 0)
        boxes.errorBox(&form, QStringLiteral("Збій"));
    else if (kind == 1)
        boxes.errorDialog(&form, QStringLiteral("No Microsoft Excel"));
    else
        boxes.question(&form, QStringLiteral("Замінити?"));
    QCOMPARE(title, QStringLiteral("Платіжка"));
    QCOMPARE(shownIcon, icon);
    QVERIFY(bringBack(&form));
    QVERIFY(testsupport::settled(&form));
    QCOMPARE(form.activations, 1);
}

void TstForm::questionIsAskedInUkrainianWithNoAsDefault()
{
    CountingForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTRY_COMPARE(form.activations, 1);

    QStringList buttons;
    QString defaultButton;
    whenMessageBoxUp([&](QMessageBox *box) {
        for (QAbstractButton *button : box->buttons())
            buttons.append(button->text());
        defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        QTest::keyClick(box, Qt::Key_Return);
    });
    QVERIFY(!toolkit::MessageBoxes::current().question(&form, QStringLiteral("Видалити?")));
    buttons.sort();
    QCOMPARE(buttons, QStringList({QStringLiteral("Ні"), QStringLiteral("Так")}));
    QCOMPARE(defaultButton, QStringLiteral("Ні"));

    whenMessageBoxUp([](QMessageBox *box) {
        for (QAbstractButton *button : box->buttons()) {
            if (button->text() == QStringLiteral("Так"))
                button->click();
        }
    });
    QVERIFY(toolkit::MessageBoxes::current().question(&form, QStringLiteral("Видалити?")));

    QVERIFY(bringBack(&form));
    QCoreApplication::processEvents();
    QCOMPARE(form.activations, 1);
}

void TstForm::recordingBoxesDoNotActivateAgain()
{
    RecordingMessageBoxes boxes;
    CountingForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTRY_COMPARE(form.activations, 1);

    toolkit::runHandler(
        &form, [&]() { toolkit::MessageBoxes::current().errorDialog(&form, QStringLiteral("No Microsoft Excel")); });
    toolkit::MessageBoxes::current().errorBox(&form, QStringLiteral("Збій"));
    boxes.answerNext(true);
    QVERIFY(toolkit::MessageBoxes::current().question(&form, QStringLiteral("Так?")));
    QVERIFY(!toolkit::MessageBoxes::current().question(&form, QStringLiteral("Ні?")));
    QVERIFY(testsupport::settled(&form));
    QCOMPARE(form.activations, 1);
    QCOMPARE(boxes.log(), QStringList({QStringLiteral("dialog: No Microsoft Excel"), QStringLiteral("error: Збій"),
                                       QStringLiteral("question: Так?"), QStringLiteral("question: Ні?")}));
}

void TstForm::handlerGuardShowsTheErrorAndSwallowsIt_data()
{
    QTest::addColumn<int>("what"); // 0: nothing thrown, 1: std::runtime_error, 2: something else
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("no error") << 0 << QStringList();
    QTest::newRow("an error's UTF-8 text") << 1 << QStringList({QStringLiteral("Збій сервера: ґанок")});
    QTest::newRow("anything else thrown") << 2 << QStringList({QStringLiteral("Невідома помилка")});
}

void TstForm::handlerGuardShowsTheErrorAndSwallowsIt()
{
    QFETCH(int, what);
    QFETCH(QStringList, shown);

    RecordingMessageBoxes boxes;
    bool rest = false;
    toolkit::runHandler(nullptr, [&]() {
        if (what == 1)
            throw std::runtime_error("Збій сервера: ґанок");
        if (what == 2)
            throw 42;
        rest = true;
    });
    QCOMPARE(rest, what == 0);
    QCOMPARE(boxes.texts(RecordingMessageBoxes::Kind::ErrorBox), shown);
    QCOMPARE(boxes.shown.size(), shown.size());
}

void TstForm::boundHandlerIsGuarded()
{
    RecordingMessageBoxes boxes;
    CountingForm form;
    QPushButton trigger;
    toolkit::bindHandler(&trigger, &QPushButton::clicked, &form, &CountingForm::failingHandler);
    trigger.click();
    trigger.click();
    QVERIFY(!form.reachedAfterThrow);
    QCOMPARE(boxes.log(), QStringList({QStringLiteral("error: Збій сервера"), QStringLiteral("error: Збій сервера")}));
}

void TstForm::escapeAndEnterDoNotCloseOrPress()
{
    CountingForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.field->setFocus();
    QTest::keyClick(form.field, Qt::Key_Return);
    QTest::keyClick(form.combo, Qt::Key_Return);
    QTest::keyClick(form.field, Qt::Key_Escape);
    QCOMPARE(form.clicks, 0);
    QVERIFY(form.isVisible());
    QCOMPARE(form.result(), 0);

    // Enter on the button itself still presses it.
    form.button->setFocus();
    QTest::keyClick(form.button, Qt::Key_Return);
    QCOMPARE(form.clicks, 1);
    QVERIFY(form.isVisible());
}

void TstForm::fixedSizeWithCloseBoxOnly()
{
    TForm client;
    client.setFixedClientSize(300, 200);
    client.centreOnScreen();
    client.show();
    QVERIFY(QTest::qWaitForWindowExposed(&client));
    QCOMPARE(client.size(), QSize(300, 200));
    QCOMPARE(client.minimumSize(), client.maximumSize());
    const Qt::WindowFlags flags = client.windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(flags & Qt::CustomizeWindowHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(flags & Qt::WindowContextHelpButtonHint));
}

namespace {

// The window's place and size with the frame as the window system reports it
// (frameGeometry() may still hold a frame the widget knew of earlier).
QRect outerRect(const QWidget &window) { return window.geometry().marginsAdded(window.windowHandle()->frameMargins()); }

QString describe(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

void TstForm::sizeAndPlaceWithTheFrame_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("resizable");
    QTest::newRow("fixed client size") << QStringLiteral("client") << false;
    QTest::newRow("fixed outer size") << QStringLiteral("outer") << false;
    QTest::newRow("resizable outer size") << QStringLiteral("resizable") << true;
}

// Offscreen the frame is known as soon as the window is shown; under a window
// manager it comes later, and the same checks hold once it has settled.
void TstForm::sizeAndPlaceWithTheFrame()
{
    QFETCH(QString, kind);
    QFETCH(bool, resizable);

    TForm form;
    if (kind == QLatin1String("client"))
        form.setFixedClientSize(320, 240);
    else if (kind == QLatin1String("outer"))
        form.setFixedOuterSize(320, 240);
    else
        form.setOuterSize(320, 240);
    form.centreOnScreen();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    if (kind == QLatin1String("client"))
        QTRY_COMPARE(form.size(), QSize(320, 240));
    else
        QTRY_COMPARE(outerRect(form).size(), QSize(320, 240));
    const QPoint centre = form.screen()->availableGeometry().center();
    QTRY_VERIFY2((outerRect(form).center() - centre).manhattanLength() <= 2,
                 qPrintable(describe(outerRect(form)) + QStringLiteral(" around ") + describe(QRect(centre, centre))));
    QCOMPARE(form.minimumSize() != form.maximumSize(), resizable);

    // Once settled, the size is not asked for again: the user's size and
    // place stay through moves and activations.
    const QSize userSize = resizable ? QSize(400, 300) : form.size();
    if (resizable)
        form.resize(userSize);
    // (The client's place: pos() counts the frame as the widget knows it.)
    const QPoint userPlace = form.geometry().topLeft() + QPoint(-37, 21);
    form.move(form.pos() + QPoint(-37, 21));
    QTRY_COMPARE(form.geometry().topLeft(), userPlace);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QDialog other;
    other.show();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    other.hide();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCoreApplication::processEvents();
    QCOMPARE(form.size(), userSize);
    QCOMPARE(form.geometry().topLeft(), userPlace);
}

// An error raised while a window is created (its creation handler runs before
// it is shown) appears over the place where the window then shows, not over
// the screen's corner where Qt keeps a window not yet shown.
void TstForm::errorWhileCreatingStandsOverTheWindow()
{
    QPoint boxCentre;
    whenMessageBoxUp([&](QMessageBox *box) {
        boxCentre = box->geometry().center();
        box->accept();
    });
    TForm form;
    form.setFixedClientSize(500, 400);
    form.centreOnScreen();
    toolkit::runHandler(&form, []() { throw std::runtime_error("Збій під час створення вікна"); });
    QVERIFY(!boxCentre.isNull());

    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTRY_VERIFY2((outerRect(form).center() - boxCentre).manhattanLength() <= 8,
                 qPrintable(describe(outerRect(form)) + QStringLiteral(", the box around ")
                            + describe(QRect(boxCentre, boxCentre))));
}

namespace {

// Counts the events it is given to filter.
class FilterSpy : public QObject {
public:
    using QObject::QObject;
    int filtered = 0;

protected:
    bool eventFilter(QObject *, QEvent *) override
    {
        ++filtered;
        return false;
    }
};

} // namespace

// The form watches its window for the frame with an object of its own; no
// child of the form is ever put in its place, at the first showing or a later one.
void TstForm::childrenStayOutOfTheWindowsEvents()
{
    TForm form;
    auto *child = new FilterSpy(&form);
    form.setOuterSize(320, 240);
    form.centreOnScreen();
    for (int showing = 0; showing < 2; ++showing) {
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.hide();
    }
    QCOMPARE(child->filtered, 0);
}

QTEST_MAIN(TstForm)
#include "tst_form.moc"
