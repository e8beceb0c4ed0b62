/*
 * Sets up the shared counterparty directory form with the payees' traits.
 */
#include "TFormKodOd.h"

QPointer<TFormKodOd> FormKodOd;

TFormKodOd::TFormKodOd(QWidget *parent)
    : CounterpartyDirectoryForm(CounterpartyDirectoryTraits::payees(), parent)
{}
