/*
 * Reads a delimited table of budget accounts and stores it under a given year. The bytes are
 * decoded, then split into rows under three delimiters in turn; the delimiter that shows a header
 * earliest is taken, and the header's titles tell where the columns stand. Rows below it are
 * checked one by one, and the first faulty one throws, so import() reaches the storage only with a
 * complete list. Each row carries the line it starts on for the messages.
 */
#include "BudgetAccounts.h"
#include "HiddenCharacters.h"

#include <checks/Checks.h>
#include <record/Windows1251.h>

#include <QCoreApplication>
#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>

namespace admin {

namespace {

QString tr(const char *text) { return QCoreApplication::translate("admin", text); }

[[noreturn]] void fail(const QString &message) { throw std::runtime_error(message.toStdString()); }

// The characters of Windows-1251's upper half, read back from the encoder so
// that the code page is written down once.
const std::array<char16_t, 128> &windows1251Upper()
{
    // Built on the first call and kept, so the search below runs once.
    static const std::array<char16_t, 128> table = [] {
        std::array<char16_t, 128> t{};
        // Bytes that no character encodes to keep the replacement character.
        t.fill(u'\uFFFD');
        // The page's highest character is U+2122, so stopping before U+2200 covers it all.
        for (char16_t c = 0x80; c < 0x2200; ++c) {
            const QChar ch(c);
            const QByteArray b = record::toWindows1251(QStringView(&ch, 1));
            // The Cyrillic letter U+0410 encodes to 0xC0 and so lands at index 0x40.
            if (b.size() == 1 && uchar(b.at(0)) >= 0x80)
                t.at(uchar(b.at(0)) - 0x80) = c;
        }
        return t;
    }();
    return table;
}

// UTF-8 is tried first because Windows-1251 Cyrillic rarely passes for it: in 0xCF 0xF0 the first
// byte calls for a continuation byte, which the second is not.
QString decode(const QByteArray &bytes)
{
    // Stateless makes a sequence cut off at the end count as an error too, instead of being kept
    // for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) {
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        return text;
    }
    text.clear();
    text.reserve(bytes.size());
    for (const char b : bytes)
        text += uchar(b) < 0x80 ? QChar(char16_t(uchar(b))) : QChar(windows1251Upper().at(uchar(b) - 0x80));
    return text;
}

// One row of the table and the line it starts on.
struct Row {
    int line = 0;
    QStringList cells;
};

// The text split into rows at `delimiter`, with CSV's quoting: a quoted
// field may hold the delimiter, doubled quotes and line breaks.
std::vector<Row> splitRows(const QString &text, QChar delimiter)
{
    std::vector<Row> rows;
    Row row{1, {}};
    QString cell;
    bool quoted = false;
    int line = 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Must be tested before the closing quote: in "a ""b""" each doubled quote gives one,
            // and the cell reads a "b".
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                cell += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                if (c == u'\n')
                    ++line;
                cell += c;
            }
        } else if (c == u'"' && cell.trimmed().isEmpty()) {
            // Drops the blanks before the opening quote. A quote after other text does not come
            // here and stays a plain character of the cell.
            cell.clear();
            quoted = true;
        } else if (c == delimiter) {
            row.cells << cell;
            cell.clear();
        } else if (c == u'\n' || c == u'\r') {
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            row.cells << cell;
            cell.clear();
            rows.push_back(row);
            row = Row{++line, {}};
        } else {
            cell += c;
        }
    }
    // Takes a last row without a line break; a break at the very end adds no extra row.
    if (!cell.isEmpty() || !row.cells.isEmpty()) {
        row.cells << cell;
        rows.push_back(row);
    }
    return rows;
}

// Where the columns stand (-1: absent).
struct Columns {
    int account = -1;
    int code = -1;
    int name = -1;
    int classification = -1;
    int classificationName = -1;

    // Only these two columns are required; the others read as empty when absent.
    bool found() const { return account >= 0 && code >= 0; }
};

Columns columnsOf(const QStringList &titles)
{
    Columns c;
    // The first title that fits keeps the column, later ones are passed over.
    const auto take = [](int &column, int index) {
        if (column < 0)
            column = index;
    };
    for (int i = 0; i < titles.size(); ++i) {
        const QString t = titles.at(i).toLower();
        const bool payee = t.contains(QStringLiteral("отримувач")) || t.contains(QStringLiteral("одержувач"));
        // The order of the tests matters: a title with both "рахун" and "отримувач" is an account,
        // not a name, because this test comes first.
        if (t.contains(QStringLiteral("iban")) || t.contains(QStringLiteral("рахун")))
            take(c.account, i);
        else if (t.contains(QStringLiteral("єдрпоу")) || t.contains(QStringLiteral("едрпоу"))
                 || (t.contains(QStringLiteral("код")) && payee))
            take(c.code, i);
        else if (t.contains(QStringLiteral("класифікац")))
            take(t.contains(QStringLiteral("найменуван")) || t.contains(QStringLiteral("назв")) ? c.classificationName
                                                                                                : c.classification,
                 i);
        else if (payee && !t.contains(QStringLiteral("банк")))
            take(c.name, i);
    }
    return c;
}

QString cellAt(const Row &row, int column)
{
    // Covers an absent column as well as a row shorter than the header.
    if (column < 0 || column >= row.cells.size())
        return QString();
    QString text = row.cells.at(column).trimmed();
    text.replace(u':', u' ');
    return text;
}

// A text of the row for the directory, refused when it holds a hidden character.
QString textAt(const Row &row, int column, const char *what)
{
    const QString text = cellAt(row, column);
    const QString hidden = hiddenCharacterIn(text);
    if (!hidden.isNull())
        fail(tr("рядок %1: %2 містить прихований символ (%3)").arg(row.line).arg(tr(what), hidden));
    return text;
}

} // namespace

std::vector<storage::BudgetAccount> BudgetAccounts::parse(const QByteArray &bytes)
{
    const QString text = decode(bytes);
    std::vector<Row> rows;
    Columns columns;
    std::size_t header = 0;
    // The first line that is a header under one of the delimiters decides it.
    std::optional<std::pair<int, QChar>> best;
    for (const QChar delimiter : {QChar(u';'), QChar(u','), QChar(u'\t')}) {
        std::vector<Row> split = splitRows(text, delimiter);
        for (std::size_t i = 0; i < split.size(); ++i) {
            const Columns c = columnsOf(split[i].cells);
            if (!c.found())
                continue;
            // Strictly less, so on a tie the delimiter listed first wins. Under a wrong delimiter
            // "IBAN;ЄДРПОУ" is a single cell that fills only the account column, so it is no
            // header.
            if (!best || split[i].line < best->first) {
                best = std::make_pair(split[i].line, delimiter);
                rows = std::move(split);
                columns = c;
                header = i;
            }
            break;
        }
    }
    if (!best)
        fail(tr("у файлі немає рядка заголовків зі стовпцями рахунку (IBAN) і коду отримувача (ЄДРПОУ)"));

    std::vector<storage::BudgetAccount> accounts;
    QHash<QString, int> lineOf;
    // Lines above the header, such as a title, are never looked at.
    for (std::size_t i = header + 1; i < rows.size(); ++i) {
        const Row &row = rows[i];
        const QString account = checks::compactIban(cellAt(row, columns.account));
        const QString code = checks::withoutBlanks(cellAt(row, columns.code));
        // Skips blank lines and rows that have text in other columns only.
        if (account.isEmpty() && code.isEmpty())
            continue;
        const checks::Verdict iban = checks::checkIban(account);
        if (iban.kind != checks::Kind::Valid)
            fail(tr("рядок %1: рахунок «%2» — %3").arg(row.line).arg(cellAt(row, columns.account), iban.reason));
        if (code.isEmpty())
            fail(tr("рядок %1: немає коду отримувача").arg(row.line));
        const checks::Verdict codeVerdict = checks::checkPayerCode(code);
        // Looser than for the account: a verdict other than these two is accepted even if it is
        // not Valid.
        if (codeVerdict.kind == checks::Kind::Invalid || codeVerdict.kind == checks::Kind::NotChecked)
            fail(tr("рядок %1: код отримувача «%2» — %3").arg(row.line).arg(code, codeVerdict.reason));
        // Looked up in compact form, so the account is refused a second time however its blanks
        // are set, even with another code.
        const auto earlier = lineOf.constFind(account);
        if (earlier != lineOf.constEnd())
            fail(tr("рядок %1: рахунок %2 уже був у рядку %3").arg(row.line).arg(account).arg(*earlier));
        lineOf.insert(account, row.line);
        accounts.push_back(storage::BudgetAccount{
            account, code, textAt(row, columns.name, "назва отримувача"),
            checks::withoutBlanks(textAt(row, columns.classification, "код класифікації доходів")),
            textAt(row, columns.classificationName, "назва класифікації доходів")});
    }
    return accounts;
}

int BudgetAccounts::import(storage::Storage &storage, const QString &year, QIODevice &in, const QString &imported)
{
    // Compared with '0' to '9' because QChar::isDigit() would also accept digits of other scripts.
    if (year.size() != 4 || !std::all_of(year.cbegin(), year.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        fail(tr("рік «%1» — не чотири цифри").arg(year));
    const QByteArray bytes = in.read(maxFileBytes + 1);
    if (bytes.size() > maxFileBytes)
        fail(tr("файл більший за %1 МБ: це не таблиця бюджетних рахунків").arg(maxFileBytes / (qint64(1024) * 1024)));
    const std::vector<storage::BudgetAccount> accounts = parse(bytes);
    storage.replaceBudgetAccounts(year, accounts, imported);
    return int(accounts.size());
}

} // namespace admin
