/*
 * Builds the window for the institution's record and ties its three buttons to their handlers.
 * Storing gathers the seven boxes into a record::Institution and sends its text through the line
 * USR; loading asks the line USW, splits the answer and fills the boxes; clearing touches the
 * boxes alone and sends nothing to the server.
 */
#include "TFormKodUst.h"

#include "DirectoryPictures.h"

#include <dblink/ServerCall.h>
#include <hints/BoxHints.h>
#include <record/ServerLines.h>
#include <toolkit/Fonts.h>
#include <toolkit/FormControls.h>
#include <toolkit/Handler.h>
#include <toolkit/TEdit.h>

#include <QLabel>
#include <QPushButton>
#include <record/DirectoryRecords.h>
#include <record/Fields.h>

using namespace directories;
using toolkit::chainTabOrder;
using toolkit::setTextColour;

// A QPointer turns null by itself once the window is destroyed.
QPointer<TFormKodUst> FormKodUst;

TFormKodUst::TFormKodUst(QWidget *parent)
    : toolkit::TForm(parent)
{
    setWindowTitle(QStringLiteral("Заведення довідника \"Данні установи\""));
    setWindowIcon(pictures::window());
    setFont(toolkit::windowFont(11));

    const QStringList captions{
        QStringLiteral("Назва установи"),
        QStringLiteral("Керiвник"),
        QStringLiteral("Ідентифікаційний код керівника"),
        QStringLiteral("Головний бухгалтер"),
        QStringLiteral("Ідентифікаційний код Гол.Бух."),
        QStringLiteral("Розрахунковий рахунок"),
        QStringLiteral("Код установи"),
    };
    // The loop below fills the members through these addresses. Captions, labels and edits are
    // matched by index, so the three lists must keep the same order and length.
    QLabel **labels[] = {&Label2, &Label3, &Label4, &Label5, &Label6, &Label7, &Label8};
    toolkit::TEdit **edits[] = {&Edit1, &Edit2, &Edit3, &Edit4, &Edit5, &Edit6, &Edit7};
    const toolkit::Placement place = toolkit::Placement(this).withLabelFont(toolkit::windowFont(13));
    for (int i = 0; i < 7; ++i) {
        // Rows are 32 pixels apart: the first is at 8, the seventh at 200, and the buttons follow
        // at 232. Label numbers run one ahead of the boxes, so Label2 stands beside Edit1.
        const int top = 8 + 32 * i;
        *labels[i] = place.label(QStringLiteral("Label%1").arg(i + 2), captions.at(i), 16, top);
        *edits[i] = place.box<toolkit::TEdit>(QStringLiteral("Edit%1").arg(i + 1), 248, top, 217);
        // The texts are joined into one record: a typed or pasted field
        // separator would change its number of fields, and a control
        // character has no place in a stored field.
        (*edits[i])->setRefusedCharacters(QString(record::separator));
        (*edits[i])->setRefusesControlCharacters(true);
    }

    BitBtn1 = place.button(QStringLiteral("BitBtn1"), QStringLiteral("Записати, якщо всі поля заповнені"), 16, 232, 217,
                           pictures::save());
    setTextColour(BitBtn1, QColor(0x00, 0x00, 0x80));
    BitBtn2 = place.button(QStringLiteral("BitBtn2"), QStringLiteral("Відкрити"), 256, 232, 89, pictures::open());
    BitBtn3 = place.button(QStringLiteral("BitBtn3"), QStringLiteral("Очистити"), 368, 232, 97, pictures::clear());

    // Marks beside the codes and the account (217 pixels show a whole IBAN),
    // in the room the window keeps for them at its right.
    auto *marks = new hints::BoxHints(this);
    marks->code(Edit3);
    marks->code(Edit5);
    marks->account(Edit6);
    marks->code(Edit7);

    chainTabOrder({BitBtn1, BitBtn3, Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, BitBtn2});
    // The boxes end at 248 + 217 = 465, which leaves 25 of the 490 pixels for the marks.
    setFixedClientSize(490, 269);
    centreOnScreen();

    toolkit::bindHandler(BitBtn1, &QPushButton::clicked, this, &TFormKodUst::BitBtn1Click);
    toolkit::bindHandler(BitBtn2, &QPushButton::clicked, this, &TFormKodUst::BitBtn2Click);
    toolkit::bindHandler(BitBtn3, &QPushButton::clicked, this, &TFormKodUst::BitBtn3Click);
}

TFormKodUst::~TFormKodUst() = default;

QList<toolkit::TEdit *> TFormKodUst::boxes() const { return {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7}; }

void TFormKodUst::BitBtn1Click()
{
    // The values are matched to the record's fields by position, so their order here must agree
    // with the names BitBtn2Click reads back: name, head, headCode and so on.
    const record::Institution institution{Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text(),
                                          Edit5->text(), Edit6->text(), Edit7->text()};
    dblink::ServerCall(record::lines::USR, institution.text());
}

void TFormKodUst::BitBtn2Click()
{
    // The answer is read whole before the first box changes, so an exception here leaves the boxes
    // as they were.
    const record::Institution institution =
        record::Institution::read(dblink::ServerCall(record::lines::USW, QStringLiteral("")));
    Edit1->setText(institution.name);
    Edit2->setText(institution.head);
    Edit3->setText(institution.headCode);
    Edit4->setText(institution.chiefAccountant);
    Edit5->setText(institution.chiefAccountantCode);
    Edit6->setText(institution.account);
    Edit7->setText(institution.code);
}

void TFormKodUst::BitBtn3Click()
{
    for (toolkit::TEdit *box : boxes())
        box->clear();
}
