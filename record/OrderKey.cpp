#include "OrderKey.h"

namespace record {

QString OrderKey(const QString &year, const QString &number) { return YearPrefix(year) + number; }

QString YearPrefix(const QString &year) { return year + QChar(u':'); }

} // namespace record
