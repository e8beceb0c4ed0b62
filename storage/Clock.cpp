#include "Clock.h"

#include <time.h>

namespace storage {

#ifdef CLOCK_MONOTONIC_COARSE

namespace {

std::chrono::nanoseconds coarse(int (*query)(clockid_t, timespec *))
{
    timespec value{};
    query(CLOCK_MONOTONIC_COARSE, &value);
    return std::chrono::seconds(value.tv_sec) + std::chrono::nanoseconds(value.tv_nsec);
}

} // namespace

std::chrono::nanoseconds Clock::systemSteadyTime() { return coarse(clock_gettime); }

std::chrono::nanoseconds Clock::systemTick() { return coarse(clock_getres); }

#else

std::chrono::nanoseconds Clock::systemSteadyTime() { return std::chrono::steady_clock::now().time_since_epoch(); }

std::chrono::nanoseconds Clock::systemTick() { return std::chrono::nanoseconds::zero(); }

#endif

QDateTime Clock::now() const
{
    if (m_now)
        return m_now();
    // With its offset written out, so that a time read on another machine says when it was.
    const QDateTime local = QDateTime::currentDateTime();
    QDateTime t = local.toOffsetFromUtc(local.offsetFromUtc());
    t.setTime(QTime(t.time().hour(), t.time().minute(), t.time().second()));
    return t;
}

} // namespace storage
