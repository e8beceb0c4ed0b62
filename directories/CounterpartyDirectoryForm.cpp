#include "CounterpartyDirectoryForm.h"

#include "DirectoryPictures.h"
#include "InvalidDetails.h"

#include <dblink/Fields.h>
#include <dblink/ServerCall.h>
#include <hints/BoxHints.h>
#include <toolkit/Fonts.h>
#include <toolkit/FormControls.h>
#include <toolkit/Handler.h>
#include <toolkit/MessageBoxes.h>
#include <toolkit/TComboBox.h>
#include <toolkit/TEdit.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <record/CounterpartyUse.h>
#include <record/DirectoryRecords.h>
#include <record/Fields.h>

#include <exception>

using namespace directories;
using toolkit::chainTabOrder;
using toolkit::setTextColour;
using Control = CounterpartyDirectoryTraits::Control;

CounterpartyDirectoryForm::CounterpartyDirectoryForm(const CounterpartyDirectoryTraits &traits, QWidget *parent)
    : toolkit::TForm(parent)
    , m_traits(traits)
{
    setWindowTitle(m_traits.caption);
    setWindowIcon(pictures::window());
    setFont(toolkit::windowFont(11));
    buildControls();
    applyFrame();
    centreOnScreen();
    bindHandlers();
    toolkit::runHandler(this, [this] { FormCreate(); });
}

CounterpartyDirectoryForm::~CounterpartyDirectoryForm() = default;

void CounterpartyDirectoryForm::buildControls()
{
    using toolkit::TComboBox;
    using toolkit::TEdit;
    const toolkit::Placement place = toolkit::Placement(this).withLabelFont(toolkit::windowFont(13));

    Kod = place.label(QStringLiteral("Kod"), m_traits.codeLabel, 8, 16);
    setTextColour(Kod, Qt::blue);
    Oder = place.label(QStringLiteral("Oder"), m_traits.nameLabel, 8, 48);
    Bank = place.label(QStringLiteral("Bank"), QStringLiteral("Банк"), 8, 80);
    KodBanku = place.label(QStringLiteral("KodBanku"), QStringLiteral("Код банку"), 8, 112);
    Kred = place.label(QStringLiteral("Kred"), m_traits.accountLabel, 8, 152);

    Edit1 = place.box<TEdit>(QStringLiteral("Edit1"), 128, 16, 121);
    Edit2 = place.box<TEdit>(QStringLiteral("Edit2"), 128, 48, 233);
    Edit3 = place.box<TEdit>(QStringLiteral("Edit3"), 128, 80, 233);
    Edit4 = place.box<TEdit>(QStringLiteral("Edit4"), 128, 112, 73);
    // The account boxes are wide enough for a whole IBAN.
    Edit5 = place.box<TEdit>(QStringLiteral("Edit5"), 128, 144, hints::IbanEditWidth);

    ComboBox1 = place.box<TComboBox>(QStringLiteral("ComboBox1"), m_traits.comboBoxLeft, 16, 145);
    ComboBox2 = place.box<TComboBox>(QStringLiteral("ComboBox2"), m_traits.comboBoxLeft, 144, hints::IbanComboWidth);

    // Each box's text becomes a field of a record: the field separator, typed
    // or pasted, would change the record's number of fields, and a control
    // character has no place in a stored field.
    for (TEdit *edit : {Edit1, Edit2, Edit3, Edit4, Edit5}) {
        edit->setRefusedCharacters(QString(record::separator));
        edit->setRefusesControlCharacters(true);
    }
    for (TComboBox *box : {ComboBox1, ComboBox2}) {
        box->setRefusedCharacters(QString(record::separator));
        box->setRefusesControlCharacters(true);
    }

    BitBtn1 = place.button(QStringLiteral("BitBtn1"), QStringLiteral("Записати, якщо все заповнено"), m_traits.saveLeft,
                           208, m_traits.saveWidth, pictures::save());
    setTextColour(BitBtn1, QColor(0x00, 0x00, 0x80));
    BitBtn3 = place.button(QStringLiteral("BitBtn3"), QStringLiteral("Очистити"), 280, 208, 97, pictures::clear());
    setTextColour(BitBtn3, m_traits.clearTextColour.value_or(
                               QApplication::palette().color(QPalette::Active, QPalette::WindowText)));
    BitBtn2 = place.button(QStringLiteral("BitBtn2"), QStringLiteral("Знищити"), m_traits.deleteLeft, 208, 97,
                           pictures::remove());
    setTextColour(BitBtn2, Qt::red);
    // Under the account list whose chosen account it removes.
    BitBtn4 = place.button(QStringLiteral("BitBtn4"), QStringLiteral("Видалити рахунок"), m_traits.comboBoxLeft, 176,
                           161, pictures::remove());

    if (m_traits.hasSigners())
        buildSignerControls(place);

    // Marks beside the code, the bank code and both account boxes.
    auto *marks = new hints::BoxHints(this);
    marks->code(Edit1);
    marks->bankCode(Edit4, Edit5);
    marks->account(Edit5);
    marks->account(ComboBox2);

    QList<QWidget *> order;
    for (const Control c : m_traits.tabOrder)
        order << control(c);
    chainTabOrder(order);
}

void CounterpartyDirectoryForm::buildSignerControls(const toolkit::Placement &place)
{
    // Under the buttons, in the height the window grew by: the head's box as
    // wide as the save button above it, the chief accountant's from the clear
    // button's left edge to the code list's right one.
    Edit6 = place.box<toolkit::TEdit>(QStringLiteral("Edit6"), 8, 264, 225);
    Edit7 = place.box<toolkit::TEdit>(QStringLiteral("Edit7"), 280, 264, 233);
    Kerivnyk = place.labelAbove(QStringLiteral("Kerivnyk"), QStringLiteral("Керівник"), 8, 264);
    HolBukh = place.labelAbove(QStringLiteral("HolBukh"), QStringLiteral("Головний бухгалтер"), 280, 264);
    const QString whyEmpty = QStringLiteral("Порожнє — у платіжних інструкціях платника підпише %1 установи.");
    Edit6->setToolTip(whyEmpty.arg(QStringLiteral("керівник")));
    Edit7->setToolTip(whyEmpty.arg(QStringLiteral("головний бухгалтер")));
    for (toolkit::TEdit *edit : {Edit6, Edit7}) {
        edit->setRefusedCharacters(QString(record::separator));
        edit->setRefusesControlCharacters(true);
        edit->setMaxLength(record::PayerSigners::maxNameLength);
    }
}

QWidget *CounterpartyDirectoryForm::control(Control c) const
{
    switch (c) {
    case Control::Edit1: return Edit1;
    case Control::Edit2: return Edit2;
    case Control::Edit3: return Edit3;
    case Control::Edit4: return Edit4;
    case Control::Edit5: return Edit5;
    case Control::Edit6: return Edit6;
    case Control::Edit7: return Edit7;
    case Control::ComboBox1: return ComboBox1;
    case Control::ComboBox2: return ComboBox2;
    case Control::BitBtn1: return BitBtn1;
    case Control::BitBtn2: return BitBtn2;
    case Control::BitBtn3: return BitBtn3;
    case Control::BitBtn4: return BitBtn4;
    }
    return nullptr;
}

void CounterpartyDirectoryForm::bindHandlers()
{
    using Form = CounterpartyDirectoryForm;
    // A choice from the list raises click and then change, so it looks up twice.
    toolkit::bindHandler(ComboBox1, &toolkit::TComboBox::click, this, &Form::ComboBox1Click);
    toolkit::bindHandler(ComboBox1, &toolkit::TComboBox::change, this, &Form::ComboBox1Click);
    toolkit::bindHandler(ComboBox2, &toolkit::TComboBox::click, this, &Form::ComboBox2Click);
    toolkit::bindHandler(BitBtn1, &QPushButton::clicked, this, &Form::BitBtn1Click);
    toolkit::bindHandler(BitBtn3, &QPushButton::clicked, this, &Form::BitBtn3Click);
    toolkit::bindHandler(BitBtn2, &QPushButton::clicked, this, &Form::BitBtn2Click);
    toolkit::bindHandler(BitBtn4, &QPushButton::clicked, this, &Form::BitBtn4Click);
}

void CounterpartyDirectoryForm::applyFrame()
{
    const QSize size = m_traits.size;
    if (m_traits.frame == CounterpartyDirectoryTraits::Frame::FixedClient)
        setFixedClientSize(size.width(), size.height());
    else
        setOuterSize(size.width(), size.height());
}

void CounterpartyDirectoryForm::FormCreate()
{
    ComboBox1->addItemsFrom([this](const auto &addCode) {
        if (m_traits.codeListWalk == CounterpartyDirectoryTraits::CodeListWalk::ServerAdvanced)
            dblink::KeyWalkD(m_traits.codeListLine, addCode);
        else
            dblink::KeyWalkA(m_traits.codeListLine, addCode);
    });
}

void CounterpartyDirectoryForm::ComboBox1Click()
{
    Edit1->setText(ComboBox1->text());
    const record::Party party = record::counterparty::read(dblink::ServerCall(m_traits.lookUpLine, Edit1->text()));
    Edit1->setText(party.code);
    Edit2->setText(party.name);
    Edit3->setText(party.bank);
    Edit4->setText(party.bankCode);
    Edit5->setText(party.account);
    // No other payer's signers stay beside this record, should a call below fail.
    for (toolkit::TEdit *box : {Edit6, Edit7}) {
        if (box)
            box->clear();
    }
    ComboBox2->clearList();
    ComboBox2->setText(QString());
    ComboBox2->addItemsFrom([this](const auto &add) {
        dblink::KeyWalkB(m_traits.accountsLine, Edit1->text() + record::separator, [&add](const QString &reply) {
            add(dblink::TakeField(2, reply, QString(record::separator)));
        });
    });
    if (m_traits.hasSigners())
        showSigners();
}

// The signers of the code in Edit1, as the look-up left it.
void CounterpartyDirectoryForm::showSigners()
{
    if (Edit1->text().isEmpty())
        return;
    const record::PayerSigners signers =
        record::PayerSigners::read(dblink::ServerCall(m_traits.signersLine, Edit1->text()));
    Edit6->setText(signers.head);
    Edit7->setText(signers.chiefAccountant);
}

void CounterpartyDirectoryForm::ComboBox2Click() { Edit5->setText(ComboBox2->text()); }

void CounterpartyDirectoryForm::BitBtn1Click()
{
    const QStringList invalid = invalidDetails({m_traits.codeLabel, Edit1->text()}, {KodBanku->text(), Edit4->text()},
                                               {m_traits.accountLabel, Edit5->text()});
    if (!confirmInvalidDetails(this, invalid))
        return;
    const QString result = dblink::ServerCall(m_traits.saveLine, recordFromBoxes());
    if (result != QLatin1String("1"))
        return;
    if (ComboBox1->findExact(Edit1->text()) < 0)
        ComboBox1->addItemSilently(Edit1->text());
    if (m_traits.hasSigners())
        storeSigners();
}

// After the record was stored: the signers go under its code. Their store is
// a transaction of its own; when it fails, the user learns that the record
// was stored and the signers were not.
void CounterpartyDirectoryForm::storeSigners()
{
    const QString code = Edit1->text();
    QString why;
    try {
        const QString result = dblink::ServerCall(m_traits.storeSignersLine,
                                                  record::PayerSigners{code, Edit6->text(), Edit7->text()}.text());
        if (result != QLatin1String("1"))
            why = QStringLiteral("платника з кодом %1 на сервері вже немає.").arg(code);
    } catch (const std::exception &error) {
        why = QString::fromUtf8(error.what());
    }
    if (why.isEmpty())
        return;
    toolkit::MessageBoxes::current().errorBox(
        this, QStringLiteral("Запис платника %1 збережено, а керівника й головного бухгалтера — ні: на сервері "
                             "вони лишилися такими, як були.\n%2")
                  .arg(code, why));
}

void CounterpartyDirectoryForm::BitBtn3Click()
{
    emptyRecordBoxes();
    ComboBox2->setText(QString());
    ComboBox2->clearList();
}

void CounterpartyDirectoryForm::BitBtn2Click()
{
    // The orders keep their own copy of the code's details: deleting it loses
    // none of them, but the code is then gone from the choices of new ones.
    const QString code = ComboBox1->text();
    if (!code.isEmpty()) {
        const QList<record::counterpartyuse::YearCount> years =
            record::counterpartyuse::read(dblink::ServerCall(m_traits.useLine, code));
        if (!years.isEmpty()
            && !toolkit::MessageBoxes::current().question(
                this, QStringLiteral("%1 %2 вказано в записаних дорученнях: %3. Знищити все одно?")
                          .arg(m_traits.whom, code, record::counterpartyuse::describe(years))))
            return;
    }
    dblink::ServerCall(m_traits.deleteLine, code);
    if (ComboBox1->itemIndex() >= 0)
        ComboBox1->removeItemSilently(ComboBox1->itemIndex());
    emptyRecordBoxes();
    ComboBox2->setText(QString());
    ComboBox1->setText(QString());
    ComboBox2->clearList();
}

void CounterpartyDirectoryForm::BitBtn4Click()
{
    // The account list holds the accounts of the code in Edit1 (its last look-up).
    const QString code = Edit1->text();
    const QString account = ComboBox2->text();
    if (code.isEmpty() || account.isEmpty()) {
        toolkit::MessageBoxes::current().errorBox(
            this, QStringLiteral("Спершу виберіть код і його рахунок у списку рахунків."));
        return;
    }
    if (dblink::ServerCall(m_traits.removeAccountLine, code + record::separator + account) != QLatin1String("1")) {
        toolkit::MessageBoxes::current().errorBox(
            this, QStringLiteral("Рахунку %1 серед рахунків коду %2 немає: нічого не видалено.").arg(account, code));
        return;
    }
    if (const int at = ComboBox2->findExact(account); at >= 0)
        ComboBox2->removeItemSilently(at);
    ComboBox2->setText(QString());
    // The record's own account was that one: it now keeps none.
    if (Edit5->text() == account)
        Edit5->clear();
}

// The record's boxes, and the signers' where the window has them.
void CounterpartyDirectoryForm::emptyRecordBoxes()
{
    for (toolkit::TEdit *box : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7}) {
        if (box)
            box->clear();
    }
}

QString CounterpartyDirectoryForm::recordFromBoxes() const
{
    return record::counterparty::text(
        record::Party{Edit2->text(), Edit1->text(), Edit3->text(), Edit4->text(), Edit5->text()});
}
