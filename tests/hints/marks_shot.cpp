// Shows the four windows with marks on the demonstration office, each once as
// loaded (the account's mark showing the bank's name) and once with an IBAN
// typed one digit short (its mark showing why it is wrong), and saves a
// picture of the screen around each, tooltip included, so that
// scripts/shot-marks can run it under a virtual display; not a test.
//   marks_shot FOLDER
// Pictures: marks-<window>.png and marks-<window>-invalid.png for kodpl,
// kodod, kodust and payorder.

#include <admin/DemoOffice.h>
#include <dblink/Channel.h>
#include <dblink/TVisM.h>
#include <directories/TFormKodOd.h>
#include <directories/TFormKodPl.h>
#include <directories/TFormKodUst.h>
#include <hints/BankNames.h>
#include <hints/CheckMark.h>
#include <payorder/TFormPayOrder.h>
#include <server/Server.h>
#include <storage/Storage.h>
#include <support/RecordingMessageBoxes.h>
#include <toolkit/Fonts.h>
#include <toolkit/TComboBox.h>
#include <toolkit/TEdit.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QToolTip>

namespace {

QTextStream err(stderr);

// An IBAN of the demo office's payer 20405331, one digit short.
const QString ShortIban = QStringLiteral("UA13899998000003541200100249");

// The screen around the window, and the tooltip if one is up.
bool save(QWidget *window, const QString &file)
{
    QTest::qWait(400);
    QRect area = window->frameGeometry();
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && top->inherits("QTipLabel"))
            area = area.united(top->geometry());
    }
    area.adjust(-8, -8, 8, 8);
    const QPixmap picture = window->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    if (picture.isNull() || !picture.save(file)) {
        err << "marks_shot: could not save " << file << "\n";
        return false;
    }
    QTextStream(stdout) << "saved " << file << "\n";
    return true;
}

// Shows the mark's tooltip as the mouse resting on it would.
void showTip(QWidget *window, const QString &boxName)
{
    auto *mark = window->findChild<hints::CheckMark *>(boxName + QStringLiteral("Mark"));
    QToolTip::showText(mark->mapToGlobal(QPoint(mark->width() / 2, mark->height())), mark->toolTip(), mark);
}

bool show(QWidget *window)
{
    window->show();
    return QTest::qWaitForWindowActive(window, 20000);
}

// Waits for the bank names, shows the account mark's tooltip, saves; then types
// the short IBAN into the account box and does it again.
bool shoot(QWidget *window, QWidget *accountBox, const QString &name, const QString &folder)
{
    QTest::qWait(hints::BankNames::DelayMs * 3);
    const QString account = accountBox->objectName();
    showTip(window, account);
    if (!save(window, QDir(folder).filePath(QStringLiteral("marks-%1.png").arg(name))))
        return false;
    QToolTip::hideText();
    QLineEdit *edit = qobject_cast<QLineEdit *>(accountBox);
    if (!edit)
        edit = qobject_cast<QComboBox *>(accountBox)->lineEdit();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, ShortIban);
    showTip(window, account);
    const bool saved = save(window, QDir(folder).filePath(QStringLiteral("marks-%1-invalid.png").arg(name)));
    QToolTip::hideText();
    return saved;
}

template<typename Form>
bool directory(const QString &code, const QString &name, const QString &folder)
{
    Form form;
    if (!show(&form))
        return false;
    form.ComboBox1->setText(code);
    form.ComboBox1Click();
    // The last account chosen from the list, as a user would: both account boxes hold an IBAN.
    form.ComboBox2->setItemIndexSilently(form.ComboBox2->count() - 1);
    form.ComboBox2Click();
    return shoot(&form, form.Edit5, name, folder);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    toolkit::installFontSubstitutions();
    const QStringList args = application.arguments();
    if (args.size() != 2) {
        err << "usage: marks_shot FOLDER\n";
        return 2;
    }
    const QString &folder = args[1];
    QTemporaryDir data;
    storage::ServerSettings settings;
    settings.url = QStringLiteral("sqlite:") + data.filePath(QStringLiteral("office.sqlite"));
    std::unique_ptr<server::Server> office = server::Server::open(settings);
    admin::DemoOffice::fill(office->storage());
    dblink::TVisM control(std::move(office));
    dblink::Channel::setOverride(&control);
    RecordingMessageBoxes boxes; // an error would be a failed picture, not a dialog in it

    bool done = directory<TFormKodPl>(QStringLiteral("20405331"), QStringLiteral("kodpl"), folder)
                && directory<TFormKodOd>(QStringLiteral("21560766"), QStringLiteral("kodod"), folder);
    if (done) {
        TFormKodUst form;
        done = show(&form);
        form.BitBtn2Click();
        done = done && shoot(&form, form.Edit6, QStringLiteral("kodust"), folder);
    }
    if (done) {
        TFormPayOrder form;
        done = show(&form);
        QTest::qWait(200); // the activation loads the proposed number first
        form.ComboBox1->setText(QStringLiteral("5"));
        form.ComboBox1Click();
        done = done && shoot(&form, form.ComboBox3, QStringLiteral("payorder"), folder);
    }
    dblink::Channel::setOverride(nullptr);
    for (const QString &box : boxes.log())
        err << "marks_shot: " << box << "\n";
    return done && boxes.shown.isEmpty() ? 0 : 1;
}
