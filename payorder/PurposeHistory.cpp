#include "PurposeHistory.h"

#include "OrderKey.h"

#include <dblink/Channel.h>
#include <dblink/Fields.h>
#include <dblink/ServerCall.h>
#include <dblink/ServerLines.h>
#include <dblink/VisMDispatch.h>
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
    namespace lines = dblink::lines;
    switch (fill) {
    case F::First:
        return {lines::DOWSZPR, false, false, true};
    case F::AfterYearChange:
        return {lines::DOWSZPR, false, false, false};
    case F::Home:
        return {lines::DOWSZPR, false, true, true};
    case F::End:
        return {lines::DOWEND, false, true, true};
    case F::PageUp:
        return {lines::DOWPUP, true, false, true};
    case F::PageDown:
        return {lines::DOWDOWN, true, true, true};
    }
    Q_UNREACHABLE();
}

QString field(int n, const QString &record) { return dblink::TakeField(n, record, QString(dblink::FieldSeparator)); }

} // namespace

PurposeHistory::PurposeHistory(toolkit::TComboBox *list, StatusLine status)
    : m_list(list)
    , m_status(std::move(status))
{
}

void PurposeHistory::fill(Fill fill, const QString &year)
{
    const FillRule rule = ruleFor(fill);
    QString start = YearPrefix(year);
    if (rule.pages)
        start += pagingWord(m_list->count() > 0 ? m_list->itemText(0) : QString());
    m_list->clearList();
    m_list->addItemsFrom([&](const auto &add) {
        dblink::KeyWalkC(rule.line, start, [&](const QString &record) {
            add(field(3, record));
            add(field(4, record));
            add(field(5, record));
            add(QStringLiteral(""));
            if (rule.showStatus)
                m_status(dblink::Channel::control().ErrorName());
        });
    });
    if (rule.trimmed) {
        for (int i = 0; i < ItemsPerRecord && m_list->count() > 0; ++i)
            m_list->removeItemSilently(m_list->count() - 1);
    }
}

QString PurposeHistory::pagingWord(const QString &firstItem)
{
    return dblink::TakeField(1, firstItem, QStringLiteral(" "));
}

PurposePart PurposeHistory::copyFrom(const QStringList &items, int index)
{
    const auto part = [&items](int i, int from, int count) {
        if (i < 0 || i >= items.size())
            return QString();
        return items.at(i).mid(from - 1, count);
    };
    return PurposePart{part(index, 7, 81), part(index + 1, 9, 81), part(index + 2, 9, 81)};
}

} // namespace payorder
