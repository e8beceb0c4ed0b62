#include "JournalFilter.h"

#include "JournalModel.h"

namespace journal {

namespace {

// Unreadable values first, then by value; equal values by number order.
template<typename Value>
bool valueLess(const std::optional<Value> &a, const std::optional<Value> &b, int rowA, int rowB)
{
    if (a.has_value() != b.has_value())
        return !a.has_value();
    if (a && *a != *b)
        return *a < *b;
    return rowA < rowB;
}

} // namespace

JournalFilter::JournalFilter(JournalModel *model, QObject *parent)
    : QSortFilterProxyModel(parent)
    , m_model(model)
    , m_collator(QLocale(QLocale::Ukrainian, QLocale::Ukraine))
{
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    m_collator.setNumericMode(true);
    setSourceModel(model);
}

QString JournalFilter::sumSearch(const QString &text)
{
    // Digits, blanks and at most one decimal point or comma: a sum being typed,
    // looked for as Amount::plain() writes sums.
    QString sum;
    bool separator = false;
    for (const QChar c : text.trimmed()) {
        if (c.isDigit() && c.unicode() < 0x80) {
            sum += c;
        } else if (c == u'.' || c == u',') {
            if (separator)
                return QString();
            separator = true;
            sum += u',';
        } else if (c != u' ' && c != QChar(0x00A0) && c != QChar(0x202F)) {
            return QString();
        }
    }
    return sum.contains(u',') || sum.size() != text.trimmed().size() ? sum : QString();
}

void JournalFilter::setSearch(const QString &text)
{
    if (text == m_search)
        return;
    m_search = text;
    m_foldedSearch = text.toCaseFolded();
    m_sumSearch = sumSearch(text);
    // Filtered again in one piece: the incremental way reports every range of
    // rows that goes or comes on its own, and a view takes each of them in
    // time that grows with the rows it has.
    invalidate();
}

int JournalFilter::sourceRow(int row) const { return mapToSource(index(row, 0)).row(); }

void JournalFilter::setStates(States states)
{
    if (states == m_states)
        return;
    m_states = states;
    invalidate();
}

void JournalFilter::setDays(std::optional<qint64> from, std::optional<qint64> to)
{
    if (from == m_from && to == m_to)
        return;
    m_from = from;
    m_to = to;
    invalidate();
}

bool JournalFilter::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    using record::history::State;
    const State state = m_model->state(sourceRow);
    switch (m_states) {
    case States::All: break;
    case States::NotExported:
        if (state != State::New && state != State::Printed)
            return false;
        break;
    case States::New:
        if (state != State::New)
            return false;
        break;
    case States::Printed:
        if (state != State::Printed)
            return false;
        break;
    case States::Exported:
        if (state != State::Exported)
            return false;
        break;
    case States::Changed:
        if (state != State::Changed)
            return false;
        break;
    }
    if (m_from || m_to) {
        const auto day = m_model->day(sourceRow);
        if (!day || (m_from && *day < *m_from) || (m_to && *day > *m_to))
            return false;
    }
    if (m_foldedSearch.isEmpty())
        return true;
    const QString &text = m_model->searchText(sourceRow);
    return text.contains(m_foldedSearch) || (!m_sumSearch.isEmpty() && text.contains(m_sumSearch));
}

bool JournalFilter::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const int a = left.row();
    const int b = right.row();
    if (left.column() == JournalModel::StateColumn) {
        const int order = m_collator.compare(m_model->cellText(a, JournalModel::StateColumn),
                                             m_model->cellText(b, JournalModel::StateColumn));
        return order != 0 ? order < 0 : a < b;
    }
    const auto column = exchange::Column(left.column());
    switch (column) {
    case exchange::Column::Number:
        // The model holds the orders in the server's order of numbers.
        return a < b;
    case exchange::Column::Date: return valueLess(m_model->day(a), m_model->day(b), a, b);
    case exchange::Column::Sum: return valueLess(m_model->amount(a), m_model->amount(b), a, b);
    default: {
        const int order = m_collator.compare(m_model->text(a, column), m_model->text(b, column));
        return order != 0 ? order < 0 : a < b;
    }
    }
}

} // namespace journal
