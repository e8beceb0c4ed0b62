/*
 * Finds or escapes characters that would disturb how a text is shown. Both functions walk the text
 * through forEachCharacter() and ask isHidden(); one reports the first hit for a message, the
 * other rewrites the text for printing.
 */
#include "HiddenCharacters.h"

#include <QCoreApplication>

namespace admin {

namespace {

bool isHidden(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// Calls `use` with each character (a surrogate pair as one, a lone surrogate
// as itself) and the index of its first UTF-16 unit.
template<typename Use>
void forEachCharacter(QStringView text, Use &&use)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype start = i;
        char32_t c = text.at(i).unicode();
        // A high surrogate at the very end, or before anything but a low one, is passed on alone.
        // For a pair the index moves on, so the end given to `use` covers both units.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), text.at(++i).unicode());
        use(c, start, i + 1);
    }
}

} // namespace

QString hiddenCharacterIn(QStringView text)
{
    QString found;
    int position = 0;
    forEachCharacter(text, [&](char32_t c, qsizetype, qsizetype) {
        ++position;
        if (found.isNull() && isHidden(c)) {
            // Padded to four digits: 0x1B gives U+001B.
            const QString code = QString::number(uint(c), 16).toUpper().rightJustified(4, u'0');
            found = QCoreApplication::translate("server", "U+%1, символ %2").arg(code).arg(position);
        }
    });
    return found;
}

QString escapedHiddenCharacters(QStringView text)
{
    QString escaped;
    escaped.reserve(text.size());
    forEachCharacter(text, [&](char32_t c, qsizetype start, qsizetype end) {
        // The backslash is escaped too; otherwise a typed \n and a real line break would print
        // alike.
        switch (c) {
        case u'\t': escaped += QLatin1String("\\t"); return;
        case u'\n': escaped += QLatin1String("\\n"); return;
        case u'\r': escaped += QLatin1String("\\r"); return;
        case u'\\': escaped += QLatin1String("\\\\"); return;
        default: break;
        }
        if (!isHidden(c))
            escaped += text.mid(start, end - start);
        else if (c <= 0xFF)
            escaped += QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'));
        else
            escaped += QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'));
    });
    return escaped;
}

} // namespace admin
