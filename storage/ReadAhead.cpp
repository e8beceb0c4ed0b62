#include "ReadAhead.h"

#include "Clock.h"
#include "SqlConnection.h"

#include <record/KeyOrder.h>

#include <cstdint>
#include <cstring>
#include <utility>

namespace storage {

namespace {

constexpr auto batchLifetime = std::chrono::seconds(1);

// How long a batch may serve, measured on the clock: its lifetime less one
// tick of the system's coarse clock, so that none is ever served older than
// its lifetime.
std::chrono::nanoseconds usableLifetime()
{
    static const std::chrono::nanoseconds usable = batchLifetime - Clock::systemTick();
    return usable;
}

// Whether two texts are the same: a walk's step asks it of the key it goes
// on from and of the values that choose its list. They are short: eight
// bytes at a time, in place, cost less than a call to the C library.
bool sameText(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    const char16_t *x = a.utf16();
    const char16_t *y = b.utf16();
    constexpr qsizetype unitsAtATime = sizeof(std::uint64_t) / sizeof(char16_t);
    qsizetype i = 0;
    for (; i + unitsAtATime <= a.size(); i += unitsAtATime) {
        std::uint64_t u = 0;
        std::uint64_t v = 0;
        std::memcpy(&u, x + i, sizeof u);
        std::memcpy(&v, y + i, sizeof v);
        if (u != v)
            return false;
    }
    for (; i < a.size(); ++i) {
        if (x[i] != y[i])
            return false;
    }
    return true;
}

} // namespace

// Inline, as serve(): a walk's every step comes through here.
Q_ALWAYS_INLINE void ReadAhead::Batch::goOnAfter(QStringView key)
{
    lastSize = key.size();
    // An empty key may have no storage at all, and memcpy takes no null pointer even for no bytes.
    if (key.isEmpty())
        return;
    if (lastUnits.size() < std::size_t(key.size()))
        lastUnits.resize(std::size_t(key.size()));
    std::memcpy(lastUnits.data(), key.utf16(), std::size_t(key.size()) * sizeof(char16_t));
}

Q_ALWAYS_INLINE QString *ReadAhead::Batch::serve()
{
    QString *row = cells.data() + next++ * std::size_t(columns);
    goOnAfter(row[0]);
    return row;
}

ReadAhead::ReadAhead(int walks, Statements statement, const Clock &clock)
    : m_batches(std::size_t(walks))
    , m_statement(std::move(statement))
    , m_clock(clock)
{}

void ReadAhead::setOn(bool on, BatchSizes sizes)
{
    m_on = on;
    m_sizes = sizes;
    drop();
}

void ReadAhead::drop()
{
    for (std::size_t walk = 0; walk < m_batches.size(); ++walk) {
        m_batches[walk].valid = false;
        forgetNext(int(walk));
    }
}

void ReadAhead::forgetNext(int walk)
{
    if (!std::exchange(m_batches[std::size_t(walk)].nextSent, false))
        return;
    if (auto *ahead = dynamic_cast<AheadStatement *>(&m_statement(walk)))
        ahead->dropAhead();
}

QString *ReadAhead::next(int walk, ListValues list, QStringView after)
{
    Batch &batch = m_batches[std::size_t(walk)];
    const bool goesOn = m_on && batch.valid && sameText(batch.last(), after) && list.size() == batch.list.size()
                        && std::equal(list.begin(), list.end(), batch.list.begin(), sameText)
                        && batch.epoch == m_clock.steadyEpoch()
                        && m_clock.steadyTime() - batch.fetched < usableLifetime();
    if (goesOn && batch.next < batch.rows())
        return batch.serve();
    return nextBatch(walk, list, after, goesOn);
}

// The step that the batch at hand does not serve.
QString *ReadAhead::nextBatch(int walk, ListValues list, QStringView after, bool goesOn)
{
    Batch &batch = m_batches[std::size_t(walk)];
    if (goesOn && batch.complete)
        return nullptr;

    const int size = !m_on ? 1 : goesOn ? m_sizes.after(batch.size) : m_sizes.first;
    // The batch asked for ahead is this one only while the walk goes on. Its
    // life counts from when it was asked for: taking it asks for the one
    // after it, which sets a time of its own.
    const bool askedAhead = goesOn && batch.nextSent;
    const std::chrono::nanoseconds asked = batch.nextAsked;
    if (!goesOn)
        forgetNext(walk);
    batch.nextSent = false;
    StatementUse q(m_statement(walk));
    bindStep(*q, list, after, size);
    // A walk that goes on past its first batch will most likely go on to the
    // end: its next batch is asked for as soon as this one is at hand, so
    // that a database server reads it while this one is served.
    QString *row = take(batch, *q, list, size, after, goesOn);
    if (askedAhead)
        batch.fetched = asked;
    return row;
}

QString *ReadAhead::start(int walk, SqlStatement &query, ListValues list, int size)
{
    forgetNext(walk); // a new walk
    return take(m_batches[std::size_t(walk)], query, list, size, std::nullopt);
}

// Asks for the batch that follows a full one whose rows are all at hand.
void ReadAhead::askNext(Batch &batch, SqlStatement &query, ListValues list, int size)
{
    auto *ahead = dynamic_cast<AheadStatement *>(&query);
    if (!ahead)
        return; // rows that come one at a time
    const int rows = ahead->rowsAtHand();
    if (rows < size)
        return; // the end of the list
    bindStep(query, list, ahead->textAt(rows - 1, 0), m_sizes.after(size));
    batch.nextAsked = m_clock.steadyTime();
    batch.nextSent = ahead->sendAhead();
}

// Binds a walk's query for the rows after `after` in the list.
void ReadAhead::bindStep(SqlStatement &query, ListValues list, QStringView after, int size)
{
    int position = 0;
    for (const QStringView value : list)
        query.bind(++position, value.toString());
    query.bind(++position, record::keyorder::sortKey(after.toString()));
    query.bind(++position, qint64(size));
}

// Reads the rows of a query that asked for `size` of them as the walk's batch
// and serves the first. After an empty batch a walk goes on only from
// `after` (none: it does not go on), and finds the end again without a query.
QString *ReadAhead::take(Batch &batch, SqlStatement &query, ListValues list, int size, std::optional<QStringView> after,
                         bool askNextBatch)
{
    const std::chrono::nanoseconds fetched = m_clock.steadyTime();
    batch.valid = false;
    batch.cells.clear();
    batch.next = 0;
    while (query.next()) {
        if (batch.cells.empty()) {
            batch.columns = query.columnCount();
            batch.cells.reserve(std::size_t(size) * std::size_t(batch.columns));
            if (askNextBatch)
                askNext(batch, query, list, size);
        }
        for (int column = 0; column < batch.columns; ++column)
            batch.cells.push_back(query.text(column));
    }
    batch.list.clear();
    for (const QStringView value : list)
        batch.list.push_back(value.toString());
    batch.size = size;
    batch.complete = batch.rows() < std::size_t(size);
    batch.fetched = fetched;
    batch.epoch = m_clock.steadyEpoch();
    if (batch.rows() == 0) {
        batch.valid = m_on && after.has_value();
        if (after)
            batch.goOnAfter(*after);
        return nullptr;
    }
    batch.valid = m_on;
    return batch.serve();
}

} // namespace storage
