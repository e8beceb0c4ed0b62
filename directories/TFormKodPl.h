#pragma once

#include "CounterpartyDirectoryForm.h"

#include <QPointer>

// The payer directory ("Коди платників" in the main menu).
class TFormKodPl : public CounterpartyDirectoryForm {
    Q_OBJECT
public:
    explicit TFormKodPl(QWidget *parent = nullptr);
};

// The open payer window, if any.
extern QPointer<TFormKodPl> FormKodPl;
