/*
 * Lays out an order's recorded events as a read-only table of time, user and deed, with a button
 * to close it. The constructor does all the work: it copies the texts out of the history it is
 * given, so the history need not outlive the call. when() and whatHappened() word single events
 * and fall back to the stored text where they do not know it.
 */
#include "OrderHistoryWindow.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace journal {

namespace history = record::history;

OrderHistoryWindow::OrderHistoryWindow(const QString &year, const QString &number, const history::History &h,
                                       QWidget *parent)
    : QDialog(parent)
    , m_table(new QTableWidget(int(h.events.size()), 3, this))
{
    setObjectName(QStringLiteral("OrderHistoryWindow"));
    setWindowTitle(tr("Історія доручення № %1 за %2 рік").arg(number, year));
    auto *layout = new QVBoxLayout(this);
    // An order no longer stored can still have events, so the note is added and the table is
    // filled all the same.
    if (!h.stored) {
        auto *gone = new QLabel(tr("Доручення зараз не записане."), this);
        gone->setObjectName(QStringLiteral("NotStored"));
        layout->addWidget(gone);
    }
    m_table->setObjectName(QStringLiteral("Events"));
    m_table->setHorizontalHeaderLabels({tr("Час"), tr("Користувач"), tr("Що")});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setColumnWidth(0, 140);
    m_table->setColumnWidth(1, 140);
    // The table was created with one row an event, so every row set here exists.
    for (int row = 0; row < h.events.size(); ++row) {
        const history::Event &e = h.events.at(row);
        const QString texts[] = {when(e), history::who(e), whatHappened(e)};
        for (int column = 0; column < 3; ++column) {
            auto *item = new QTableWidgetItem(texts[column]);
            // The tooltip gives the whole text where a column is too narrow for it, as with a long
            // file path.
            item->setToolTip(texts[column]);
            // The table takes ownership of the item.
            m_table->setItem(row, column, item);
        }
    }
    if (h.events.isEmpty()) {
        auto *none = new QLabel(tr("Подій не записано."), this);
        none->setObjectName(QStringLiteral("NoEvents"));
        layout->addWidget(none);
    }
    layout->addWidget(m_table);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *close = buttons->addButton(tr("Закрити"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("Close"));
    // The button has the reject role, so a click on it reaches reject() through the box.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(640, 300);
}

QString OrderHistoryWindow::when(const history::Event &event)
{
    // "2026-12-17T10:15:30" becomes "17.12.2026 10:15:30"; a text that cannot be read as a time is
    // shown unchanged.
    const QDateTime at = QDateTime::fromString(event.at, Qt::ISODate);
    return at.isValid() ? at.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) : event.at;
}

QString OrderHistoryWindow::whatHappened(const history::Event &event)
{
    // Adds the file only when one was recorded. Both texts go in with one arg() call, so a "%1"
    // inside a file name is not taken for a place to fill.
    const auto withFile = [&event](const QString &text) {
        return event.file.isEmpty() ? text : tr("%1: %2").arg(text, event.file);
    };
    if (event.event == history::saved)
        return tr("записано");
    if (event.event == history::deleted)
        return tr("знищено");
    if (event.event == history::printed) {
        if (event.how == history::onPaper)
            return tr("надруковано на папері");
        if (event.how == history::intoPdf)
            return withFile(tr("збережено у PDF"));
        if (event.how == history::inSpreadsheet)
            return tr("заповнено бланк у таблиці для друку");
        // A way of printing not known here is shown by its stored name, in brackets.
        return withFile(tr("надруковано (%1)").arg(event.how));
    }
    if (event.event == history::exported) {
        if (event.how == history::toBank)
            return withFile(tr("вивантажено у файл для банку"));
        if (event.how == QLatin1String("csv"))
            return withFile(tr("вивантажено в таблицю CSV"));
        return withFile(tr("вивантажено (%1)").arg(event.how));
    }
    // An event of an unknown kind still gets its line, under its stored name.
    return withFile(event.event);
}

} // namespace journal
