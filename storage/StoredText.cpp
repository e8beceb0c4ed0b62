#include "StoredText.h"

#include <QCoreApplication>
#include <QStringDecoder>

#include <cstring>

namespace storage::storedtext {

namespace {

QString tr(const char *text) { return QCoreApplication::translate("server", text); }

QString codePoint(char16_t unit)
{
    return QStringLiteral("U+%1").arg(unsigned(unit), 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace

QString fromUtf8(const char *bytes, qsizetype size)
{
    // Every column of every row comes through here: the decoder is made only
    // for the few texts that begin with the mark.
    if (size < 3 || std::memcmp(bytes, "\xEF\xBB\xBF", 3) != 0)
        return QString::fromUtf8(bytes, size);
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(bytes, size));
}

QString unstorable(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isNull())
            return tr("містить нульовий символ (NUL) на позиції %1, якого база даних не зберігає").arg(i + 1);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i; // a whole pair: one character past U+FFFF
            continue;
        }
        if (c.isSurrogate()) {
            return tr("містить половину сурогатної пари (%1) без другої половини на позиції %2: такого символу "
                      "немає, і база даних його не зберігає")
                .arg(codePoint(c.unicode()))
                .arg(i + 1);
        }
    }
    return QString();
}

QString tooLong(QStringView key)
{
    if (key.size() <= maxKeyLength)
        return QString();
    return tr("має %1 символів, а ключ — не більше %2").arg(key.size()).arg(maxKeyLength);
}

QString controlCharacter(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.category() == QChar::Other_Control && !c.isNull())
            return tr("містить керівний символ %1 на позиції %2").arg(codePoint(c.unicode())).arg(i + 1);
    }
    return QString();
}

QString badName(QStringView name, qsizetype maxLength)
{
    if (const QString why = controlCharacter(name); !why.isEmpty())
        return why;
    if (name.size() > maxLength)
        return tr("має %1 символів, а ім'я — не більше %2").arg(name.size()).arg(maxLength);
    return QString();
}

QString badKey(QStringView key)
{
    if (const QString why = tooLong(key); !why.isEmpty())
        return why;
    if (const QString why = controlCharacter(key); !why.isEmpty())
        return why;
    return unstorable(key);
}

} // namespace storage::storedtext
