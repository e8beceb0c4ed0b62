#pragma once

#include <QMap>
#include <QString>
#include <QXmlStreamReader>

namespace officetest {

// The settings an office keeps in a profile's registrymodifications.xcu, as
// "item path/property name" -> value (a list's items run together); empty when
// the text is not well-formed.
inline QMap<QString, QString> officeSettings(const QByteArray &xcu)
{
    QMap<QString, QString> settings;
    QXmlStreamReader xml(xcu);
    QString path, name;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("item"))
            path = xml.attributes().value(QLatin1String("oor:path")).toString();
        else if (xml.name() == QLatin1String("prop"))
            name = xml.attributes().value(QLatin1String("oor:name")).toString();
        else if (xml.name() == QLatin1String("value"))
            settings.insert(path + u'/' + name, xml.readElementText(QXmlStreamReader::IncludeChildElements));
    }
    return xml.hasError() ? QMap<QString, QString>() : settings;
}

} // namespace officetest
