#pragma once

// A scripted office behind the recording fake: the answers a server would give
// to the order window's lines, from data a test sets up. Each line is answered
// from the data at the time of the call, so a test can change the data between
// actions (another user saving an order, say).

#include <record/PaymentOrderRecord.h>
#include <record/SameOrder.h>
#include <record/ServerLines.h>
#include <support/FakeControl.h>

#include <QMap>
#include <QStringList>
#include <QTest>
#include <QWidget>

struct StoredOrder {
    QString payer;   // PayerPart
    QString payee;   // PayeePart
    QString purpose; // PurposePart
};

class OfficeScript {
public:
    QString year = QStringLiteral("2026");
    QString today = QStringLiteral("05.03.2026");
    QStringList years{QStringLiteral("2025"), QStringLiteral("2026")};
    QMap<QString, QStringList> numbers; // year -> stored numbers, in the server's order
    QMap<QString, StoredOrder> orders;  // OrderKey -> parts
    QStringList payerCodes;
    QStringList payeeCodes;
    QMap<QString, QString> payers;       // code -> CounterpartyRecord
    QMap<QString, QString> payees;       // code -> CounterpartyRecord
    QMap<QString, QStringList> accounts; // code -> accounts (payers and payees)
    QMap<QString, QStringList> history;  // entry line -> records of its one page, ending record excluded

    // Answers every line the window runs.
    void answer(FakeControl &fake)
    {
        namespace lines = record::lines;
        fake.respond(lines::DR, [this](const FakeControl::Call &) { return year; });
        fake.respond(lines::DDMR, [this](const FakeControl::Call &) { return today; });
        fake.respond(lines::DOWR, [this](const FakeControl::Call &c) { return next(years, c.p0); });
        fake.respond(lines::PLRSP, [this](const FakeControl::Call &c) { return next(payerCodes, c.p0); });
        fake.respond(lines::ODRSP, [this](const FakeControl::Call &c) { return next(payeeCodes, c.p0); });
        fake.respond(lines::DOWN, [this](const FakeControl::Call &c) {
            const QString y = c.p0.section(u':', 0, 0);
            const QString n = next(numbers.value(y), c.p0.section(u':', 1));
            return y + u':' + n;
        });
        fake.respond(lines::DOWSPPL, [this](const FakeControl::Call &c) { return orders.value(c.p0).payer; });
        fake.respond(lines::DOWSPOD, [this](const FakeControl::Call &c) { return orders.value(c.p0).payee; });
        fake.respond(lines::DOWSPPR, [this](const FakeControl::Call &c) { return orders.value(c.p0).purpose; });
        fake.respond(lines::DOWSAME, [this](const FakeControl::Call &c) { return sameOrder(c.p0); });
        fake.respond(lines::PLWSP, [this](const FakeControl::Call &c) { return payers.value(c.p0); });
        fake.respond(lines::ODWSP, [this](const FakeControl::Call &c) { return payees.value(c.p0); });
        const auto accountWalk = [this](const FakeControl::Call &c) {
            const QString code = c.p0.section(u':', 0, 0);
            return code + u':' + next(accounts.value(code), c.p0.section(u':', 1));
        };
        fake.respond(lines::PLWSPK, accountWalk);
        fake.respond(lines::ODWSPK, accountWalk);
        fake.respond(lines::DS, [](const FakeControl::Call &c) { return QStringLiteral("слова ") + c.p0; });
        fake.respond(lines::DORK, [](const FakeControl::Call &c) { return QStringLiteral("знищено ") + c.p0; });
        for (const QString &line : {lines::DOWSZPR, lines::DOWEND, lines::DOWPUP, lines::DOWDOWN}) {
            fake.respond(line, [this, line](const FakeControl::Call &c) {
                // A page is walked by feeding each record back; the first call
                // carries the start key, which holds no '#'.
                const QStringList page = history.value(line);
                const int at = c.p0.contains(u'#') ? c.p0.section(u'#', 1, 1).section(u':', 0, 0).toInt() : 0;
                return at < page.size() ? page.at(at) : QStringLiteral("end#%1::::").arg(at);
            });
        }
    }

    // A history record as the walk hands it out: the position after it, its
    // key and three display lines.
    static QString historyRecord(int position, const QString &key, const QString &l1, const QString &l2,
                                 const QString &l3)
    {
        return QStringList{QStringLiteral("h#%1").arg(position), key, l1, l2, l3}.join(u':');
    }

    // The first other order of the question's year that is the same payment,
    // as the server answers it.
    QString sameOrder(const QString &p0) const
    {
        namespace same = record::sameorder;
        const auto q = same::Question::read(p0);
        const QString key = same::key(q.payeeCode, q.payeeAccount, q.sum, q.purpose);
        for (auto it = orders.cbegin(); it != orders.cend(); ++it) {
            const QString year = it.key().section(u':', 0, 0);
            const QString number = it.key().section(u':', 1);
            const auto payer = record::PayerPart::read(it->payer);
            const auto payee = record::PayeePart::read(it->payee);
            if (!key.isEmpty() && year == q.year && number != q.number
                && same::key(payee.code, payee.account, payer.sum, record::PurposePart::read(it->purpose)) == key)
                return same::Answer{number, payer.date}.text();
        }
        return QString();
    }

private:
    // The item after `previous` (the first for an empty one); empty after the last.
    static QString next(const QStringList &list, const QString &previous)
    {
        if (previous.isEmpty())
            return list.value(0);
        const int at = list.indexOf(previous);
        return at < 0 ? QString() : list.value(at + 1);
    }
};

// Shows the order window and waits until it is active and its first
// activation has loaded the proposed order (the payer part was asked for).
inline bool showAndLoadTheProposal(QWidget &window, const FakeControl &control)
{
    window.show();
    return QTest::qWaitForWindowActive(&window)
           && QTest::qWaitFor([&control]() { return control.count(record::lines::DOWSPPL) > 0; });
}
