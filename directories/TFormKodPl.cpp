/*
 * Sets up the shared counterparty directory form with the payers' traits.
 */
#include "TFormKodPl.h"

QPointer<TFormKodPl> FormKodPl;

TFormKodPl::TFormKodPl(QWidget *parent)
    : CounterpartyDirectoryForm(CounterpartyDirectoryTraits::payers(), parent)
{}
