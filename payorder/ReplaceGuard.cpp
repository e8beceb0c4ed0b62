/*
 * Remembers one key, that of the stored order whose fields are in hand, and decides from it
 * whether a save must first be confirmed.
 */
#include "ReplaceGuard.h"

#include <dblink/ServerCall.h>
#include <record/ServerLines.h>

namespace payorder {

void ReplaceGuard::forget() { m_loadedKey = QString(); }

void ReplaceGuard::loaded(const QString &key, const QString &storedPayerPart)
{
    m_loadedKey = storedPayerPart.isEmpty() ? QString() : key;
}

void ReplaceGuard::saved(const QString &key) { m_loadedKey = key; }

void ReplaceGuard::deleted(const QString &key)
{
    if (key == m_loadedKey)
        m_loadedKey = QString();
}

bool ReplaceGuard::needsConsent(const QString &key) const
{
    // A null QString compares equal to an empty one, so without the null test an empty key would
    // pass as the loaded one.
    if (!m_loadedKey.isNull() && key == m_loadedKey)
        return false;
    return isStored(key);
}

bool ReplaceGuard::isStored(const QString &key) { return !dblink::ServerCall(record::lines::DOWSPPL, key).isEmpty(); }

QString ReplaceGuard::question(const QString &year, const QString &number)
{
    return QStringLiteral("Платіжне доручення № %1 за %2 рік уже записане. Замінити його?").arg(number, year);
}

} // namespace payorder
