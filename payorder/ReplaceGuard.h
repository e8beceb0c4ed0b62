#pragma once

#include <QString>

namespace payorder {

// Keeps a save from replacing a stored order that the window did not load.
// The window tells it which key its fields were last loaded from (only when
// an order was stored under it); a save under any other key that the server
// holds an order for must be confirmed first.
class ReplaceGuard {
public:
    // A load has begun: until it ends the fields come from no stored order.
    void forget();
    // The fields were just loaded for `key`; `storedPayerPart` is what the
    // server gave for its payer part (empty: nothing stored under the key).
    void loaded(const QString &key, const QString &storedPayerPart);
    // The fields were just stored under `key`.
    void saved(const QString &key);
    // The order under `key` was deleted.
    void deleted(const QString &key);

    // Whether saving under `key` needs the user's consent. Asks the server
    // (one call) only when the key is not the one the fields came from.
    bool needsConsent(const QString &key) const;

    // Whether an order is stored under the key: the server gives the empty
    // text for the payer part of a key with nothing stored, and a stored
    // payer part always holds its six separators.
    static bool isStored(const QString &key);

    // The question put before replacing order `number` of `year`.
    static QString question(const QString &year, const QString &number);

private:
    QString m_loadedKey; // null: the fields came from no stored order
};

} // namespace payorder
