#pragma once

#include <checks/Checks.h>

#include <QWidget>

namespace hints {

// A small round mark beside a box: a green tick (valid), an amber "!"
// (warning), a red cross (invalid), a grey dash (not checked). Its tooltip and
// accessible name are the verdict and its reason. It takes neither the focus
// nor a click, so a window's tab order and handlers never see it.
class CheckMark : public QWidget {
    Q_OBJECT
public:
    static constexpr int Size = 14;

    explicit CheckMark(QWidget *parent);

    void setVerdict(const checks::Verdict &verdict);
    const checks::Verdict &verdict() const { return m_verdict; }

    // "Помилка: IBAN: контрольна сума не збігається".
    static QString toolTipFor(const checks::Verdict &verdict);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    checks::Verdict m_verdict;
};

} // namespace hints
