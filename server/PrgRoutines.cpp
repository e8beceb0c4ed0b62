// PRG's entries (DR, DDMR, DS) and the start-up line "S P0=$ZV".
#include "Routines.h"
#include "Server.h"
#include <record/Amount.h>

#include <QDate>

namespace server::routines {

QString versionIntoP0(Server &server, Registers &r)
{
    r.P0 = server.version();
    return QString();
}

QString currentYear(Server &server, Registers &)
{
    return QString::number(server.today().year()).rightJustified(4, u'0');
}

QString today(Server &server, Registers &) { return server.today().toString(QStringLiteral("dd.MM.yyyy")); }

QString amountInWords(Server &, Registers &r) { return record::amountInWords(r.P0); }

} // namespace server::routines
