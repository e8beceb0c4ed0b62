/*
 * Verifies a payer code by recomputing its last digit from the weighted digits before it. Both
 * checks strip blanks, let shapeFault settle characters and length, and only then index digits, so
 * the arithmetic relies on an exact run of ASCII digits. checkPayerCode picks between them by
 * length and hands over only all-digit codes of a matching size, so a mistyped length there ends
 * as not checked rather than invalid.
 */
#include "Checks.h"
#include "Helpers.h"

#include <optional>

namespace checks {

using namespace detail;

namespace {

constexpr int EdrpouLength = 8;
constexpr int RnokppLength = 10;

// What is wrong with the shape of a code of `length` digits (without its
// blanks) under the rule's name; nothing when nothing is.
std::optional<Verdict> shapeFault(const QString &rule, const QString &code, int length)
{
    const int notDigit = firstNonDigit(code);
    if (notDigit >= 0)
        return Verdict{Kind::Invalid, tr("%1: символ %2 — не цифра").arg(rule).arg(notDigit + 1)};
    // An empty code has no bad character and ends here as 0 digits, so a direct check calls it
    // invalid where checkPayerCode says not checked.
    if (code.size() != length)
        return Verdict{Kind::Invalid, tr("%1: має бути %2 цифр, зараз %3").arg(rule).arg(length).arg(code.size())};
    return std::nullopt;
}

int weightedSum(const QString &code, const int *weights, int count, int extra = 0)
{
    int sum = 0;
    for (int i = 0; i < count; ++i)
        sum += (weights[i] + extra) * digitAt(code, i);
    return sum;
}

Verdict checkDigitVerdict(const QString &rule, int expected, int found)
{
    if (found == expected)
        return {Kind::Valid, tr("%1, контрольна цифра збігається").arg(rule)};
    return {Kind::Invalid,
            tr("%1: контрольна цифра %2 не збігається (має бути %3)").arg(rule).arg(found).arg(expected)};
}

} // namespace

Verdict checkEdrpou(const QString &text)
{
    const QString rule = tr("ЄДРПОУ");
    const QString code = withoutBlanks(text);
    if (const auto fault = shapeFault(rule, code, EdrpouLength))
        return *fault;

    static const int low[] = {1, 2, 3, 4, 5, 6, 7};
    static const int middle[] = {7, 1, 2, 3, 4, 5, 6};
    const int value = code.toInt();
    // Both ends of the range take the rotated weights. 32855961 falls inside: 21+2+16+15+20+45+36
    // = 155, which leaves 1 by 11 and matches the last digit.
    const int *weights = value >= 30000000 && value <= 60000000 ? middle : low;
    int check = weightedSum(code, weights, 7) % 11;
    // 00000035 needs this second pass: 3*7 = 21 leaves 10, then 3*9 = 27 leaves 5, the last digit.
    if (check == 10)
        check = weightedSum(code, weights, 7, 2) % 11;
    const int found = digitAt(code, 7);
    if (check == 10) {
        if (found == 0)
            return {Kind::Warning, tr("%1: обидва обчислення контрольної цифри дають 10; одні перевірки беруть 0, "
                                      "інші відхиляють такий код")
                                       .arg(rule)};
        return {Kind::Invalid, tr("%1: контрольна цифра %2 не збігається (обидва обчислення дають 10, "
                                  "допустима хіба що 0)")
                                   .arg(rule)
                                   .arg(found)};
    }
    return checkDigitVerdict(rule, check, found);
}

Verdict checkRnokpp(const QString &text)
{
    const QString rule = tr("РНОКПП");
    const QString code = withoutBlanks(text);
    if (const auto fault = shapeFault(rule, code, RnokppLength))
        return *fault;

    static const int weights[] = {-1, 5, 7, 9, 4, 6, 10, 5, 7};
    // The sum may be negative (a first digit of 9 and little else): its
    // remainder is still taken from 0 to 10.
    const int remainder = (weightedSum(code, weights, 9) % 11 + 11) % 11;
    // A remainder of 10 becomes 0. For 9000000002 the sum -9 gives remainder 2, so the code is
    // valid.
    return checkDigitVerdict(rule, remainder % 10, digitAt(code, 9));
}

Verdict checkPayerCode(const QString &text)
{
    const QString code = withoutBlanks(text);
    if (code.isEmpty())
        return {Kind::NotChecked, tr("код не заповнено")};
    if (allDigits(code) && code.size() == EdrpouLength)
        return checkEdrpou(code);
    if (allDigits(code) && code.size() == RnokppLength)
        return checkRnokpp(code);
    return {Kind::NotChecked, tr("не ЄДРПОУ (8 цифр) і не РНОКПП (10 цифр): такий код не перевіряється")};
}

} // namespace checks
