#include "TFormPayOrder.h"

#include <hints/BoxHints.h>
#include <record/Fields.h>
#include <toolkit/Fonts.h>
#include <toolkit/FormControls.h>
#include <toolkit/Handler.h>
#include <toolkit/TComboBox.h>
#include <toolkit/TEdit.h>
#include <toolkit/TMemo.h>

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

QPointer<TFormPayOrder> FormPayOrder;

namespace {

constexpr int MemoHeight = 49;
constexpr int MemoMaxTyped = 195;
// The accounts, right of the codes, at the bank codes' left edge.
constexpr int AccountLeft = 312;
constexpr int AccountLabelLeft = 264;

// ':' separates the fields of the records these boxes feed; a typed one would
// split its field in two when the order comes back.
const QString Refused = QString(record::separator);

} // namespace

TFormPayOrder::TFormPayOrder(QWidget *parent)
    : toolkit::TForm(parent)
{
    setWindowTitle(QStringLiteral("Друк платіжного доручення"));
    setFont(toolkit::windowFont(11));
    setFixedOuterSize(593, 485);
    centreOnScreen();
    createControls();
    createPaperControls();
    createQrControls();
    createBudgetControls();
    m_history =
        std::make_unique<payorder::PurposeHistory>(ComboBox6, [this](const QString &text) { Label21->setText(text); });
    bindHandlers();
    toolkit::runHandler(this, [this]() { FormCreate(); });
}

TFormPayOrder::~TFormPayOrder() = default;

void TFormPayOrder::createControls()
{
    using toolkit::TComboBox;
    using toolkit::TEdit;

    const toolkit::Placement place(this);

    // Created in tab order: number, year, then the form from top to bottom.
    Label1 = place.label(QStringLiteral("Label1"), QStringLiteral("ПЛАТІЖНЕ ДОРУЧЕННЯ №"), 8, 11, 228);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ComboBox1 = place.box<TComboBox>(QStringLiteral("ComboBox1"), 240, 8, 81);
    Label15 = place.labelBeside(QStringLiteral("Label15"), QStringLiteral("Рік"), 472, 16);
    ComboBox7 = place.box<TComboBox>(QStringLiteral("ComboBox7"), 496, 16, 81);

    Label14 = place.labelBeside(QStringLiteral("Label14"), QStringLiteral("Дата"), 8, 32);
    Edit1 = place.box<TEdit>(QStringLiteral("Edit1"), 88, 32, 81);
    Label3 = place.labelBeside(QStringLiteral("Label3"), QStringLiteral("Платник :"), 8, 72);
    Edit2 = place.box<TEdit>(QStringLiteral("Edit2"), 88, 72, 297);
    Label4 = place.labelBeside(QStringLiteral("Label4"), QStringLiteral("Код"), 8, 104);
    ComboBox2 = place.box<TComboBox>(QStringLiteral("ComboBox2"), 88, 104, 145);
    Label8 = place.labelAbove(QStringLiteral("Label8"), QStringLiteral("Банк платника :"), 8, 152);
    Edit3 = place.box<TEdit>(QStringLiteral("Edit3"), 8, 152, 289);
    Label5 = place.labelAbove(QStringLiteral("Label5"), QStringLiteral("Код банку"), 312, 152);
    Edit4 = place.box<TEdit>(QStringLiteral("Edit4"), 312, 152, 65);
    // The debit account shows a whole IBAN, so it stands with its label in
    // the free space right of the payer's code; it is created here, between
    // the bank code and the sum, where the tab order has it.
    Label6 = place.labelBeside(QStringLiteral("Label6"), QStringLiteral("Дебет"), AccountLabelLeft, 104);
    ComboBox3 = place.box<TComboBox>(QStringLiteral("ComboBox3"), AccountLeft, 104, hints::IbanComboWidth);
    Label7 = place.labelAbove(QStringLiteral("Label7"), QStringLiteral("Сума"), 504, 152);
    Edit6 = place.box<TEdit>(QStringLiteral("Edit6"), 504, 152, 73);

    Label16 = place.labelBeside(QStringLiteral("Label16"), QStringLiteral("Одержувач :"), 8, 192);
    Edit7 = place.box<TEdit>(QStringLiteral("Edit7"), 88, 192, 305);
    Label9 = place.labelBeside(QStringLiteral("Label9"), QStringLiteral("Код"), 8, 224);
    ComboBox4 = place.box<TComboBox>(QStringLiteral("ComboBox4"), 88, 224, 145);
    Label2 = place.labelAbove(QStringLiteral("Label2"), QStringLiteral("Банк одержувача :"), 8, 272);
    Edit10 = place.box<TEdit>(QStringLiteral("Edit10"), 8, 272, 289);
    Label10 = place.labelAbove(QStringLiteral("Label10"), QStringLiteral("Код банку"), 312, 272);
    Edit8 = place.box<TEdit>(QStringLiteral("Edit8"), 312, 272, 65);
    // The credit account likewise, right of the payee's code.
    Label11 = place.labelBeside(QStringLiteral("Label11"), QStringLiteral("Кредит"), AccountLabelLeft, 224);
    ComboBox5 = place.box<TComboBox>(QStringLiteral("ComboBox5"), AccountLeft, 224, hints::IbanComboWidth);

    Label12 = place.labelBeside(QStringLiteral("Label12"), QStringLiteral("Сума літерами"), 8, 304);
    Edit11 = place.box<TEdit>(QStringLiteral("Edit11"), 104, 304, 385);
    Label13 = place.labelBeside(QStringLiteral("Label13"), QStringLiteral("Призначення платежу "), 8, 328);
    Memo1 = place.box<toolkit::TMemo>(QStringLiteral("Memo1"), 144, 328, 425, MemoHeight);
    Memo1->setMaxLength(MemoMaxTyped);
    ComboBox6 = place.box<TComboBox>(QStringLiteral("ComboBox6"), 8, 384, 569);

    // The rules under the payer and the payee blocks.
    const QString rule(100, u'_');
    Label17 = place.label(QStringLiteral("Label17"), rule, 8, 168, 569);
    Label18 = place.label(QStringLiteral("Label18"), rule, 8, 288, 569);

    Label21 = place.label(QStringLiteral("Label21"), QStringLiteral("Excel"), 240, 408, 337);

    BitBtn1 = place.button(QStringLiteral("BitBtn1"), QStringLiteral("Записати"), 8, 424, 97);
    BitBtn3 = place.button(QStringLiteral("BitBtn3"), QStringLiteral("Очистити поля"), 112, 424, 113);
    BitBtn4 = place.button(QStringLiteral("BitBtn4"), QStringLiteral("Відкрити Друк"), 232, 424, 121);
    BitBtn5 = place.button(QStringLiteral("BitBtn5"), QStringLiteral("Закрити Друк"), 360, 424, 97);
    BitBtn2 = place.button(QStringLiteral("BitBtn2"), QStringLiteral("Знищити"), 504, 424, 73);
    BitBtn2->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    for (QPushButton *button : {BitBtn1, BitBtn3, BitBtn4, BitBtn5, BitBtn2})
        button->setAutoDefault(false);

    // Every one of these texts is stored, where a control character has no
    // place; the memo keeps its line breaks, which make its lines.
    for (TEdit *edit : {Edit1, Edit2, Edit3, Edit4, Edit6, Edit7, Edit8, Edit10, Edit11}) {
        edit->setRefusedCharacters(Refused);
        edit->setRefusesControlCharacters(true);
    }
    // The number and the year make up the order's key, itself ':'-joined.
    for (TComboBox *box : {ComboBox1, ComboBox7, ComboBox2, ComboBox3, ComboBox4, ComboBox5}) {
        box->setRefusedCharacters(Refused);
        box->setRefusesControlCharacters(true);
    }
    Memo1->setRefusedCharacters(Refused);
    Memo1->setRefusesControlCharacters(true);

    // Marks beside the codes, the bank codes and the accounts.
    m_marks = new hints::BoxHints(this);
    m_marks->code(ComboBox2);
    m_marks->bankCode(Edit4, ComboBox3);
    m_marks->account(ComboBox3);
    m_marks->code(ComboBox4);
    m_marks->bankCode(Edit8, ComboBox5);
    m_marks->account(ComboBox5);
}

void TFormPayOrder::bindHandlers()
{
    using toolkit::bindHandler;
    using toolkit::TComboBox;
    using toolkit::TEdit;

    bindHandler(this, &toolkit::TForm::activate, this, &TFormPayOrder::ComboBox1Click);
    // One choice from a list raises both events, so these handlers run twice
    // for it, with the same result.
    bindHandler(ComboBox1, &TComboBox::click, this, &TFormPayOrder::ComboBox1Click);
    bindHandler(ComboBox1, &TComboBox::change, this, &TFormPayOrder::ComboBox1Click);
    bindHandler(ComboBox7, &TComboBox::change, this, &TFormPayOrder::ComboBox7Change);
    bindHandler(ComboBox2, &TComboBox::click, this, &TFormPayOrder::ComboBox2Click);
    bindHandler(ComboBox2, &TComboBox::change, this, &TFormPayOrder::ComboBox2Click);
    bindHandler(ComboBox4, &TComboBox::click, this, &TFormPayOrder::ComboBox4Click);
    bindHandler(ComboBox4, &TComboBox::change, this, &TFormPayOrder::ComboBox4Click);
    bindHandler(Edit6, &TEdit::change, this, &TFormPayOrder::Edit6Change);
    bindHandler(BitBtn1, &QPushButton::clicked, this, &TFormPayOrder::BitBtn1Click);
    bindHandler(BitBtn3, &QPushButton::clicked, this, &TFormPayOrder::BitBtn3Click);
    bindHandler(BitBtn2, &QPushButton::clicked, this, &TFormPayOrder::BitBtn2Click);
    bindHandler(BitBtn4, &QPushButton::clicked, this, &TFormPayOrder::BitBtn4Click);
    bindHandler(BitBtn5, &QPushButton::clicked, this, &TFormPayOrder::BitBtn5Click);
    bindHandler(ComboBox6, &TComboBox::click, this, &TFormPayOrder::ComboBox6Click);
    bindHandler(ComboBox6, &TComboBox::entered, this, &TFormPayOrder::ComboBox6Enter);
    connect(ComboBox6, &TComboBox::keyDown, this,
            [this](QKeyEvent *event) { toolkit::runHandler(this, [this, event]() { ComboBox6KeyDown(event); }); });
}
