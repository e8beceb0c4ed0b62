/*
 * Two strict parsers turn raw bytes into plain Qt containers and stop at the first breach of the
 * format, reporting it as text instead of throwing. readBankFile checks line endings and the two
 * outer marker lines first, then sorts the lines between them into header pairs and one map per
 * document section. readCsv checks the byte-order mark and the encoding, then walks the characters
 * once, building a field, then a row, then the table. In both, an empty error text means success,
 * and what was gathered before a failure stays in the result, so test the error first.
 */
#pragma once

// Readers of the files the orders are handed on in, written for the tests
// and sharing nothing with the writers: a bank exchange file read as a bank's
// program reads it, and CSV as a spreadsheet reads it.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include <utility>

// ---- a reader of the bank exchange file, as a bank's program reads it ----

struct BankFile {
    QString error; // why the file is not well-formed; empty when it is
    // A list of pairs, not a map, so repeated header keys survive in file order; headerValues
    // collects them.
    QList<std::pair<QString, QString>> header;
    QList<QMap<QString, QString>> documents;

    QStringList headerValues(const QString &key) const
    {
        QStringList values;
        for (const auto &[k, v] : header) {
            if (k == key)
                values << v;
        }
        return values;
    }
};

inline BankFile readBankFile(const QByteArray &bytes)
{
    BankFile file;
    QStringDecoder decoder("windows-1251");
    if (!decoder.isValid()) {
        file.error = QStringLiteral("no Windows-1251 decoder");
        return file;
    }
    const QString text = decoder.decode(bytes);
    if (!text.endsWith(QStringLiteral("\r\n"))) {
        file.error = QStringLiteral("the last line has no CR LF");
        return file;
    }
    // The final CR LF is cut off first, otherwise split would add an empty last line and the end
    // marker would not be found there.
    const QStringList lines = text.left(text.size() - 2).split(QStringLiteral("\r\n"));
    for (const QString &line : lines) {
        // With each CR LF used up by the split, a CR or LF still in a line is a stray one.
        if (line.contains(u'\r') || line.contains(u'\n')) {
            file.error = QStringLiteral("a line break that is not CR LF: ") + line;
            return file;
        }
    }
    if (lines.first() != QLatin1String("1CClientBankExchange") || lines.last() != QStringLiteral("КонецФайла")) {
        file.error = QStringLiteral("no 1CClientBankExchange ... КонецФайла");
        return file;
    }
    // Points into file.documents while a section is open, null otherwise. The list grows only
    // while this is null, so an append cannot leave it dangling.
    QMap<QString, QString> *document = nullptr;
    for (int i = 1; i < lines.size() - 1; ++i) {
        const QString &line = lines.at(i);
        if (line == QStringLiteral("КонецДокумента")) {
            if (!document) {
                file.error = QStringLiteral("КонецДокумента outside a section");
                return file;
            }
            document = nullptr;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // Refuses a missing '=' (-1) and an empty key (0). Only the first '=' divides, so "A=b=c"
        // gives key "A" and value "b=c".
        if (equals <= 0) {
            file.error = QStringLiteral("not Key=Value: ") + line;
            return file;
        }
        const QString key = line.left(equals);
        const QString value = line.mid(equals + 1);
        if (key == QStringLiteral("СекцияДокумент")) {
            if (document || value != QStringLiteral("Платежное поручение")) {
                file.error = QStringLiteral("a section inside a section, or not a payment order");
                return file;
            }
            file.documents.append(QMap<QString, QString>());
            document = &file.documents.last();
            continue;
        }
        if (document) {
            if (document->contains(key)) {
                file.error = QStringLiteral("a key twice in a section: ") + key;
                return file;
            }
            document->insert(key, value);
        } else if (file.documents.isEmpty()) {
            // Header lines are accepted only before the first section; once a document exists, a
            // pair outside a section is an error.
            file.header.append({key, value});
        } else {
            file.error = QStringLiteral("a line between sections: ") + line;
            return file;
        }
    }
    if (document)
        file.error = QStringLiteral("a section without КонецДокумента");
    return file;
}

// ---- a reader of CSV: ';' between fields, '"' quoting with doubled quotes ----

inline QString readCsv(const QByteArray &bytes, QList<QStringList> &rows)
{
    // Rows are appended to the caller's list without clearing it.
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        return QStringLiteral("no byte order mark");
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes.mid(3));
    if (decoder.hasError())
        return QStringLiteral("not UTF-8");
    QStringList row;
    QString field;
    bool quoted = false;
    bool wasQuoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // A doubled quote must be tested before a closing one: "a""b" in quotes yields a"b,
            // the extra ++i skipping the second quote. Separators and line breaks in quotes are
            // kept as data.
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
            continue;
        }
        if (c == u'"') {
            if (!field.isEmpty() || wasQuoted)
                return QStringLiteral("a quote inside an unquoted field");
            quoted = wasQuoted = true;
        } else if (c == u';') {
            row << field;
            field.clear();
            wasQuoted = false;
        } else if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            // The last field has no ';' after it, so the line end stores it too; "a;" gives two
            // fields, the second empty.
            row << field;
            rows << row;
            row.clear();
            field.clear();
            wasQuoted = false;
            ++i;
        } else if (c == u'\r' || c == u'\n') {
            return QStringLiteral("a line break outside quotes that is not CR LF");
        } else {
            if (wasQuoted)
                return QStringLiteral("text after a closing quote");
            field += c;
        }
    }
    // Each CR LF empties both row and field, so anything left here belongs to an unfinished row.
    if (quoted || !row.isEmpty() || !field.isEmpty())
        return QStringLiteral("the last row has no CR LF");
    return QString();
}
