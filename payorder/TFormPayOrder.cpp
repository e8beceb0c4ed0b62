#include "TFormPayOrder.h"

#include <toolkit/Fonts.h>
#include <toolkit/Handler.h>
#include <toolkit/TComboBox.h>
#include <toolkit/TEdit.h>
#include <toolkit/TMemo.h>

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

QPointer<TFormPayOrder> FormPayOrder;

namespace {

constexpr int BoxHeight = 21;
constexpr int ButtonHeight = 25;
constexpr int LabelHeight = 16;
constexpr int MemoHeight = 49;
constexpr int MemoMaxTyped = 195;

// ':' separates the fields of the records these boxes feed; a typed one would
// split its field in two when the order comes back.
const QString Refused = QStringLiteral(":");

template <typename Box>
Box *place(QWidget *form, const char *name, int left, int top, int width, int height = BoxHeight)
{
    auto *box = new Box(form);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(left, top, width, height);
    return box;
}

QLabel *label(QWidget *form, const QString &text, int left, int top, int width = -1)
{
    auto *l = new QLabel(text, form);
    l->move(left, top);
    if (width < 0)
        l->adjustSize();
    else
        l->resize(width, LabelHeight);
    return l;
}

// A label standing to the left of its field, at the field's height.
QLabel *beside(QWidget *form, const QString &text, int left, int fieldTop)
{
    return label(form, text, left, fieldTop + 3);
}

// A label standing above its field, aligned with its left edge.
QLabel *above(QWidget *form, const QString &text, int fieldLeft, int fieldTop)
{
    return label(form, text, fieldLeft, fieldTop - LabelHeight);
}

QPushButton *button(QWidget *form, const QString &caption, int left, int top, int width)
{
    auto *b = new QPushButton(caption, form);
    b->setGeometry(left, top, width, ButtonHeight);
    b->setAutoDefault(false);
    return b;
}

} // namespace

TFormPayOrder::TFormPayOrder(QWidget *parent)
    : toolkit::TForm(parent)
{
    setWindowTitle(QStringLiteral("Друк платіжного доручення"));
    setFont(toolkit::windowFont(11));
    setFixedOuterSize(593, 485);
    centreOnScreen();
    createControls();
    m_history = std::make_unique<payorder::PurposeHistory>(
        ComboBox6, [this](const QString &text) { Label21->setText(text); });
    bindHandlers();
    toolkit::runHandler(this, [this]() { FormCreate(); });
}

TFormPayOrder::~TFormPayOrder() = default;

void TFormPayOrder::createControls()
{
    using toolkit::TComboBox;
    using toolkit::TEdit;

    // Created in tab order: number, year, then the form from top to bottom.
    Label1 = label(this, QStringLiteral("ПЛАТІЖНЕ ДОРУЧЕННЯ №"), 8, 11, 228);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ComboBox1 = place<TComboBox>(this, "ComboBox1", 240, 8, 81);
    Label15 = beside(this, QStringLiteral("Рік"), 472, 16);
    ComboBox7 = place<TComboBox>(this, "ComboBox7", 496, 16, 81);

    Label14 = beside(this, QStringLiteral("Дата"), 8, 32);
    Edit1 = place<TEdit>(this, "Edit1", 88, 32, 81);
    Label3 = beside(this, QStringLiteral("Платник :"), 8, 72);
    Edit2 = place<TEdit>(this, "Edit2", 88, 72, 297);
    Label4 = beside(this, QStringLiteral("Код"), 8, 104);
    ComboBox2 = place<TComboBox>(this, "ComboBox2", 88, 104, 145);
    Label8 = above(this, QStringLiteral("Банк платника :"), 8, 152);
    Edit3 = place<TEdit>(this, "Edit3", 8, 152, 289);
    Label5 = above(this, QStringLiteral("Код банку"), 312, 152);
    Edit4 = place<TEdit>(this, "Edit4", 312, 152, 65);
    Label6 = above(this, QStringLiteral("Дебет"), 392, 152);
    ComboBox3 = place<TComboBox>(this, "ComboBox3", 392, 152, 105);
    Label7 = above(this, QStringLiteral("Сума"), 504, 152);
    Edit6 = place<TEdit>(this, "Edit6", 504, 152, 73);

    Label16 = beside(this, QStringLiteral("Одержувач :"), 8, 192);
    Edit7 = place<TEdit>(this, "Edit7", 88, 192, 305);
    Label9 = beside(this, QStringLiteral("Код"), 8, 224);
    ComboBox4 = place<TComboBox>(this, "ComboBox4", 88, 224, 145);
    Label2 = above(this, QStringLiteral("Банк одержувача :"), 8, 272);
    Edit10 = place<TEdit>(this, "Edit10", 8, 272, 289);
    Label10 = above(this, QStringLiteral("Код банку"), 312, 272);
    Edit8 = place<TEdit>(this, "Edit8", 312, 272, 65);
    Label11 = above(this, QStringLiteral("Кредит"), 384, 272);
    ComboBox5 = place<TComboBox>(this, "ComboBox5", 384, 272, 105);

    Label12 = beside(this, QStringLiteral("Сума літерами"), 8, 304);
    Edit11 = place<TEdit>(this, "Edit11", 104, 304, 385);
    Label13 = beside(this, QStringLiteral("Призначення платежу "), 8, 328);
    Memo1 = place<toolkit::TMemo>(this, "Memo1", 144, 328, 425, MemoHeight);
    Memo1->setMaxLength(MemoMaxTyped);
    ComboBox6 = place<TComboBox>(this, "ComboBox6", 8, 384, 569);

    // The rules under the payer and the payee blocks.
    const QString rule(100, u'_');
    Label17 = label(this, rule, 8, 168, 569);
    Label18 = label(this, rule, 8, 288, 569);

    Label21 = label(this, QStringLiteral("Excel"), 240, 408, 337);

    BitBtn1 = button(this, QStringLiteral("Записати"), 8, 424, 97);
    BitBtn3 = button(this, QStringLiteral("Очистити поля"), 112, 424, 113);
    BitBtn4 = button(this, QStringLiteral("Відкрити Друк"), 232, 424, 121);
    BitBtn5 = button(this, QStringLiteral("Закрити Друк"), 360, 424, 97);
    BitBtn2 = button(this, QStringLiteral("Знищити"), 504, 424, 73);
    BitBtn2->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));

    for (TEdit *edit : {Edit1, Edit2, Edit3, Edit4, Edit6, Edit7, Edit8, Edit10, Edit11})
        edit->setRefusedCharacters(Refused);
    // The number and the year make up the order's key, itself ':'-joined.
    for (TComboBox *box : {ComboBox1, ComboBox7, ComboBox2, ComboBox3, ComboBox4, ComboBox5})
        box->setRefusedCharacters(Refused);
    Memo1->setRefusedCharacters(Refused);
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
    connect(ComboBox6, &TComboBox::keyDown, this, [this](QKeyEvent *event) {
        toolkit::runHandler(this, [this, event]() { ComboBox6KeyDown(event); });
    });
}
