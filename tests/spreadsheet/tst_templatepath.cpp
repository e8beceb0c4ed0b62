// Where the print finds its template.

#include <spreadsheet/TemplatePath.h>

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

class TestTemplatePath : public QObject {
    Q_OBJECT

private:
    // The program's settings file (the test's own copy, in test mode).
    static std::unique_ptr<QSettings> programSettings()
    {
        return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Platizhka"),
                                           QStringLiteral("platizhka"));
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // Never touch the user's own settings file.
        QVERIFY2(programSettings()->fileName().contains(QStringLiteral("qttest")),
                 qPrintable(programSettings()->fileName()));
    }

    void cleanup() { programSettings()->remove(QStringLiteral("print/template")); }

    // Started from the build folder, the program prints into the template
    // built there.
    void defaultIsTheBuiltTemplate()
    {
        const QString path = spreadsheet::templatePath();
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("Mivanta.xls"));
        QVERIFY2(path.startsWith(QStringLiteral(PLATIZHKA_TEST_BUILD_DIR "/")), qPrintable(path));
#ifdef PLATIZHKA_HAVE_LIBREOFFICE
        QVERIFY2(QFileInfo(path).isFile() && QFileInfo(path).size() > 0, qPrintable(path));
#endif
    }

    void settingOverridesTheDefault()
    {
        const QString mine = QStringLiteral("/srv/бланки/Mivanta.xls");
        programSettings()->setValue(QStringLiteral("print/template"), mine);
        QCOMPARE(spreadsheet::templatePath(), mine);
    }
};

QTEST_GUILESS_MAIN(TestTemplatePath)
#include "tst_templatepath.moc"
