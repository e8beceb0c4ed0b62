#pragma once

#include <QDate>
#include <QDateTime>

#include <chrono>
#include <cstdint>
#include <functional>

namespace storage {

// The time the server side goes by: today's date for the lines that give it
// (DR, DDMR) and a steady time for how long a walk's batch lives (ReadAhead).
// The system's unless a test sets its own, so that a test of "a second later"
// moves its clock instead of sleeping.
class Clock {
public:
    using Today = std::function<QDate()>;
    using SteadyTime = std::function<std::chrono::nanoseconds()>;

    // The local date, or the one set.
    QDate today() const { return m_today ? m_today() : QDate::currentDate(); }
    void setToday(Today today) { m_today = std::move(today); }

    // When an order's event happened: the local time with its offset from
    // UTC, to the second, or the one set, as ISO 8601 text the way QDateTime
    // writes it, e.g. "2026-03-17T09:30:00+02:00" ("Z" for UTC).
    using Now = std::function<QDateTime()>;
    QString nowText() const;
    void setNow(Now now) { m_now = std::move(now); }
    // The local time of a moment (seconds since 1970, UTC) as nowText() writes
    // it. The zone is the one the process read first: a zone changed while the
    // program runs still gives the right moment, with the old offset.
    static QString localTimeText(qint64 secondsSinceEpoch);

    // Any steady count of time: the system's coarse monotonic clock (read on
    // every step of a walk, it costs a fraction of the precise one), or the
    // one set.
    std::chrono::nanoseconds steadyTime() const { return m_steadyTime ? m_steadyTime() : systemSteadyTime(); }
    void setSteadyTime(SteadyTime time)
    {
        m_steadyTime = std::move(time);
        ++m_steadyEpoch;
    }
    // Counts the steady times set: two readings across a change do not compare.
    std::uint64_t steadyEpoch() const { return m_steadyEpoch; }

    // The system's steady time, and how far it may lag behind the real one:
    // one tick of the coarse clock (0 where there is no coarse clock).
    static std::chrono::nanoseconds systemSteadyTime();
    static std::chrono::nanoseconds systemTick();

private:
    Today m_today;
    Now m_now;
    SteadyTime m_steadyTime;
    std::uint64_t m_steadyEpoch = 0;
};

} // namespace storage
