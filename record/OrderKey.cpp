#include "OrderKey.h"

namespace payorder {

QString OrderKey(const QString &year, const QString &number) { return YearPrefix(year) + number; }

QString YearPrefix(const QString &year) { return year + QChar(u':'); }

} // namespace payorder
