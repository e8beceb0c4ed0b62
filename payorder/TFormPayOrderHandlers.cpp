// The payment order window's handlers, each in the order its steps depend on.

#include "TFormPayOrder.h"

#include "NumberProposal.h"
#include "VirtualKeys.h"
#include <record/OrderKey.h>

#include <dblink/Fields.h>
#include <dblink/ServerCall.h>
#include <record/DirectoryRecords.h>
#include <record/Fields.h>
#include <record/SameOrder.h>
#include <record/ServerLines.h>
#include <toolkit/MessageBoxes.h>
#include <toolkit/TComboBox.h>
#include <toolkit/TEdit.h>
#include <toolkit/TMemo.h>

#include <QKeyEvent>
#include <QLabel>

using namespace payorder;
namespace lines = record::lines;
using dblink::KeyWalkA;
using dblink::KeyWalkB;
using dblink::ServerCall;

namespace {

const QString NoParameter = QStringLiteral("");

// Field 2 of a walk result: the number or account it carries.
QString walkField(const QString &result) { return dblink::TakeField(2, result, QString(record::separator)); }

// A box the user may be typing in keeps its completion selection when the
// server gives back the text it already holds.
void setIfDifferent(toolkit::TComboBox *box, const QString &text)
{
    if (box->text() != text)
        box->setText(text);
}

} // namespace

// Built afresh from the two boxes, so the result changes as soon as either does: year 2024 and
// number 15 give 2024:15. A handler that needs one key throughout keeps a copy.
QString TFormPayOrder::orderKey() const { return record::OrderKey(ComboBox7->text(), ComboBox1->text()); }

record::PaymentOrderRecord TFormPayOrder::currentRecord() const
{
    record::PaymentOrderRecord record;
    record.key = orderKey();
    record.payer = record::PayerPart{Edit1->text(), Edit2->text(),     ComboBox2->text(), Edit3->text(),
                                     Edit4->text(), ComboBox3->text(), Edit6->text()};
    // The payee part carries the payer's code as its third field. ComboBox1Click writes that field
    // into ComboBox2 after the payer part's own code, so both parts must be stored with the same
    // one.
    record.payee = record::PayeePart{Edit7->text(), ComboBox4->text(), ComboBox2->text(), Edit10->text(),
                                     Edit8->text(), ComboBox5->text(), Edit11->text()};
    record.purpose = record::PurposePart{Memo1->line(1), Memo1->line(2), Memo1->line(3)};
    return record;
}

void TFormPayOrder::FormCreate()
{
    Memo1->clear();
    // The year has to be in its box before fillNumberList and the history fill below, which both
    // read it from there.
    ComboBox7->setText(ServerCall(lines::DR, NoParameter));
    Edit1->setText(ServerCall(lines::DDMR, NoParameter));
    ComboBox7->addItemsFrom([](const auto &add) { KeyWalkA(lines::DOWR, add); });
    fillNumberList();
    ComboBox2->addItemsFrom([](const auto &add) { KeyWalkA(lines::PLRSP, add); });
    ComboBox4->addItemsFrom([](const auto &add) { KeyWalkA(lines::ODRSP, add); });
    m_history->fill(PurposeHistory::Fill::First, ComboBox7->text());
}

void TFormPayOrder::fillNumberList()
{
    // The walk is limited to keys that begin with the chosen year. Each key is cut down to its
    // second field, so 2024:15 adds 15 to the list.
    ComboBox1->addItemsFrom([this](const auto &add) {
        KeyWalkB(lines::DOWN, record::yearPrefix(ComboBox7->text()),
                 [&add](const QString &key) { add(walkField(key)); });
    });
    // The proposal is worked out from the list's items, so it can only be made once the walk has
    // filled them.
    ComboBox1->setText(proposeNumber(ComboBox1->items()));
}

void TFormPayOrder::ComboBox1Click()
{
    // A failing server call abandons this handler with some boxes already overwritten. Forgetting
    // the key first means that a save after such a half-finished load still checks for a stored
    // order.
    m_replaceGuard.forget();
    // The raw text is kept beside the parsed part because the replace guard judges by its
    // emptiness whether anything was stored.
    const QString payerText = ServerCall(lines::DOWSPPL, orderKey());
    const record::PayerPart payer = record::PayerPart::read(payerText);
    Edit1->setText(payer.date);
    Edit2->setText(payer.name);
    ComboBox2->setText(payer.code);
    Edit3->setText(payer.bank);
    Edit4->setText(payer.bankCode);
    ComboBox3->setText(payer.account);
    Edit6->setText(payer.sum); // raises Edit6Change: the words are computed, then replaced below

    const record::PayeePart payee = record::PayeePart::read(ServerCall(lines::DOWSPOD, orderKey()));
    Edit7->setText(payee.name);
    ComboBox4->setText(payee.code);
    // Replaces the code set from the payer part above; the payee part's copy is the one that stays
    // on screen.
    ComboBox2->setText(payee.payerCode);
    Edit10->setText(payee.bank);
    Edit8->setText(payee.bankCode);
    ComboBox5->setText(payee.account);
    // Must come after the sum: the stored words, which may differ from the computed ones, have the
    // last say.
    Edit11->setText(payee.sumInWords);

    showPurpose(record::PurposePart::read(ServerCall(lines::DOWSPPR, orderKey())));
    // Reached only when all three parts have arrived and are in their boxes, so the key is never
    // remembered for a partly loaded order.
    m_replaceGuard.loaded(orderKey(), payerText);

    // An order that came without a date, as when nothing is stored under the number, gets the same
    // server date as FormCreate puts there.
    if (Edit1->text().isEmpty())
        Edit1->setText(ServerCall(lines::DDMR, NoParameter));
}

void TFormPayOrder::showPurpose(const record::PurposePart &purpose)
{
    // Each line goes into its own place, an empty line 1 or 2 included, so that
    // the order stores back as it came; trailing empty lines are left out.
    QStringList memoLines{purpose.line1, purpose.line2, purpose.line3};
    // The lines "A", "", "" become "A" alone, while "", "B", "" keeps its empty first line and
    // becomes two lines. The size test leaves one line when all three are empty.
    while (memoLines.size() > 1 && memoLines.last().isEmpty())
        memoLines.removeLast();
    Memo1->clear();
    Memo1->setPlainText(memoLines.join(u'\n'));
}

void TFormPayOrder::ComboBox7Change()
{
    ComboBox1->setText(NoParameter);
    // The previous year's numbers are dropped before the refill, so that the proposal rests on the
    // chosen year alone.
    ComboBox1->clearList();
    fillNumberList();
    m_history->fill(PurposeHistory::Fill::AfterYearChange, ComboBox7->text());
}

void TFormPayOrder::ComboBox2Click()
{
    const record::Party payer = record::counterparty::read(ServerCall(lines::PLWSP, ComboBox2->text()));
    // The code the server answered with goes into the box before the account walk below, which
    // builds its prefix from the box and not from what was typed.
    setIfDifferent(ComboBox2, payer.code);
    Edit2->setText(payer.name);
    Edit3->setText(payer.bank);
    Edit4->setText(payer.bankCode);
    ComboBox3->setText(payer.account);
    ComboBox3->clearList();
    ComboBox3->addItemsFrom([this](const auto &add) {
        // The separator closes the code: 123 gives the prefix 123:, which a key of code 1234 does
        // not begin with.
        KeyWalkB(lines::PLWSPK, ComboBox2->text() + record::separator,
                 [&add](const QString &result) { add(walkField(result)); });
    });
}

void TFormPayOrder::ComboBox4Click()
{
    // Works as ComboBox2Click does, with the payee directory: the code from the server first, then
    // the payee's details, then the accounts listed under that code.
    const record::Party payee = record::counterparty::read(ServerCall(lines::ODWSP, ComboBox4->text()));
    setIfDifferent(ComboBox4, payee.code);
    Edit7->setText(payee.name);
    Edit10->setText(payee.bank);
    Edit8->setText(payee.bankCode);
    ComboBox5->setText(payee.account);
    ComboBox5->clearList();
    ComboBox5->addItemsFrom([this](const auto &add) {
        KeyWalkB(lines::ODWSPK, ComboBox4->text() + record::separator,
                 [&add](const QString &result) { add(walkField(result)); });
    });
}

void TFormPayOrder::Edit6Change()
{
    // An empty sum makes no call and leaves the words as they are, so code that empties the sum
    // has to set Edit11 itself, as ComboBox1Click and BitBtn3Click do.
    if (!Edit6->text().isEmpty())
        Edit11->setText(ServerCall(lines::DS, Edit6->text()));
}

bool TFormPayOrder::confirmNotPaidAlready(const record::PaymentOrderRecord &order)
{
    const auto same =
        record::sameorder::Answer::read(ServerCall(lines::DOWSAME, record::sameorder::Question::of(order).text()));
    // With no match the save goes on without a question; the message needs the number and date of
    // the order found.
    if (!same.found())
        return true;
    return toolkit::MessageBoxes::current().question(
        this,
        QStringLiteral("Таке саме доручення вже записане: № %1 від %2. Записати ще одне?").arg(same.number, same.date));
}

void TFormPayOrder::BitBtn1Click()
{
    // Read once, before any question, so that the order checked by both questions is the very one
    // that is stored. A "no" to either returns before anything is written.
    const record::PaymentOrderRecord record = currentRecord();
    if (m_replaceGuard.needsConsent(record.key)
        && !toolkit::MessageBoxes::current().question(this,
                                                      ReplaceGuard::question(ComboBox7->text(), ComboBox1->text())))
        return;
    if (!confirmNotPaidAlready(record))
        return;
    ServerCall(lines::DOR, record.key, record.payer.text(), record.payee.text(), record.purpose.text());
    // Stays after the server call: if that fails, the handler ends there and the guard does not
    // take the key for a saved one.
    m_replaceGuard.saved(record.key);
    // A number saved again is already listed and is not added twice. A new one must be in the list
    // before the next proposal, which is made from the items.
    if (ComboBox1->findExact(ComboBox1->text()) < 0)
        ComboBox1->addItemSilently(ComboBox1->text());
    // Comes last because it changes the number in hand: from here on orderKey() no longer has to
    // match the order just saved.
    ComboBox1->setText(proposeNumber(ComboBox1->items()));
}

void TFormPayOrder::BitBtn3Click()
{
    // The fields no longer hold the loaded order: a save under its number
    // replaces a stored order like any other and asks first.
    m_replaceGuard.forget();
    // The date, the number and the year are not touched, so a new order can be typed in under the
    // number in hand.
    Edit2->setText(NoParameter);
    ComboBox2->setText(NoParameter);
    Edit3->setText(NoParameter);
    Edit4->setText(NoParameter);
    ComboBox3->setText(NoParameter);
    Edit6->setText(NoParameter); // its change does nothing for an empty sum
    Edit7->setText(NoParameter);
    ComboBox4->setText(NoParameter);
    Edit10->setText(NoParameter);
    Edit8->setText(NoParameter);
    ComboBox5->setText(NoParameter);
    Edit11->setText(NoParameter);
    ComboBox6->setText(NoParameter);
    Memo1->clear();
}

void TFormPayOrder::BitBtn2Click()
{
    // One copy of the key serves both the deletion and the guard, which is told only after the
    // server call has succeeded.
    const QString key = orderKey();
    Label21->setText(ServerCall(lines::DORK, key));
    m_replaceGuard.deleted(key);
}

// The chosen purpose replaces the whole memo, with trailing empty lines dropped just as for a
// loaded order.
void TFormPayOrder::ComboBox6Click() { showPurpose(m_history->copy(ComboBox6->itemIndex())); }

void TFormPayOrder::ComboBox6Enter() { ComboBox6->setMaxVisibleItems(44); }

void TFormPayOrder::ComboBox6KeyDown(QKeyEvent *event)
{
    // Four keys refill the history list, each in its own way and for the year now in ComboBox7.
    // Other keys change nothing here.
    switch (virtualKeyCode(event->key())) {
    case VkEnd: m_history->fill(PurposeHistory::Fill::End, ComboBox7->text()); break;
    case VkHome: m_history->fill(PurposeHistory::Fill::Home, ComboBox7->text()); break;
    case VkPageUp: m_history->fill(PurposeHistory::Fill::PageUp, ComboBox7->text()); break;
    case VkPageDown: m_history->fill(PurposeHistory::Fill::PageDown, ComboBox7->text()); break;
    default: break;
    }
}
