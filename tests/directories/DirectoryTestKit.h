#pragma once

// Shared by the directory tests: opening a window of either kind, typing into
// its boxes, and reading what the control was asked.

#include <directories/CounterpartyDirectoryForm.h>
#include <directories/TFormKodOd.h>
#include <directories/TFormKodPl.h>
#include <support/FakeControl.h>
#include <toolkit/TComboBox.h>
#include <toolkit/TEdit.h>

#include <QTest>

#include <memory>

namespace directorytest {

// "payer" or "payee".
inline std::unique_ptr<CounterpartyDirectoryForm> createWindow(const QString &kind)
{
    if (kind == QLatin1String("payer"))
        return std::make_unique<TFormKodPl>();
    if (kind == QLatin1String("payee"))
        return std::make_unique<TFormKodOd>();
    qFatal("unknown window kind %s", qPrintable(kind));
}

inline const CounterpartyDirectoryTraits &traitsOf(const QString &kind)
{
    return kind == QLatin1String("payer") ? CounterpartyDirectoryTraits::payers()
                                          : CounterpartyDirectoryTraits::payees();
}

// Shows the window and waits until it is the active one, as a user finds it.
inline bool showActive(QWidget *window)
{
    window->show();
    return QTest::qWaitForWindowActive(window);
}

// Types text as the keyboard does, one key event per character (any script:
// the character goes as the event's text).
inline void typeInto(QWidget *target, const QString &text)
{
    target->setFocus();
    for (const QChar c : text) {
        const auto key = c.isLetterOrNumber() && c.unicode() < 0x80 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, target, key, QString(c), Qt::NoModifier);
    }
}

// The P0 of every run of one line, in order.
inline QStringList p0sOf(const FakeControl &fake, const QString &line)
{
    QStringList result;
    for (const FakeControl::Call &c : fake.calls) {
        if (c.line == line)
            result << c.p0;
    }
    return result;
}

inline QStringList boxTexts(const QList<toolkit::TEdit *> &boxes)
{
    QStringList texts;
    for (const toolkit::TEdit *box : boxes)
        texts << box->text();
    return texts;
}

inline QList<toolkit::TEdit *> recordBoxes(const CounterpartyDirectoryForm &form)
{
    return {form.Edit1, form.Edit2, form.Edit3, form.Edit4, form.Edit5};
}

// A directory as the server keeps it: records by code, accounts by code. The
// account walk answers "code:account" for the account after the one in P0 and
// "code:" after the last.
struct FakeDirectory {
    QHash<QString, QString> records;
    QHash<QString, QStringList> accounts;

    void serve(FakeControl &fake, const CounterpartyDirectoryTraits &traits) const
    {
        fake.respond(traits.lookUpLine, [this](const FakeControl::Call &call) { return records.value(call.p0); });
        fake.respond(traits.accountsLine, [this](const FakeControl::Call &call) {
            const QString code = call.p0.section(u':', 0, 0);
            const QString after = call.p0.section(u':', 1, 1);
            const QStringList list = accounts.value(code);
            qsizetype next = 0;
            if (!after.isEmpty()) {
                const qsizetype i = list.indexOf(after);
                next = i < 0 ? list.size() : i + 1;
            }
            return code + u':' + (next < list.size() ? list.at(next) : QString());
        });
    }
};

} // namespace directorytest
