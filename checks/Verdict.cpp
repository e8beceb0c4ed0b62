#include "Checks.h"
#include "Helpers.h"

#include <algorithm>

namespace checks {

QString withoutBlanks(const QString &text)
{
    // Most codes and accounts are typed without blanks: they are handed back
    // as they are, with no copy made.
    if (!text.isNull() && std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); }))
        return text;
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (!c.isSpace())
            result += c;
    }
    return result;
}

QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::Valid: return detail::tr("правильно");
    case Kind::Warning: return detail::tr("попередження");
    case Kind::Invalid: return detail::tr("помилка");
    case Kind::NotChecked: break;
    }
    return detail::tr("не перевірено");
}

QString describe(const Verdict &verdict) { return kindName(verdict.kind) + QStringLiteral(": ") + verdict.reason; }

} // namespace checks
