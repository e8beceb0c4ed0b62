#include "Amount.h"

#include "Fields.h"

#include <QStringView>

#include <array>
#include <cstdint>
#include <optional>

namespace record {

namespace {

constexpr std::int64_t kMaxHryvnias = 999'999'999'999;

enum class Gender { Feminine, Masculine };

// The three forms a Ukrainian noun takes after a number: for 1 (21, 101 ...),
// for 2-4 (22, 103 ...) and for the rest, including 11-14.
struct NounForms {
    QStringView one;
    QStringView few;
    QStringView many;
};

// Every word is written out in full so that no Latin look-alike can slip in
// through composition; the apostrophe is the ASCII one.
constexpr std::array<QStringView, 10> kUnitsMasculine = {u"",      u"один",  u"два", u"три",   u"чотири",
                                                         u"п'ять", u"шість", u"сім", u"вісім", u"дев'ять"};
constexpr std::array<QStringView, 10> kUnitsFeminine = {u"",      u"одна",  u"дві", u"три",   u"чотири",
                                                        u"п'ять", u"шість", u"сім", u"вісім", u"дев'ять"};
constexpr std::array<QStringView, 10> kTeens = {u"десять",       u"одинадцять",   u"дванадцять",  u"тринадцять",
                                                u"чотирнадцять", u"п'ятнадцять",  u"шістнадцять", u"сімнадцять",
                                                u"вісімнадцять", u"дев'ятнадцять"};
constexpr std::array<QStringView, 10> kTens = {u"",          u"",          u"двадцять", u"тридцять",   u"сорок",
                                               u"п'ятдесят", u"шістдесят", u"сімдесят", u"вісімдесят", u"дев'яносто"};
constexpr std::array<QStringView, 10> kHundreds = {u"",        u"сто",     u"двісті", u"триста",   u"чотириста",
                                                   u"п'ятсот", u"шістсот", u"сімсот", u"вісімсот", u"дев'ятсот"};

constexpr NounForms kHryvnia{u"гривня", u"гривні", u"гривень"};
constexpr NounForms kKopeck{u"копійка", u"копійки", u"копійок"};

struct Scale {
    std::int64_t size;
    Gender gender;
    NounForms noun;
};

// Largest first; the group below a thousand takes the gender of "гривня".
constexpr std::array<Scale, 3> kScales = {{
    {1'000'000'000, Gender::Masculine, {u"мільярд", u"мільярди", u"мільярдів"}},
    {1'000'000, Gender::Masculine, {u"мільйон", u"мільйони", u"мільйонів"}},
    {1'000, Gender::Feminine, {u"тисяча", u"тисячі", u"тисяч"}},
}};

QStringView formFor(std::int64_t n, const NounForms &noun)
{
    const std::int64_t lastTwo = n % 100;
    if (lastTwo >= 11 && lastTwo <= 14)
        return noun.many;
    switch (n % 10) {
    case 1: return noun.one;
    case 2:
    case 3:
    case 4: return noun.few;
    default: return noun.many;
    }
}

void appendWord(QString &text, QStringView word)
{
    if (word.isEmpty())
        return;
    if (!text.isEmpty())
        text += u' ';
    text += word;
}

// A group of 1..999 in words; a zero group adds nothing.
void appendGroup(QString &text, int group, Gender gender)
{
    appendWord(text, kHundreds[group / 100]);
    const int lastTwo = group % 100;
    if (lastTwo >= 10 && lastTwo < 20) {
        appendWord(text, kTeens[lastTwo - 10]);
        return;
    }
    appendWord(text, kTens[lastTwo / 10]);
    const auto &units = gender == Gender::Feminine ? kUnitsFeminine : kUnitsMasculine;
    appendWord(text, units[lastTwo % 10]);
}

bool isBlank(QChar c) { return c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F); }

bool isDigit(QChar c)
{
    // Only ASCII digits: QChar::isDigit() would also take Arabic-Indic and
    // full-width digits, which nobody means in a payment order.
    return c >= u'0' && c <= u'9';
}

} // namespace

// Blanks inside the hryvnias are taken only as thousands grouping (a first
// group of one to three digits, then groups of exactly three): a blank typed
// in place of the separator ("100 00") must not silently become a hundred
// times the amount.
std::optional<Amount> Amount::parse(QStringView amount)
{
    qsizetype begin = 0;
    qsizetype end = amount.size();
    while (begin < end && isBlank(amount.at(begin)))
        ++begin;
    while (end > begin && isBlank(amount.at(end - 1)))
        --end;

    std::int64_t hryvnias = 0;
    int integerDigits = 0;
    int groupDigits = 0;
    bool grouped = false;
    qsizetype i = begin;
    for (; i < end; ++i) {
        const QChar c = amount.at(i);
        if (isDigit(c)) {
            ++integerDigits;
            ++groupDigits;
            // Checked at every digit, so any number of leading zeros is fine
            // and no run of digits can overflow.
            hryvnias = hryvnias * 10 + (c.unicode() - u'0');
            if (hryvnias > kMaxHryvnias)
                return std::nullopt;
            continue;
        }
        if (isBlank(c)) {
            // A run of blanks ends a group; outer blanks are already gone, so
            // a digit always stands before it.
            const bool endsFirstGroup = !grouped;
            if (endsFirstGroup ? groupDigits > 3 : groupDigits != 3)
                return std::nullopt;
            while (i + 1 < end && isBlank(amount.at(i + 1)))
                ++i;
            grouped = true;
            groupDigits = 0;
            continue;
        }
        break;
    }
    // Also refuses a blank before the separator ("1 234 ,56").
    if (grouped && groupDigits != 3)
        return std::nullopt;

    int fraction = 0;
    int fractionDigits = 0;
    if (i < end) {
        const QChar separator = amount.at(i);
        if (separator != u'.' && separator != u',')
            return std::nullopt;
        for (++i; i < end; ++i) {
            const QChar c = amount.at(i);
            if (!isDigit(c) || fractionDigits == 2)
                return std::nullopt;
            fraction = fraction * 10 + (c.unicode() - u'0');
            ++fractionDigits;
        }
        // "5,5" is five hryvnias fifty kopecks, as a person means it.
        if (fractionDigits == 1)
            fraction *= 10;
    }
    if (integerDigits == 0 && fractionDigits == 0)
        return std::nullopt;
    return Amount(hryvnias * 100 + fraction);
}

QString Amount::text() const
{
    const std::int64_t magnitude = m_kopecks < 0 ? -m_kopecks : m_kopecks;
    QString text;
    text.reserve(24);
    if (m_kopecks < 0)
        text += u'-';
    appendNumber(text, magnitude / 100);
    text += u'.';
    appendNumber(text, magnitude % 100, 2);
    return text;
}

QString Amount::display() const
{
    QString shown = text();
    shown.replace(u'.', u',');
    // Groups of three from the decimal comma leftwards.
    const qsizetype digitsStart = m_kopecks < 0 ? 1 : 0;
    for (qsizetype at = shown.indexOf(u',') - 3; at > digitsStart; at -= 3)
        shown.insert(at, QChar(0x00A0));
    return shown;
}

QString Amount::plain() const
{
    QString shown = text();
    shown.replace(u'.', u',');
    return shown;
}

QString Amount::inWords() const
{
    if (m_kopecks < 0 || m_kopecks / 100 > kMaxHryvnias)
        return QString();
    const std::int64_t hryvnias = m_kopecks / 100;
    const int cents = static_cast<int>(m_kopecks % 100);

    QString text;
    if (hryvnias == 0) {
        text = QStringLiteral("нуль");
    } else {
        std::int64_t rest = hryvnias;
        for (const Scale &scale : kScales) {
            const auto group = static_cast<int>(rest / scale.size);
            rest %= scale.size;
            if (group == 0)
                continue;
            appendGroup(text, group, scale.gender);
            appendWord(text, formFor(group, scale.noun));
        }
        appendGroup(text, static_cast<int>(rest), Gender::Feminine);
    }
    text[0] = text.at(0).toUpper();

    appendWord(text, formFor(hryvnias, kHryvnia));
    appendWord(text, QString::number(cents).rightJustified(2, u'0'));
    appendWord(text, formFor(cents, kKopeck));
    return text;
}

QString amountInWords(QStringView amount)
{
    const std::optional<Amount> parsed = Amount::parse(amount);
    return parsed ? parsed->inWords() : QString();
}

} // namespace record
