#include "PurposeHistory.h"

#include <record/OrderKey.h>

#include <dblink/Channel.h>
#include <dblink/Fields.h>
#include <dblink/ServerCall.h>
#include <dblink/VisMDispatch.h>
#include <record/Fields.h>
#include <record/PaymentOrderRecord.h>
#include <record/ServerLines.h>
#include <toolkit/TComboBox.h>

namespace payorder {

namespace {

// Items per record: three display lines and the blank that separates entries.
constexpr int ItemsPerRecord = 4;

struct FillRule {
    const QString &line;
    bool pages;      // the first key carries the paging word
    bool showStatus; // ErrorName goes to the status line after each call
    bool trimmed;    // the ending record's items are removed
};

FillRule ruleFor(PurposeHistory::Fill fill)
{
    using F = PurposeHistory::Fill;
    namespace lines = record::lines;
    switch (fill) {
    case F::First: return {lines::DOWSZPR, false, false, true};
    case F::AfterYearChange: return {lines::DOWSZPR, false, false, false};
    case F::Home: return {lines::DOWSZPR, false, true, true};
    case F::End: return {lines::DOWEND, false, true, true};
    case F::PageUp: return {lines::DOWPUP, true, false, true};
    case F::PageDown: return {lines::DOWDOWN, true, true, true};
    }
    Q_UNREACHABLE();
}

QString field(int n, const QString &record) { return dblink::TakeField(n, record, QString(record::separator)); }

// A first display line starts with the number right-aligned in this many
// places and a blank; the copy skips the first six characters of a line.
constexpr int NumberPlaces = 5;
constexpr int FirstLineSkipped = NumberPlaces + 1;

// The first line as the copy reads it: a number longer than its five places
// pushes the purpose to the right, so its prefix is cut back to six characters.
QString copiedFirstLine(const QString &number, const QString &shown)
{
    const QString prefix = QStringLiteral("%1 ").arg(number, NumberPlaces);
    if (number.isEmpty() || prefix.size() == FirstLineSkipped || !shown.startsWith(prefix))
        return shown;
    return QString(FirstLineSkipped, u' ') + shown.mid(prefix.size());
}

} // namespace

PurposeHistory::PurposeHistory(toolkit::TComboBox *list, StatusLine status)
    : m_list(list)
    , m_status(std::move(status))
{}

void PurposeHistory::fill(Fill fill, const QString &year)
{
    const FillRule rule = ruleFor(fill);
    QString start = record::yearPrefix(year);
    if (rule.pages)
        start += m_firstNumber;
    m_list->clearList();
    m_copied.clear();
    m_firstNumber.clear();
    bool first = true;
    m_list->addItemsFrom([&](const auto &add) {
        // Each item goes into the list, and the text the copy reads beside it.
        const auto append = [&](const QString &shown, const QString &copied) {
            add(shown);
            m_copied.append(copied);
        };
        dblink::KeyWalkC(rule.line, start, [&](const QString &record) {
            if (first)
                m_firstNumber = pagingKey(record);
            first = false;
            using namespace record::historyentry;
            append(field(Line1, record), copiedFirstLine(field(Number, record), field(Line1, record)));
            append(field(Line2, record), field(Line2, record));
            append(field(Line3, record), field(Line3, record));
            append(QStringLiteral(""), QString());
            if (rule.showStatus)
                m_status(dblink::Channel::control().ErrorName());
        });
    });
    if (rule.trimmed) {
        for (int i = 0; i < ItemsPerRecord && m_list->count() > 0; ++i) {
            m_list->removeItemSilently(m_list->count() - 1);
            m_copied.removeLast();
        }
    }
}

record::PurposePart PurposeHistory::copy(int index) const { return copyFrom(m_copied, index); }

QString PurposeHistory::pagingKey(const QString &firstRecord)
{
    return field(record::historyentry::Number, firstRecord);
}

record::PurposePart PurposeHistory::copyFrom(const QStringList &items, int index)
{
    const auto part = [&items](int i, int from, int count) {
        if (i < 0 || i >= items.size())
            return QString();
        return items.at(i).mid(from - 1, count);
    };
    // From the character after the prefix: six on a first line, eight on the others.
    constexpr int Copied = 81;
    return record::PurposePart{part(index, FirstLineSkipped + 1, Copied), part(index + 1, 9, Copied),
                               part(index + 2, 9, Copied)};
}

} // namespace payorder
