/*
 * Prepares the LibreOffice settings file by plain text editing, without an XML parser. prepare()
 * either writes a whole new file or, in an existing one, replaces an empty interface language with
 * Ukrainian and keeps the rest of the text. Both paths end in write(), and a file that already
 * names a language is not rewritten, so repeated calls settle after the first.
 */
#include "OfficeProfile.h"

#include "Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace spreadsheet::OfficeProfile {

namespace {

const QByteArray itemsEnd("</oor:items>");

// The office writes its settings one item a line; these are lines of that form.
const QByteArray firstStartItems(
    R"(<item oor:path="/org.openoffice.Office.Common/Misc"><prop oor:name="ShowTipOfTheDay" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Misc"><prop oor:name="FirstRun" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Setup/Office"><prop oor:name="FirstStartWizardCompleted" oor:op="fuse"><value>true</value></prop></item>
)");

const QByteArray ukrainianInterface(
    R"(<item oor:path="/org.openoffice.Office.Linguistic/General"><prop oor:name="UILocale" oor:op="fuse"><value>uk</value></prop></item>
)");

// The item of the interface's language, with its value (empty, or written <value/>).
const QRegularExpression interfaceLanguageItem(
    QStringLiteral(R"(<item oor:path="/org\.openoffice\.Office\.Linguistic/General">)"
                   R"(<prop oor:name="UILocale" oor:op="fuse">(?:<value>([^<]*)</value>|<value/>)</prop></item>\n?)"));

void write(const QString &path, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit(), so a failed
    // write leaves the previous settings intact.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw ConnectError(QStringLiteral("Не вдалося записати профіль LibreOffice «%1».").arg(path));
}

} // namespace

QString settingsFile(const QString &profileDir)
{
    return profileDir + QStringLiteral("/user/registrymodifications.xcu");
}

void prepare(const QString &profileDir)
{
    const QString path = settingsFile(profileDir);
    if (!QFileInfo::exists(path)) {
        // The path here is the "user" folder; mkpath also creates its missing parents, including
        // the profile folder itself.
        if (!QDir().mkpath(QFileInfo(path).path()))
            throw ConnectError(QStringLiteral("Не вдалося створити теку профілю LibreOffice «%1».").arg(profileDir));
        // The closing tag has to be the same text as itemsEnd, since later calls look for it to
        // find their insertion point.
        write(path, QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
)") + firstStartItems + ukrainianInterface
                        + itemsEnd + '\n');
        return;
    }

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ConnectError(QStringLiteral("Не вдалося прочитати профіль LibreOffice «%1».").arg(path));
    QString settings = QString::fromUtf8(file.readAll());
    file.close();
    bool chosen = false;
    QRegularExpressionMatchIterator items = interfaceLanguageItem.globalMatch(settings);
    // Both <value></value> and <value/> capture an empty string and count as no choice, while "uk"
    // or "de" counts as one. A single non-empty item among duplicates is enough.
    while (items.hasNext())
        chosen = chosen || !items.next().captured(1).isEmpty();
    // A file the office would not read as settings either is its to mend.
    if (chosen || !settings.contains(QString::fromLatin1(itemsEnd)))
        return;
    // Removing every matched empty item first keeps the new one from becoming a duplicate. The
    // insertion point is looked up afterwards because the removal shifts offsets.
    settings.remove(interfaceLanguageItem);
    settings.insert(settings.lastIndexOf(QString::fromLatin1(itemsEnd)), QString::fromUtf8(ukrainianInterface));
    write(path, settings.toUtf8());
}

} // namespace spreadsheet::OfficeProfile
