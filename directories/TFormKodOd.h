#pragma once

#include "CounterpartyDirectoryForm.h"

#include <QPointer>

// The payee directory ("одержувачів" in the main menu).
class TFormKodOd : public CounterpartyDirectoryForm {
    Q_OBJECT
public:
    explicit TFormKodOd(QWidget *parent = nullptr);
};

// The open payee window, if any.
extern QPointer<TFormKodOd> FormKodOd;
