// Pictures of the orders journal with what happened to its orders, on the
// demonstration office: the state column, the filter "ще не вивантажені" with
// a range of days, and an order's history window. Not a test.
//   journal_shot FOLDER
// Pictures: journal-states.png, journal-not-exported.png, journal-history.png.

#include <admin/DemoOffice.h>
#include <dblink/Channel.h>
#include <dblink/TVisM.h>
#include <journal/JournalFilter.h>
#include <journal/JournalModel.h>
#include <journal/OrderHistoryWindow.h>
#include <journal/TFormJournal.h>
#include <record/OrderEvents.h>
#include <server/Server.h>
#include <storage/Storage.h>
#include <support/RecordingMessageBoxes.h>
#include <toolkit/TComboBox.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimeZone>

namespace {

QTextStream err(stderr);

// Returns false instead of throwing when the file can't be written, so main can go on to the next
// picture. The wait runs the event loop for 200 ms, which lets a window just shown or changed lay
// itself out and paint before it is grabbed.
bool save(QWidget *window, const QString &file)
{
    QTest::qWait(200);
    if (!window->grab().save(file)) {
        err << "journal_shot: could not save " << file << "\n";
        return false;
    }
    QTextStream(stdout) << "saved " << file << "\n";
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 2) {
        err << "usage: journal_shot FOLDER\n";
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QTemporaryDir dir;
    storage::ServerSettings settings;
    // The whole office lives in an SQLite database in the temporary folder. The folder is declared
    // outside the try block, so it is removed only after the server has gone.
    settings.url = QStringLiteral("sqlite:") + dir.path();
    try {
        dblink::TVisM control(server::Server::open(settings));
        server::Server &server = control.server();
        storage::Storage &storage = server.storage();
        server.clock().setToday([] { return QDate(2025, 1, 20); });
        storage.setWorkstationUser(QStringLiteral("buh"));
        int minute = 0;
        // Each reading of the clock is a minute later than the last: 09:00, 09:01, 09:02. Events
        // recorded one after another thus get different times in the history picture.
        server.clock().setNow(
            [&minute] { return QDateTime(QDate(2025, 1, 20), QTime(9, 0).addSecs(60 * minute++), QTimeZone(7200)); });
        admin::DemoOffice::fill(storage);
        dblink::Channel::setOverride(&control);
        RecordingMessageBoxes boxes;

        const QString year = QStringLiteral("2025");
        QStringList numbers;
        for (QString n = storage.nextNumber(year, QString()); !n.isEmpty(); n = storage.nextNumber(year, n))
            numbers << n;
        if (numbers.size() < 6)
            throw std::runtime_error("the demonstration office has too few orders");
        // Four orders printed, the first three of them then exported, and the third stored once
        // more by another user below. The pictures so get several states side by side, and the
        // third order gets the longest history.
        storage.recordOrderEvents(year, numbers.mid(0, 4), record::history::printed, record::history::onPaper,
                                  QString());
        storage.recordOrderEvents(year, numbers.mid(0, 3), record::history::exported, record::history::toBank,
                                  QStringLiteral("/home/buh/Документи/1c_to_kl.txt"));
        storage.setWorkstationUser(QStringLiteral("olena"));
        if (const auto changed = storage.order(year, numbers.at(2)))
            storage.storeOrder(*changed);

        TFormJournal form;
        form.show();
        form.ComboBox1->setText(year);
        form.ComboBox1Change();
        bool ok = save(&form, out.filePath(QStringLiteral("journal-states.png")));

        form.ComboBox2->setCurrentText(QStringLiteral("ще не вивантажені"));
        form.DateEdit1->setDate(QDate(2025, 1, 13));
        form.DateEdit2->setDate(QDate(2025, 1, 31));
        // The save stands on the left of && so that this picture is taken even when the one before
        // failed; ok still remembers the failure.
        ok = save(&form, out.filePath(QStringLiteral("journal-not-exported.png"))) && ok;

        form.ComboBox2->setCurrentIndex(0);
        form.ComboBox1Change();
        form.Table1->setCurrentIndex(form.shown().index(2, 0));
        form.BitBtn8->click();
        auto *history = form.findChild<journal::OrderHistoryWindow *>();
        // A history window that did not open gives a null pointer, which counts as a failed
        // picture and is not passed to save.
        ok = history && save(history, out.filePath(QStringLiteral("journal-history.png"))) && ok;
        dblink::Channel::setOverride(nullptr);
        return ok ? 0 : 1;
    } catch (const std::exception &e) {
        dblink::Channel::setOverride(nullptr);
        err << "journal_shot: " << e.what() << "\n";
        return 1;
    }
}
