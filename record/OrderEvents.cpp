/*
 * Converts order states and event histories between structs and reply texts. A state travels as
 * separator-joined fields, its name looked up in one table for both directions, while a history
 * travels as a compact JSON object. Both readers return nothing when the outer form is wrong. The
 * last two functions build display text from one event, leaving out what is empty.
 */
#include "OrderEvents.h"

#include "Fields.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace record::history {

namespace {

struct StateText {
    State state;
    const char *name;
};

// Writing and reading share these rows, so a new state needs one here: without it stateName gives
// an empty text, which stateNamed then refuses.
constexpr StateText stateTexts[] = {
    {State::New, "new"},
    {State::Printed, "printed"},
    {State::Exported, "exported"},
    {State::Changed, "changed"},
};

} // namespace

QString stateName(State state)
{
    for (const StateText &t : stateTexts) {
        if (t.state == state)
            return QLatin1String(t.name);
    }
    return QString();
}

std::optional<State> stateNamed(const QString &name)
{
    for (const StateText &t : stateTexts) {
        if (name == QLatin1String(t.name))
            return t.state;
    }
    return std::nullopt;
}

QString stateReply(const QString &year, const OrderState &state)
{
    return QStringList{year, state.number, stateName(state.state), state.exportedOn}.join(separator);
}

std::optional<OrderState> readStateReply(const QString &reply)
{
    FieldReader reader(reply);
    // The year is stepped over: it takes up the first field, but the result has no place for it.
    reader.next();
    const QString number = reader.next().toString();
    // This has to come before the state is checked. The closing reply "2024:" has no state, so it
    // would otherwise be taken for a damaged one.
    if (number.isEmpty())
        return OrderState{};
    const auto state = stateNamed(reader.next().toString());
    const QString exportedOn = reader.next().toString();
    // An unknown state name, or anything left after the date, makes the whole reply unusable.
    if (!state || !reader.atEnd())
        return std::nullopt;
    return OrderState{number, *state, exportedOn};
}

QString historyReply(const History &history)
{
    QJsonArray events;
    for (const Event &e : history.events) {
        events.append(QJsonObject{{QStringLiteral("at"), e.at},
                                  {QStringLiteral("user"), e.user},
                                  {QStringLiteral("role"), e.role},
                                  {QStringLiteral("event"), e.event},
                                  {QStringLiteral("how"), e.how},
                                  {QStringLiteral("file"), e.file}});
    }
    const QJsonObject object{{QStringLiteral("stored"), history.stored}, {QStringLiteral("events"), events}};
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

std::optional<History> readHistoryReply(const QString &reply)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(reply.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    // A missing member reads as undefined and fails these type tests too, so both members must be
    // present.
    if (!object.value(QStringLiteral("stored")).isBool() || !object.value(QStringLiteral("events")).isArray())
        return std::nullopt;
    History history;
    history.stored = object.value(QStringLiteral("stored")).toBool();
    const QJsonArray events = object.value(QStringLiteral("events")).toArray();
    for (qsizetype i = 0; i < events.size(); ++i) {
        // Single events are read leniently: an element that is no object becomes an empty one, and
        // a member that is missing or no string becomes an empty text. The event is still added,
        // so the list keeps its length and order.
        const QJsonObject e = events.at(i).toObject();
        // The values fill Event by position, so they must follow the order of its members.
        history.events << Event{e.value(QStringLiteral("at")).toString(),   e.value(QStringLiteral("user")).toString(),
                                e.value(QStringLiteral("role")).toString(), e.value(QStringLiteral("event")).toString(),
                                e.value(QStringLiteral("how")).toString(),  e.value(QStringLiteral("file")).toString()};
    }
    return history;
}

QString who(const Event &event)
{
    // With a role the text is "user (role)"; without one the brackets are left out.
    if (event.role.isEmpty())
        return event.user;
    return event.user + QStringLiteral(" (") + event.role + u')';
}

QString details(const Event &event)
{
    // The space is added only between two texts: "pdf" and "a.pdf" give "pdf a.pdf", while either
    // alone stands as it is and two empty ones give an empty text.
    if (event.file.isEmpty())
        return event.how;
    if (event.how.isEmpty())
        return event.file;
    return event.how + u' ' + event.file;
}

} // namespace record::history
