#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What happened to each order, as the server lines about an order's history
// speak of it (written by the server, read by the client).
//
//   DOPRN, DOEXP (commands): P0 the year, P1 the orders' numbers joined by ':',
//     P2 how (printed: "paper", "pdf", "spreadsheet"; exported: "1c", "csv"),
//     P3 the file written (empty for paper). Orders not stored are skipped.
//   DOWJS: a year's orders' states, walked as DOWJ is (P0 "year:" and then the
//     previous reply): "year:number:state:date", the state one of
//     "new", "printed", "exported", "changed" (exported to the bank: in the
//     exchange file), the date (yyyy-MM-dd) that of the last such export,
//     empty when never. "year:" follows the last.
//   DOHIST: P0 "year:number"; the reply is a JSON object
//     {"stored": bool, "events": [{"at", "user", "role", "event", "how", "file"}]}
//     in the order the events were recorded. File names and user names may
//     hold ':' and line breaks, which a ':'-joined record cannot.
namespace record::history {

inline const QString saved = QStringLiteral("saved");
inline const QString deleted = QStringLiteral("deleted");
inline const QString printed = QStringLiteral("printed");
inline const QString exported = QStringLiteral("exported");
// One of the four events above: the history keeps no other.
inline bool isEvent(const QString &name)
{
    return name == saved || name == deleted || name == printed || name == exported;
}

// How an order is printed: on paper through the print dialog, into a PDF
// file, or by filling the spreadsheet template.
inline const QString onPaper = QStringLiteral("paper");
inline const QString intoPdf = QStringLiteral("pdf");
inline const QString inSpreadsheet = QStringLiteral("spreadsheet");
// The export that goes to the bank: the exchange file's format name. Only it
// makes an order exported; a CSV table is recorded, for a spreadsheet.
inline const QString toBank = QStringLiteral("1c");

enum class State { New, Printed, Exported, Changed };

struct OrderState {
    QString number;
    State state = State::New;
    QString exportedOn; // yyyy-MM-dd; empty when never exported
};

struct Event {
    QString at; // ISO 8601 with the offset from UTC
    QString user;
    QString role; // the database role; empty in a file
    QString event;
    QString how;
    QString file;
};

struct History {
    bool stored = false; // the order is stored now
    QList<Event> events;
};

QString stateName(State state);
std::optional<State> stateNamed(const QString &name);

QString stateReply(const QString &year, const OrderState &state);
// The state a reply carries with its year; nothing for a damaged reply, and
// an empty number after the last order.
std::optional<OrderState> readStateReply(const QString &reply);

QString historyReply(const History &history);
// Nothing for a reply that is not such an object.
std::optional<History> readHistoryReply(const QString &reply);

// Who did it: the user, and the database role when there is one.
QString who(const Event &event);
// What an event's details say: how it was printed or exported and where to.
QString details(const Event &event);

} // namespace record::history
