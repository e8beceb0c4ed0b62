#pragma once

#include <QString>

#include <functional>

namespace dblink {

class VisMDispatch;

// Runs one server line on the channel's control: P0 := p0, Code := line,
// ExecFlag := 1, and for a function line ("$$...") reads ReturnValue as text.
// A command line reads nothing and returns a null QString.
QString ServerCall(const QString &line, const QString &p0);
// The four-parameter line: P0, P1, P2, P3 in this order, then Code and
// ExecFlag; nothing is read.
void ServerCall(const QString &line, const QString &p0, const QString &p1, const QString &p2, const QString &p3);

// A reply as an error message quotes it: at most its first
// QuotedReplyLength characters, "…" where it was cut (a reply may hold a
// whole order).
inline constexpr int QuotedReplyLength = 80;
QString quotedReply(const QString &reply);

using WalkAction = std::function<void(const QString &result)>;

// The list walks. Each runs ServerCall on one line again and again, feeding
// each result back as the next P0; there is no bound on the number of passes,
// but each reply must move past the key it went on from, in the server's key
// order (record/KeyOrder.h): the key itself for (a) and (d), field 2 for (b)
// and (c), whose first reply is exempt (a page may start before its key). A
// reply that does not (a damaged record) stops the walk with a
// std::runtime_error naming the list, before the reply is used.
//
// (a) P0 starts empty; use(R) for every non-empty R; stops after the first empty R.
void KeyWalkA(const QString &line, const WalkAction &use);
// (b) P0 starts at `start` (a key and ':'); use(R) while field 2 of R is not
//     empty; stops after the first R whose field 2 is empty.
void KeyWalkB(const QString &line, const QString &start, const WalkAction &use);
// (c) as (b), but action(R) runs on every R, the terminating one included,
//     before the test.
void KeyWalkC(const QString &line, const QString &start, const WalkAction &action);
// (d) as (a), but P0 is set to the empty text once, before the first pass;
//     later passes set only Code and ExecFlag, relying on the routine to leave
//     in P0 the key it returned.
void KeyWalkD(const QString &line, const WalkAction &use);

} // namespace dblink
