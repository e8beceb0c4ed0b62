#pragma once

#include <QString>
#include <QStringView>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

namespace storage {

class Clock;
class SqlStatement;

// Read-ahead for walks: a "next code / account / year / number / order /
// history entry" call fetches a batch of the rows that follow, and the calls
// that go on with the same walk (each giving back the key returned last) are
// served from it. A batch serves only the walk that fetched it, for at most a
// second, and is dropped on every write (drop()), so each answer is what a
// fresh query would give for this workstation's own writes. A walk that goes
// on past its first batch asks for the next one while it serves the one it
// has, where its statement can be sent ahead (AheadStatement: a database
// server reads the batch meanwhile), under the same rules: the batch's life
// counts from when it was asked for. Off, every call is a query of its own.
//
// A walk is one of the storage's queries (Queries.h): it takes the values
// that choose the list, then the sort key to go on after, then the batch
// size, and gives the key in its first column. A new walk needs only such a
// query.
class ReadAhead {
public:
    // The batch sizes: a walk's first batch (a single "next" question should
    // not cost a long list), the factor by which each further batch of the
    // same walk grows, and the largest batch.
    static constexpr int firstBatch = 16;
    static constexpr int batchGrowth = 4;
    static constexpr int largestBatch = 1024;
    // The size of the batch that follows one of this size in the same walk.
    static constexpr int batchAfter(int size) { return std::min(size * batchGrowth, largestBatch); }

    // Walks are numbered from 0 to walks - 1 (the storage's query numbers);
    // `statement` gives a walk's prepared query, `clock` the batches' time.
    using Statements = std::function<SqlStatement &(int walk)>;
    ReadAhead(int walks, Statements statement, const Clock &clock);

    // Off by default.
    void setOn(bool on);
    bool isOn() const { return m_on; }
    // The size of a walk's first batch: firstBatch, or 1 when off.
    int startSize() const { return m_on ? firstBatch : 1; }

    // The values that choose a walk's list (a kind, a code, a year), as
    // views: a walk's step copies nothing.
    using ListValues = std::initializer_list<QStringView>;

    // One step of a walk: the row that follows `after` in the list that the
    // values choose, nullptr after the last. The row stays valid until the
    // next call for the same walk.
    const QString *next(int walk, ListValues list, QStringView after);
    // A walk that starts at a place no key names (an index into the list):
    // reads `query`, run by the caller for startSize() rows, as the walk's
    // batch and serves its first row; next() goes on from there.
    const QString *start(int walk, SqlStatement &query, ListValues list, int size);

    // Drops every batch, and the batches asked for ahead: a write.
    void drop();

private:
    // The rows read ahead for one walk: those that followed the walk's
    // position, in list order, each a row of the walk's query with the key first.
    struct Batch {
        bool valid = false;
        std::vector<QString> list;  // the values that choose the list
        std::vector<QString> cells; // the rows' columns, row after row
        int columns = 0;
        std::size_t next = 0;  // the row to serve next
        QString last;          // the key served last: the walk goes on from it
        bool complete = false; // the batch reaches the end of the list
        int size = 0;          // how many rows the batch asked for
        std::chrono::nanoseconds fetched{};
        std::uint64_t epoch = 0; // the clock's steady epoch when fetched
        // The walk's next batch, asked for while this one is served, and when.
        bool nextSent = false;
        std::chrono::nanoseconds nextAsked{};

        std::size_t rows() const { return columns > 0 ? cells.size() / std::size_t(columns) : 0; }
        const QString *serve();
    };

    static void bindStep(SqlStatement &query, ListValues list, QStringView after, int size);
    const QString *take(Batch &batch, SqlStatement &query, ListValues list, int size, std::optional<QStringView> after,
                        bool askNextBatch = false);
    void askNext(Batch &batch, SqlStatement &query, ListValues list, int size);
    // Forgets the batch that a walk asked for ahead: the walk does not go on to it.
    void forgetNext(int walk);

    std::vector<Batch> m_batches; // one for each walk
    Statements m_statement;
    const Clock &m_clock;
    bool m_on = false;
};

} // namespace storage
