// Reading an invoice's payment QR code: one code on an A4 page scanned at
// 300 dpi (a PNG file), and on a one-page PDF invoice; each read whole from
// its file, as "З QR-коду…" and `platizhka-db qr` read it.
//   <build>/bench/bench-qr [ROUNDS]
#include "BenchKit.h"

#include <qrscan/Scanner.h>
#include <support/QrPictures.h>

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Builds the same bytes on each call, so the text drawn into the pictures can also serve as the
// expected result when they are read back.
QByteArray invoiceLink()
{
    const QByteArray payload =
        QStringLiteral("BCD\n002\n1\nUCT\n\nТОВ «Водоканал міста»\nUA213223130000026007233566001\n"
                       "UAH1532.40\n32855961\n\n\nОплата за водопостачання за жовтень 2025 р., "
                       "особовий рахунок 1234567, без ПДВ\n")
            .toUtf8();
    // The URL-safe alphabet writes - and _ where plain Base64 has + and /, so the payload cannot
    // add a path separator to the link.
    return "https://bank.gov.ua/qr/" + payload.toBase64(QByteArray::Base64UrlEncoding);
}

// Only scanFile runs inside the timed call; comparing the result stays outside the figure. A read
// that finds no code, several codes or another text throws, so a wrong read ends the run instead
// of counting as a fast one.
double medianReadMs(const QString &path, int rounds)
{
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        qrscan::Scan scan;
        times.push_back(bench::timed([&]() { scan = qrscan::scanFile(path); }).wallMs);
        // The size is tested first, so constFirst is not reached on an empty list.
        if (scan.codes.size() != 1 || scan.codes.constFirst() != invoiceLink())
            throw std::runtime_error("the code was not read back");
    }
    return bench::median(times);
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    try {
        // Without an argument there are 5 rounds. "0", "-3" or a word, which atoi turns into 0,
        // becomes 1, so the median has at least one time.
        const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
        QTemporaryDir dir;
        const QImage code = qrpictures::code(invoiceLink());

        const QString png = dir.filePath(QStringLiteral("scan.png"));
        if (!qrpictures::a4Page({code}, 300).save(png, "PNG"))
            return 1;
        const QString pdf = dir.filePath(QStringLiteral("invoice.pdf"));
        QFile file(pdf);
        if (!file.open(QIODevice::WriteOnly) || file.write(qrpictures::a4Pdf({code}, 150)) <= 0)
            return 1;
        // Closing writes out what QFile still buffers, before the scanner opens the same file by
        // its path.
        file.close();

        bench::Goals goals;
        goals.atMost("one code, A4 page scanned at 300 dpi (PNG), read from the file (median)",
                     medianReadMs(png, rounds), 300, " ms");
        goals.atMost("one code, one-page PDF invoice, read from the file (median)", medianReadMs(pdf, rounds), 300,
                     " ms");
        return goals.finish();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench-qr: %s\n", e.what());
        return 1;
    }
}
