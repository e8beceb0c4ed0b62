#include "TFormPrnSum.h"

#include "ReportPlace.h"
#include "SumsReportWriter.h"

#include <dblink/ServerCall.h>
#include <record/ServerLines.h>
#include <toolkit/Fonts.h>
#include <toolkit/FormControls.h>
#include <toolkit/Handler.h>
#include <toolkit/MessageBoxes.h>
#include <toolkit/TEdit.h>

#include <QLabel>
#include <QPushButton>
#include <record/Fields.h>
#include <record/OrderKey.h>
#include <record/PaymentOrderRecord.h>

QPointer<TFormPrnSum> FormPrnSum;

TFormPrnSum::TFormPrnSum(QWidget *parent)
    : toolkit::TForm(parent)
{
    setObjectName(QStringLiteral("FormPrnSum"));
    setWindowTitle(QStringLiteral("Друк сум"));
    // The window's font, with its stand-ins: the system's default is wider
    // and cut the button's caption at both ends.
    setFont(toolkit::windowFont(11));
    setFixedClientSize(383, 45);
    centreOnScreen();

    const toolkit::Placement place = toolkit::Placement(this).withLabelFont(toolkit::windowFont(13));
    Label2 = place.label(QStringLiteral("Label2"), QStringLiteral("Рік"), 8, 8, toolkit::TextSize, toolkit::TextSize);
    Edit1 = place.box<toolkit::TEdit>(QStringLiteral("Edit1"), 64, 8, 121);
    Button1 = place.button(QStringLiteral("Button1"), QStringLiteral("Друк в текстовий файл File.txt"), 192, 8, 177);

    setTabOrder(Button1, Edit1);
    Button1->setFocus();

    toolkit::bindHandler(Button1, &QPushButton::clicked, this, &TFormPrnSum::Button1Click);

    FormCreate();
}

void TFormPrnSum::FormCreate() { Edit1->setText(QStringLiteral("2000")); }

void TFormPrnSum::Button1Click()
{
    const QString start = record::yearPrefix(Edit1->text());
    const reports::ReportPlace place = reports::reportPlace(QStringLiteral("FILE.TXT"));
    reports::SumsReportWriter report(place.filePath);
    // The walk's end is the server's end mark (field 2 by TakeField); the line
    // itself reads fields in place, so an empty payer name or any other empty
    // field ahead of the sum cannot move another field into the sum column.
    dblink::KeyWalkB(record::lines::PRNSUM, start, [&report](const QString &reply) {
        report.writeOrder(record::fieldView(record::sumsreply::numberField, reply),
                          record::fieldView(record::sumsreply::sumField, reply));
    });
    report.commit();
    // Written where the user would not look for it: say where.
    if (const QString notice = place.notice(); !notice.isEmpty())
        toolkit::MessageBoxes::current().information(this, notice);
}
