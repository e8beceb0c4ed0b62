#pragma once

#include <nbuqr/Payment.h>

#include <QDialog>
#include <QList>
#include <QStringList>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace payorder {

// The file dialog for a picture or a PDF with a payment QR code. It goes
// through here, so that tests can answer it without a person.
class QrFileDialog {
public:
    virtual ~QrFileDialog() = default;
    // The file chosen; the empty text when cancelled.
    virtual QString chooseFile(QWidget *parent) = 0;

    static QrFileDialog &current();
    // Installs an implementation (not owned); nullptr restores the real one.
    static void install(QrFileDialog *dialog);
};

// The codes read, shown before anything is filled: each field with its value
// and its mark, the bank by the IBAN, what does not fit the purpose memo.
// Several codes are offered one at a time in a list at the top.
class QrPreview : public QDialog {
    Q_OBJECT
public:
    // `memoLines` gives a text's lines as the purpose memo would show them.
    // `skipped`: the reasons of the codes found that are no payment codes.
    QrPreview(const QList<nbuqr::Payment> &payments, const QStringList &skipped,
              std::function<QStringList(const QString &)> memoLines, QWidget *parent);

    // The code shown (index into the payments given).
    int chosen() const;

    // How many lines of the purpose memo an order keeps.
    static constexpr int MemoLines = 3;

    QComboBox *codes;
    QTableWidget *table;
    QLabel *problems;
    QLabel *cutWarning;
    QPushButton *fillButton;
    QPushButton *cancelButton;

private:
    void showCode(int index);

    QList<nbuqr::Payment> m_payments;
    std::function<QStringList(const QString &)> m_memoLines;
};

} // namespace payorder
