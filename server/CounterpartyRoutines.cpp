// TIVAN's counterparty entries: PLRSP/ODRSP, PLWSP/ODWSP, PLWSPK/ODWSPK,
// PLR/ODR, PLDEL/ODDEL, PLDELK/ODDELK, PLUSE/ODUSE, and the payers' own
// signers PLWPS and PLRPS.
#include "Routines.h"
#include "Server.h"
#include <record/CounterpartyUse.h>
#include <record/DirectoryRecords.h>
#include <record/Fields.h>
#include <storage/Storage.h>

namespace server::routines {

using storage::Counterparty;
using storage::CounterpartyKind;

namespace {

using Kind = CounterpartyKind;

// Both directories leave P0 at the code returned: the payer directory's walk
// relies on it (it never sets P0 again after the first call).
QString nextCode(Server &server, Registers &r, Kind kind)
{
    // The reply and the new P0 are the same text, so the caller can use either as the place to go
    // on from.
    r.P0 = server.storage().nextCode(kind, r.P0);
    return r.P0;
}

QString recordOf(Server &server, Registers &r, Kind kind)
{
    // P0 is the bare code here and is not split at ':' as in nextAccount().
    const auto found = server.storage().counterparty(kind, r.P0);
    if (!found)
        return QStringLiteral("");
    return record::counterparty::text(
        record::Party{found->name, found->code, found->bank, found->bankCode, found->account});
}

// P0 is "code:", "code:account" or a longer earlier result: the code and the
// account to continue after.
QString nextAccount(Server &server, Registers &r, Kind kind)
{
    // P0 stays as it was, unlike in nextCode(): the caller sends the reply back itself. "14:7"
    // asks for the account after 7 of code 14. Only the first two fields are read, so a longer
    // reply serves unchanged.
    record::FieldReader reader(r.P0);
    const QString code = reader.next().toString();
    return code + record::separator + server.storage().nextAccount(kind, code, reader.next().toString());
}

// P0 is a Party record. The answer is "1" once the entry was handed to the storage, "0" when the
// record is refused before that.
QString store(Server &server, Registers &r, Kind kind)
{
    // Fields are joined with ':' and not escaped, so a ':' typed inside a name makes one field too
    // many. Such a record is refused before read() could take the later fields one place off.
    if (record::fieldCount(r.P0) != record::counterparty::fieldCount)
        return QStringLiteral("0");
    const record::Party party = record::counterparty::read(r.P0);
    // recordOf() and remove() look an entry up by its code, so one without a code could not be
    // addressed.
    if (party.code.isEmpty())
        return QStringLiteral("0");
    // Both types are filled by position but in different order: Counterparty takes the code before
    // the name, Party in recordOf() the name before the code.
    server.storage().storeCounterparty(
        Counterparty{kind, party.code, party.name, party.bank, party.bankCode, party.account});
    return QStringLiteral("1");
}

QString remove(Server &server, Registers &r, Kind kind)
{
    return server.storage().removeCounterparty(kind, r.P0) ? QStringLiteral("1") : QStringLiteral("0");
}

// P0 is "code:account".
QString removeAccount(Server &server, Registers &r, Kind kind)
{
    record::FieldReader reader(r.P0);
    const QString code = reader.next().toString();
    const QString account = reader.next().toString();
    // Both parts are required: "14:" names no account and gives "0" without reaching the storage.
    if (code.isEmpty() || account.isEmpty())
        return QStringLiteral("0");
    return server.storage().removeAccount(kind, code, account) ? QStringLiteral("1") : QStringLiteral("0");
}

QString use(Server &server, Registers &r, Kind kind)
{
    // P0 is the code. The counts keep the order in which the storage gives them.
    QList<record::counterpartyuse::YearCount> years;
    for (const storage::YearCount &y : server.storage().ordersNaming(kind, r.P0))
        years.append({y.year, y.count});
    return record::counterpartyuse::text(years);
}

} // namespace

// These pairs only fix the kind, so a change to a helper above reaches both directories.
QString payerNextCode(Server &server, Registers &r) { return nextCode(server, r, Kind::Payer); }
QString payeeNextCode(Server &server, Registers &r) { return nextCode(server, r, Kind::Payee); }
QString payerRecord(Server &server, Registers &r) { return recordOf(server, r, Kind::Payer); }
QString payeeRecord(Server &server, Registers &r) { return recordOf(server, r, Kind::Payee); }
QString payerNextAccount(Server &server, Registers &r) { return nextAccount(server, r, Kind::Payer); }
QString payeeNextAccount(Server &server, Registers &r) { return nextAccount(server, r, Kind::Payee); }
QString payerStore(Server &server, Registers &r) { return store(server, r, Kind::Payer); }
QString payeeStore(Server &server, Registers &r) { return store(server, r, Kind::Payee); }
QString payerRemove(Server &server, Registers &r) { return remove(server, r, Kind::Payer); }
QString payeeRemove(Server &server, Registers &r) { return remove(server, r, Kind::Payee); }
QString payerRemoveAccount(Server &server, Registers &r) { return removeAccount(server, r, Kind::Payer); }
QString payeeRemoveAccount(Server &server, Registers &r) { return removeAccount(server, r, Kind::Payee); }
QString payerUse(Server &server, Registers &r) { return use(server, r, Kind::Payer); }
QString payeeUse(Server &server, Registers &r) { return use(server, r, Kind::Payee); }

// P0 is the payer's code.
QString payerSigners(Server &server, Registers &r)
{
    const auto found = server.storage().payerSigners(r.P0);
    if (!found)
        return QStringLiteral("");
    return record::PayerSigners{found->code, found->head, found->chiefAccountant}.text();
}

// P0 is the record PayerSigners, its code that of a stored payer.
QString storePayerSigners(Server &server, Registers &r)
{
    // As in store(), a ':' inside a signer's name changes the field count, and the record is
    // refused.
    if (record::fieldCount(r.P0) != record::PayerSigners::fieldCount)
        return QStringLiteral("0");
    const record::PayerSigners signers = record::PayerSigners::read(r.P0);
    if (signers.code.isEmpty())
        return QStringLiteral("0");
    // Unlike store(), this passes on the storage's own answer, so a complete record can still give
    // "0".
    return server.storage().storePayerSigners({signers.code, signers.head, signers.chiefAccountant})
               ? QStringLiteral("1")
               : QStringLiteral("0");
}

} // namespace server::routines
