#pragma once

namespace storage {
class Storage;
}

namespace admin {

// A small, realistic office for a newcomer to look at: the centralised
// accounting office of a town's education department, keeping the payment
// orders of a dozen schools and kindergartens (the payers) to a dozen
// suppliers, utilities and the tax office (the payees), with one to three
// accounts each, orders over two years with their purposes, and the office's
// own details; two schools sign their orders with their own head (one also
// with its own chief accountant), the rest with the office's. Every code,
// IBAN and bank code passes the checks of checks/; when the bank directory is
// still empty, the banks of those accounts fill it, and a year of the orders
// without budget accounts gets the tax office's revenue accounts. Its
// payments to the budget are in the Treasury's form.
class DemoOffice {
public:
    // Stores the office in one transaction. Refuses (std::runtime_error) a
    // storage that already holds records: the demonstration never mixes with
    // real data.
    static void fill(storage::Storage &storage);
};

} // namespace admin
