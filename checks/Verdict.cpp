#include "Checks.h"
#include "Helpers.h"

namespace checks {

QString withoutBlanks(const QString &text)
{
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
