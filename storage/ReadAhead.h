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
    // How a walk's batches grow: its first batch (a single "next" question
    // should not cost a long list), the factor by which each further batch
    // of the same walk grows, and the largest batch.
    struct BatchSizes {
        int first;
        int growth;
        int largest;
        // The size of the batch that follows one of this size in the same walk.
        constexpr int after(int size) const { return std::min(size * growth, largest); }
        // How many rows a walk has been given when its `batches`-th batch is full.
        constexpr int through(int batches) const
        {
            int rows = 0;
            for (int i = 0, size = first; i < batches; ++i, size = after(size))
                rows += size;
            return rows;
        }
    };
    // In this process a query costs little more than its rows.
    static constexpr BatchSizes inProcess{16, 4, 1024};
    // Over a network each batch costs a round trip: fewer, larger ones.
    static constexpr BatchSizes overNetwork{64, 8, 8192};

    // Walks are numbered from 0 to walks - 1 (the storage's query numbers);
    // `statement` gives a walk's prepared query, `clock` the batches' time.
    using Statements = std::function<SqlStatement &(int walk)>;
    ReadAhead(int walks, Statements statement, const Clock &clock);

    // Off by default; on, with batches of these sizes.
    void setOn(bool on, BatchSizes sizes = inProcess);
    bool isOn() const { return m_on; }
    BatchSizes sizes() const { return m_sizes; }
    // The size of a walk's first batch, or 1 when off.
    int startSize() const { return m_on ? m_sizes.first : 1; }

    // The values that choose a walk's list (a kind, a code, a year), as
    // views: a walk's step copies nothing.
    using ListValues = std::initializer_list<QStringView>;

    // One step of a walk: the row that follows `after` in the list that the
    // values choose, nullptr after the last. The row is served once: its
    // texts are the caller's to take (move from) until the next call for
    // the same walk.
    QString *next(int walk, ListValues list, QStringView after);
    // A walk that starts at a place no key names (an index into the list):
    // reads `query`, run by the caller for startSize() rows, as the walk's
    // batch and serves its first row; next() goes on from there.
    QString *start(int walk, SqlStatement &query, ListValues list, int size);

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
        std::size_t next = 0; // the row to serve next
        // The key the walk goes on from (that of the row served last, or the
        // one an empty batch was asked to go on after), in characters of its
        // own: a served row's texts are the caller's. The buffer only grows.
        std::vector<char16_t> lastUnits;
        qsizetype lastSize = 0;
        bool complete = false; // the batch reaches the end of the list
        int size = 0;          // how many rows the batch asked for
        std::chrono::nanoseconds fetched{};
        std::uint64_t epoch = 0; // the clock's steady epoch when fetched
        // The walk's next batch, asked for while this one is served, and when.
        bool nextSent = false;
        std::chrono::nanoseconds nextAsked{};

        std::size_t rows() const { return columns > 0 ? cells.size() / std::size_t(columns) : 0; }
        QStringView last() const { return QStringView(lastUnits.data(), lastSize); }
        void goOnAfter(QStringView key);
        QString *serve();
    };

    Q_NEVER_INLINE QString *nextBatch(int walk, ListValues list, QStringView after, bool goesOn);
    static void bindStep(SqlStatement &query, ListValues list, QStringView after, int size);
    QString *take(Batch &batch, SqlStatement &query, ListValues list, int size, std::optional<QStringView> after,
                  bool askNextBatch = false);
    void askNext(Batch &batch, SqlStatement &query, ListValues list, int size);
    // Forgets the batch that a walk asked for ahead: the walk does not go on to it.
    void forgetNext(int walk);

    std::vector<Batch> m_batches; // one for each walk
    Statements m_statement;
    const Clock &m_clock;
    bool m_on = false;
    BatchSizes m_sizes = inProcess;
};

} // namespace storage
