// Placing a form's controls: where each lands, its size by kind, the label
// font it is measured in, and the tab order chained through them.
#include <toolkit/Fonts.h>
#include <toolkit/FormControls.h>
#include <toolkit/TComboBox.h>
#include <toolkit/TEdit.h>
#include <toolkit/TMemo.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

using namespace toolkit;

// Places controls on a bare QWidget through Placement and compares where they land, how large they
// are and which font they carry, then follows Tab through the order set by chainTabOrder(). Each
// test builds a form of its own and lets it go out of scope with its controls, so the tests share
// no widgets. The expected sizes come from the toolkit's height constants, the numbers passed in,
// or the controls' own size hints.
class TstFormControls : public QObject {
    Q_OBJECT

private slots:
    // Runs before the first test, so the standard settings and data locations already point at
    // Qt's test folders when the first control is made.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void labelSize_data();
    void labelSize();
    void labelBesideAndAboveItsBox();
    void boxesAndButtonsTakeTheirKindsHeight();
    void tabOrderRunsThroughTheListFromItsFirst();
};

void TstFormControls::labelSize_data()
{
    // The two flags tell labelSize() which side to take from the measured text. A side with a
    // false flag must come out as the number passed in: the last row expects exactly 195 by 52.
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("textWidth");
    QTest::addColumn<bool>("textHeight");
    QTest::newRow("given width, label height") << 228 << LabelHeight << false << false;
    QTest::newRow("text's width, label height") << TextSize << LabelHeight << true << false;
    QTest::newRow("text's size") << TextSize << TextSize << true << true;
    QTest::newRow("given size") << 195 << 52 << false << false;
}

// A text size is what the text needs in the labels' font, not the form's.
void TstFormControls::labelSize()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, textWidth);
    QFETCH(bool, textHeight);
    QWidget form;
    // The form's font is smaller than the labels', so a label measured in the wrong one of the two
    // comes out too small and fails.
    form.setFont(windowFont(11));
    const QFont large = windowFont(20);
    const QString text = QStringLiteral("Ідентифікаційний код керівника");
    QLabel *label = Placement(&form).withLabelFont(large).label(QStringLiteral("Label4"), text, 16, 72, width, height);

    // A label outside the form gives the expected size independently of Placement. Its font is set
    // before sizeHint() is asked, because the hint depends on it.
    QLabel measured(text);
    measured.setFont(large);
    const QSize needed = measured.sizeHint();
    QVERIFY(needed.width() > 228 && needed.height() > LabelHeight); // the rows can tell the sizes apart
    QCOMPARE(label->parentWidget(), &form);
    QCOMPARE(label->objectName(), QStringLiteral("Label4"));
    QCOMPARE(label->text(), text);
    QCOMPARE(label->font(), large);
    QCOMPARE(label->geometry(),
             QRect(16, 72, textWidth ? needed.width() : width, textHeight ? needed.height() : height));

    // Without a label font the label keeps the form's, and is measured in it.
    QLabel *plain = Placement(&form).label(QString(), text, 0, 0, TextSize, TextSize);
    // Qt sets this attribute when setFont() gives a widget a font of its own; without it the font
    // is inherited from the form.
    QVERIFY(!plain->testAttribute(Qt::WA_SetFont));
    QVERIFY(plain->width() < needed.width());
}

void TstFormControls::labelBesideAndAboveItsBox()
{
    QWidget form;
    const Placement place(&form);
    auto *box = place.box<TEdit>(QStringLiteral("Edit3"), 8, 152, 289);
    QLabel *above = place.labelAbove(QStringLiteral("Label8"), QStringLiteral("Банк платника :"), 8, 152);
    QLabel *beside = place.labelBeside(QStringLiteral("Label3"), QStringLiteral("Платник :"), 8, 72);
    // labelAbove() is given the box's corner, not the label's: for a box at y 152 the label's top
    // is 152 - LabelHeight, so it ends where the box begins.
    QCOMPARE(above->pos(), QPoint(box->x(), box->y() - LabelHeight));
    QCOMPARE(above->size(), above->sizeHint());
    // Here too the y passed is the row's, and the label sits three pixels lower: 72 becomes 75.
    QCOMPARE(beside->pos(), QPoint(8, 75));
    QCOMPARE(beside->size(), beside->sizeHint());
}

void TstFormControls::boxesAndButtonsTakeTheirKindsHeight()
{
    QWidget form;
    const Placement place(&form);
    auto *edit = place.box<TEdit>(QStringLiteral("Edit1"), 88, 32, 81);
    auto *combo = place.box<TComboBox>(QStringLiteral("ComboBox1"), 240, 8, 81);
    // The memo is given its height, 49, while the edit and the combo box omit it and get
    // EditHeight.
    auto *memo = place.box<TMemo>(QStringLiteral("Memo1"), 144, 328, 425, 49);
    QPushButton *plain = place.button(QStringLiteral("BitBtn1"), QStringLiteral("Записати"), 8, 424, 97);
    // A pixmap with a size is enough to make the icon non-null, which is what tells the two
    // buttons apart below.
    const QIcon picture(QPixmap(16, 16));
    QPushButton *pictured = place.button(QStringLiteral("BitBtn2"), QStringLiteral("Знищити"), 504, 424, 73, picture);

    QCOMPARE(edit->geometry(), QRect(88, 32, 81, EditHeight));
    QCOMPARE(combo->geometry(), QRect(240, 8, 81, EditHeight));
    QCOMPARE(memo->geometry(), QRect(144, 328, 425, 49));
    QCOMPARE(plain->geometry(), QRect(8, 424, 97, ButtonHeight));
    QCOMPARE(pictured->geometry(), QRect(504, 424, 73, ButtonHeight));
    QVERIFY(plain->icon().isNull());
    QVERIFY(!pictured->icon().isNull());
    QCOMPARE(pictured->text(), QStringLiteral("Знищити"));
    for (QWidget *control : QList<QWidget *>{edit, combo, memo, plain, pictured})
        QCOMPARE(control->parentWidget(), &form);
    QCOMPARE(form.findChild<TComboBox *>(QStringLiteral("ComboBox1")), combo);
}

// The order a form lists is the order Tab goes, whatever the order the
// controls were made in; the first has the focus.
void TstFormControls::tabOrderRunsThroughTheListFromItsFirst()
{
    QWidget form;
    const Placement place(&form);
    auto *first = place.box<TEdit>(QStringLiteral("Edit1"), 0, 0, 50);
    auto *second = place.box<TEdit>(QStringLiteral("Edit2"), 0, 30, 50);
    // Made last and placed lowest, yet first in the chain, so neither creation order nor position
    // can produce the expected result.
    QPushButton *button = place.button(QStringLiteral("BitBtn1"), QStringLiteral("OK"), 0, 60, 50);
    chainTabOrder({button, second, first});
    form.show();
    // The application has a focus widget only while one of its windows is active, so the test
    // waits before asking for it.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(QApplication::focusWidget(), button);
    QTest::keyClick(button, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), second);
    QTest::keyClick(second, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), first);
}

QTEST_MAIN(TstFormControls)
#include "tst_formcontrols.moc"
