#pragma once

#include "Checks.h"

#include <QCoreApplication>
#include <QString>

// Helpers of the checks, not part of their interface.
namespace checks::detail {

// The reasons are Ukrainian, written once here and translatable.
inline QString tr(const char *text) { return QCoreApplication::translate("checks", text); }

inline bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

inline int digitAt(const QString &text, int index) { return text.at(index).unicode() - u'0'; }

// The index of the first character from `from` on that is not an ASCII digit; -1 when there is none.
inline int firstNonDigit(const QString &text, int from = 0)
{
    for (int i = from; i < text.size(); ++i) {
        if (!isDigit(text.at(i)))
            return i;
    }
    return -1;
}

inline bool allDigits(const QString &text) { return !text.isEmpty() && firstNonDigit(text) < 0; }

} // namespace checks::detail
