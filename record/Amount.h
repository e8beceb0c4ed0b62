#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace record {

// An amount of money, in kopecks: the one reading of a typed sum and the texts
// the program writes of one. The journal sorts and adds sums with it, the bank
// exchange file and the sum in words are written from it.
class Amount {
public:
    constexpr Amount() = default;
    static constexpr Amount fromKopecks(std::int64_t kopecks) { return Amount(kopecks); }

    // The amount a person typed. Accepted: digits, at most one decimal
    // separator ('.' or ',') followed by at most two digits ("5," and ",5"
    // included; one decimal means tens of kopecks, so "5,5" is 5.50); blanks
    // (space, no-break and narrow no-break space) around the number and
    // between thousands groups are ignored. A blank inside the hryvnias must
    // split them into groups of three ("1 234 567"), since a blank anywhere
    // else may stand for a mistyped separator. Range 0 to 999 999 999 999.99.
    // Anything else is nothing, never a wrong amount.
    static std::optional<Amount> parse(QStringView text);

    constexpr std::int64_t kopecks() const { return m_kopecks; }

    // "1234.56": a point and two decimals, '-' before a negative amount.
    QString text() const;
    // "1 234,56": thousands grouped by no-break spaces (U+00A0), a decimal
    // comma and always two kopeck digits: the one way a sum is written for
    // people (the printed form, a window's total).
    QString display() const;
    // "1234,56": the same without grouping, as a spreadsheet reads a number
    // (a CSV table).
    QString plain() const;
    // In Ukrainian words: the hryvnias in words with the first letter
    // capitalised and the form of "гривня" the number takes, then the kopecks
    // as two digits and the form of "копійка", for example
    // "Одна тисяча двісті тридцять чотири гривні 56 копійок". The empty text
    // outside the range parse() reads.
    QString inWords() const;

    Amount &operator+=(Amount other)
    {
        m_kopecks += other.m_kopecks;
        return *this;
    }
    friend constexpr bool operator==(Amount a, Amount b) { return a.m_kopecks == b.m_kopecks; }
    friend constexpr bool operator!=(Amount a, Amount b) { return a.m_kopecks != b.m_kopecks; }
    friend constexpr bool operator<(Amount a, Amount b) { return a.m_kopecks < b.m_kopecks; }

private:
    explicit constexpr Amount(std::int64_t kopecks)
        : m_kopecks(kopecks)
    {}

    std::int64_t m_kopecks = 0;
};

// A typed amount in words, as the sum in words (DS) writes it: the empty text
// for a text that is not an amount (see Amount::parse).
QString amountInWords(QStringView amount);

} // namespace record
