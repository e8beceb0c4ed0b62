#pragma once

#include <record/Order.h>

#include <QString>

namespace printform {

// Everything the printed payment instruction shows, as texts: the form
// prints them as they are and computes nothing (the sum in words is the
// order's own). Filled either from an order's stored record or from the
// texts of the payment order window.
struct PrintedOrder {
    QString number;
    QString date;
    record::Party payer; // its account as stored: an IBAN or an older account number
    record::Party payee;
    QString sum;
    QString sumInWords;
    // Paragraphs separated by '\n'; each is wrapped to the width of the form.
    QString purpose;
    // From the institution's details: who signs the order.
    QString head;
    QString chiefAccountant;
};

} // namespace printform
