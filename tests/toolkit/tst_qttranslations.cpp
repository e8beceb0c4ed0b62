// Qt's own texts in Ukrainian: the catalogue the program installs at start
// reaches every kind of text of Qt's that a user of the program meets.

#include <toolkit/QtTranslations.h>

#include <QAction>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

// Whether a text of Qt's was translated: Ukrainian words, where the English
// original has only Latin ones. The shortcut after a tab is the keyboard's.
bool isUkrainian(const QString &text)
{
    const QString words = text.section(u'\t', 0, 0);
    for (const QChar c : words) {
        if (c.script() == QChar::Script_Cyrillic)
            return true;
    }
    return false;
}

} // namespace

class tst_QtTranslations : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(toolkit::installQtTranslations(),
                 "Qt's Ukrainian catalogue is missing: install qt6-translations-l10n (scripts/install-deps does)");
    }

    void editBoxContextMenu()
    {
        QLineEdit edit;
        edit.setText(QStringLiteral("12345"));
        const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        QStringList texts;
        for (const QAction *action : menu->actions()) {
            if (!action->isSeparator())
                texts << action->text();
        }
        QVERIFY(texts.size() >= 5); // undo, redo, cut, copy, paste, delete, select all
        for (const QString &text : std::as_const(texts))
            QVERIFY2(isUkrainian(text), qPrintable(text));
    }

    void messageBoxButtons_data()
    {
        QTest::addColumn<QMessageBox::StandardButton>("button");
        // "OK" is not among them: Ukrainian keeps it as it is.
        QTest::newRow("Cancel") << QMessageBox::Cancel;
        QTest::newRow("Yes") << QMessageBox::Yes;
        QTest::newRow("No") << QMessageBox::No;
        QTest::newRow("Open") << QMessageBox::Open;
        QTest::newRow("Save") << QMessageBox::Save;
        QTest::newRow("Close") << QMessageBox::Close;
        QTest::newRow("Apply") << QMessageBox::Apply;
        QTest::newRow("Retry") << QMessageBox::Retry;
    }
    void messageBoxButtons()
    {
        QFETCH(QMessageBox::StandardButton, button);
        QMessageBox box(QMessageBox::Information, QStringLiteral("Платіжка"), QStringLiteral("Текст"), button);
        QVERIFY(box.button(button));
        QVERIFY2(isUkrainian(box.button(button)->text()), qPrintable(box.button(button)->text()));
    }

    // Qt's own file dialog, as the program shows it where the desktop has none of its own.
    void fileDialog()
    {
        QFileDialog dialog(nullptr, QStringLiteral("Зберегти"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        QStringList texts;
        for (const QLabel *label : dialog.findChildren<QLabel *>()) {
            if (!label->text().isEmpty())
                texts << label->text();
        }
        for (const QAbstractButton *button : dialog.findChild<QDialogButtonBox *>()->buttons())
            texts << button->text();
        QVERIFY(texts.size() >= 4); // look in, file name, file type; save, cancel
        for (const QString &text : std::as_const(texts))
            QVERIFY2(isUkrainian(text), qPrintable(text));
    }
};

QTEST_MAIN(tst_QtTranslations)
#include "tst_qttranslations.moc"
