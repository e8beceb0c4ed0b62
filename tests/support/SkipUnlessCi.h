#pragma once

#include <QString>
#include <QtTest>

// A case that cannot be made here: skipped on a developer's machine, failed
// under CI (CI=true), where every case must run.
#define SKIP_UNLESS_CI(why)                                                                                            \
    do {                                                                                                               \
        const QString why_ = (why);                                                                                    \
        if (qEnvironmentVariable("CI") == QLatin1String("true"))                                                       \
            QFAIL(qPrintable(why_ + QStringLiteral(" (CI=true: this case must run)")));                                \
        QSKIP(qPrintable(why_));                                                                                       \
    } while (false)
