/*
 * Reads two kinds of time: a steady one for measuring intervals, with its tick, and the wall clock
 * as ISO text. Where the platform has a coarse monotonic clock, both steady readings come from it;
 * elsewhere std::chrono serves. Wall-clock seconds pass through localTimeText unless m_now is set.
 */
#include "Clock.h"

#include <ctime>

#include <time.h>

namespace storage {

#ifdef CLOCK_MONOTONIC_COARSE

namespace {

// clock_gettime and clock_getres share this signature, so one conversion serves both; if the query
// fails, the zeroed value gives zero.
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

QString Clock::nowText() const
{
    if (m_now)
        return m_now().toString(Qt::ISODate);
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return localTimeText(t.tv_sec);
}

QString Clock::localTimeText(qint64 secondsSinceEpoch)
{
    // Written by hand: QDateTime's local time and text cost tens of times more,
    // and an order's every save writes one. Where the text would not have
    // QDateTime's form (a year of more than four digits, an offset with
    // seconds), QDateTime writes it.
    const std::time_t seconds = std::time_t(secondsSinceEpoch);
    std::tm local{};
    // tm_year counts from 1900, so years 1 to 9999 pass.
    if (!localtime_r(&seconds, &local) || local.tm_year < 1 - 1900 || local.tm_year > 9999 - 1900
        || local.tm_gmtoff % 60 != 0) {
        const QDateTime at = QDateTime::fromSecsSinceEpoch(secondsSinceEpoch);
        // The fixed offset makes ISODate append it; a plain local time would carry none.
        return at.toOffsetFromUtc(at.offsetFromUtc()).toString(Qt::ISODate);
    }
    // The longest form, 2024-05-01T12:34:56+03:00, fills all 25 places, with no terminator.
    char16_t text[25];
    char16_t *at = text;
    // Fills from the right, padding with zeros: 7 in width 2 gives 07.
    const auto digits = [&at](int value, int width) {
        for (int i = width - 1; i >= 0; --i, value /= 10)
            at[i] = char16_t(u'0' + value % 10);
        at += width;
    };
    const auto put = [&at](char16_t c) { *at++ = c; };
    digits(local.tm_year + 1900, 4);
    put(u'-');
    digits(local.tm_mon + 1, 2);
    put(u'-');
    digits(local.tm_mday, 2);
    put(u'T');
    digits(local.tm_hour, 2);
    put(u':');
    digits(local.tm_min, 2);
    put(u':');
    digits(local.tm_sec, 2);
    const long offset = local.tm_gmtoff;
    if (offset == 0) {
        put(u'Z');
    } else {
        put(offset > 0 ? u'+' : u'-');
        // The sign is already written, so the magnitude is split: -12600 s gives 210 minutes,
        // hence -03:30.
        const long minutes = (offset > 0 ? offset : -offset) / 60;
        digits(int(minutes / 60), 2);
        put(u':');
        digits(int(minutes % 60), 2);
    }
    return QString(reinterpret_cast<const QChar *>(text), qsizetype(at - text));
}

} // namespace storage
