// TIVAN's counterparty entries: PLRSP/ODRSP, PLWSP/ODWSP, PLWSPK/ODWSPK,
// PLR/ODR and PLDEL/ODDEL.
#include "Routines.h"
#include "Server.h"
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
    r.P0 = server.storage().nextCode(kind, r.P0);
    return r.P0;
}

QString recordOf(Server &server, Registers &r, Kind kind)
{
    const auto found = server.storage().counterparty(kind, r.P0);
    if (!found)
        return QStringLiteral("");
    return record::join({found->code, found->name, found->bank, found->bankCode, found->account});
}

// P0 is "code:", "code:account" or a longer earlier result: the code and the
// account to continue after.
QString nextAccount(Server &server, Registers &r, Kind kind)
{
    const QStringList fields = record::fields(r.P0);
    const QString code = record::field(fields, 1);
    return code + u':' + server.storage().nextAccount(kind, code, record::field(fields, 2));
}

QString store(Server &server, Registers &r, Kind kind)
{
    const QStringList fields = record::fields(r.P0);
    if (fields.size() != 5 || fields.at(0).isEmpty())
        return QStringLiteral("0");
    server.storage().storeCounterparty(
        Counterparty{kind, fields.at(0), fields.at(1), fields.at(2), fields.at(3), fields.at(4)});
    return QStringLiteral("1");
}

QString remove(Server &server, Registers &r, Kind kind)
{
    return server.storage().removeCounterparty(kind, r.P0) ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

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

} // namespace server::routines
