/*
 * Supplies the two fixed sets of values that turn one directory window into the payers' or the
 * payees': captions, geometry, tab order and server lines. Each set is built on its first call and
 * lives until the program ends, because CounterpartyDirectoryForm keeps only a reference to it.
 * The values are positional and must follow the order of the struct's fields.
 */
#include "CounterpartyDirectoryTraits.h"

#include <record/ServerLines.h>

using C = CounterpartyDirectoryTraits::Control;

const CounterpartyDirectoryTraits &CounterpartyDirectoryTraits::payers()
{
    // Neighbouring fields of one type can be swapped without a compile error: 368, 8, 225, 416 are
    // comboBoxLeft, saveLeft, saveWidth and deleteLeft, so the save button spans 8 to 233.
    static const CounterpartyDirectoryTraits traits{
        QStringLiteral("Заведеня довідника \"Коди платників\""),
        Frame::ResizableOuter,
        // Wide enough for an account list that shows a whole IBAN; high enough
        // for the signers' boxes under the buttons.
        QSize(633, 328),
        QStringLiteral("Код платника"),
        QStringLiteral("Платник"),
        QStringLiteral("Дебет"),
        368,
        8,
        225,
        416,
        QColor(Qt::black),
        {C::Edit5, C::BitBtn1, C::BitBtn3, C::Edit1, C::Edit2, C::Edit3, C::Edit4, C::BitBtn2, C::ComboBox1,
         C::ComboBox2, C::BitBtn4, C::Edit6, C::Edit7},
        CodeListWalk::ServerAdvanced,
        record::lines::PLRSP,
        record::lines::PLWSP,
        record::lines::PLWSPK,
        record::lines::PLR,
        record::lines::PLDEL,
        record::lines::PLDELK,
        record::lines::PLUSE,
        QStringLiteral("Платника"),
        record::lines::PLWPS,
        record::lines::PLRPS,
    };
    return traits;
}

const CounterpartyDirectoryTraits &CounterpartyDirectoryTraits::payees()
{
    // The two empty lines at the end make hasSigners() false, so Edit6 and Edit7 stay null and
    // tabOrder must not name them.
    static const CounterpartyDirectoryTraits traits{
        QStringLiteral("Заведення довідника \"Коди одержувачів\""),
        Frame::FixedClient,
        QSize(636, 243), // wide enough for an account list that shows a whole IBAN
        QStringLiteral("Код одержувача"),
        QStringLiteral("Одержувач"),
        QStringLiteral("Кредит"),
        376,
        0,
        217,
        424,
        std::nullopt,
        {C::ComboBox1, C::Edit2, C::Edit3, C::Edit4, C::Edit5, C::ComboBox2, C::BitBtn1, C::Edit1, C::BitBtn2,
         C::BitBtn3, C::BitBtn4},
        CodeListWalk::WholeResult,
        record::lines::ODRSP,
        record::lines::ODWSP,
        record::lines::ODWSPK,
        record::lines::ODR,
        record::lines::ODDEL,
        record::lines::ODDELK,
        record::lines::ODUSE,
        QStringLiteral("Одержувача"),
        QString(),
        QString(),
    };
    return traits;
}
