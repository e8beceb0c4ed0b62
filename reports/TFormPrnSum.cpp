#include "TFormPrnSum.h"

#include "ReportPlace.h"
#include "SumsReportWriter.h"

#include <dblink/Fields.h>
#include <dblink/ServerCall.h>
#include <dblink/ServerLines.h>
#include <toolkit/Fonts.h>
#include <toolkit/Handler.h>
#include <toolkit/MessageBoxes.h>
#include <toolkit/TEdit.h>

#include <QLabel>
#include <QPushButton>

QPointer<TFormPrnSum> FormPrnSum;

TFormPrnSum::TFormPrnSum(QWidget *parent)
    : toolkit::TForm(parent)
{
    setObjectName(QStringLiteral("FormPrnSum"));
    setWindowTitle(QStringLiteral("Друк сум"));
    setFixedClientSize(383, 45);
    centreOnScreen();

    Label2 = new QLabel(QStringLiteral("Рік"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(toolkit::windowFont(13));
    Label2->move(8, 8);
    Label2->adjustSize();

    Edit1 = new toolkit::TEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(64, 8, 121, 21);

    Button1 = new QPushButton(QStringLiteral("Друк в текстовий файл File.txt"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(192, 8, 177, 25);

    setTabOrder(Button1, Edit1);
    Button1->setFocus();

    toolkit::bindHandler(Button1, &QPushButton::clicked, this, &TFormPrnSum::Button1Click);

    FormCreate();
}

void TFormPrnSum::FormCreate() { Edit1->setText(QStringLiteral("2000")); }

void TFormPrnSum::Button1Click()
{
    const QString start = Edit1->text() + dblink::FieldSeparator;
    const reports::ReportPlace place = reports::reportPlace(QStringLiteral("FILE.TXT"));
    reports::SumsReportWriter report(place.filePath);
    // The walk's end is the server's end mark (field 2 by TakeField); the line
    // itself reads fields in place, so an empty payer name or any other empty
    // field ahead of the sum cannot move another field into the sum column.
    dblink::KeyWalkB(dblink::lines::PRNSUM, start, [&report](const QString &reply) {
        report.writeOrder(dblink::RecordField(2, reply), dblink::RecordField(9, reply));
    });
    report.commit();
    // Written where the user would not look for it: say where.
    if (const QString notice = place.notice(); !notice.isEmpty())
        toolkit::MessageBoxes::current().information(this, notice);
}
