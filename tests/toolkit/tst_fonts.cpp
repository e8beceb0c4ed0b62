#include "support/SkipUnlessCi.h"
#include <toolkit/Fonts.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QStandardPaths>
#include <QTest>

class TstFonts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // No installFontSubstitutions() here: windowFont() must install them
        // itself for the windows that tests build without main.
    }

    void windowFontIsMsSansSerifInPixels();
    void aFaceOfItsWidthStandsIn();
    void installingTwiceAddsNothing();
};

void TstFonts::windowFontIsMsSansSerifInPixels()
{
    const QFont font = toolkit::windowFont(11);
    QCOMPARE(font.family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(font.pixelSize(), 11);
    QCOMPARE(QFontInfo(font).pixelSize(), 11);
}

// Where "MS Sans Serif" is missing, the face the windows get is the first
// stand-in installed, not the platform's own choice.
void TstFonts::aFaceOfItsWidthStandsIn()
{
    const QStringList installed = QFontDatabase::families();
    if (installed.contains(QStringLiteral("MS Sans Serif")))
        SKIP_UNLESS_CI(QStringLiteral("MS Sans Serif is installed here: nothing stands in for it"));
    QString expected;
    // The order matters and must match the substitution list: with Arial and Nimbus Sans installed
    // but not Liberation Sans, Arial is expected.
    for (const QString &face :
         {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("Nimbus Sans")}) {
        if (installed.contains(face)) {
            expected = face;
            break;
        }
    }
    if (expected.isEmpty())
        SKIP_UNLESS_CI(QStringLiteral("none of the faces that stand in for MS Sans Serif is installed"));
    QCOMPARE(QFontInfo(toolkit::windowFont(11)).family(), expected);
    QFont bold = toolkit::windowFont(11);
    bold.setBold(true);
    QCOMPARE(QFontInfo(bold).family(), expected);
}

void TstFonts::installingTwiceAddsNothing()
{
    // The windowFont() calls in the slots above have already filled the table, so this is a
    // repeat. Qt keeps substitutes in lower case, hence the spelling below.
    toolkit::installFontSubstitutions();
    QCOMPARE(QFont::substitutes(QStringLiteral("MS Sans Serif")),
             QStringList({QStringLiteral("liberation sans"), QStringLiteral("arial"), QStringLiteral("nimbus sans")}));
}

QTEST_MAIN(TstFonts)
#include "tst_fonts.moc"
