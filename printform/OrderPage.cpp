#include "OrderPage.h"

#include <checks/Checks.h>

#include <QFont>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QStringList>

namespace printform {

namespace {

// Faces with Cyrillic that scripts/install-deps puts on every machine; the PDF
// writer embeds the glyphs it uses, so the file reads the same anywhere.
const QStringList SansFamilies{QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};

// Sizes in points.
constexpr double TitlePt = 12.5;
constexpr double SubtitlePt = 8.0;
constexpr double CaptionPt = 7.5;
constexpr double ValuePt = 10.0;
constexpr double SmallPt = 8.5;
// A text that does not fit its place at its size is set smaller, down to this.
constexpr double SmallestPt = 4.0;
constexpr double ShrinkStepPt = 0.25;

// Line widths in millimetres.
constexpr double BoxLineMm = 0.25;
constexpr double RuleMm = 0.15;
// Room between a box's edge and its text.
constexpr double PaddingMm = 1.0;

// Columns of the form, in millimetres from its left edge.
constexpr double LabelX = 0;
constexpr double LabelWidth = 35;
constexpr double ValueX = 37;
constexpr double RightX = 150;
constexpr double RightWidth = FormWidthMm - RightX;

QFont sans(double points, bool bold = false)
{
    QFont font;
    font.setFamilies(SansFamilies);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// Draws in millimetres from the form's top-left corner on a device measured
// in pixels; fonts keep their sizes in points, which the device resolves.
class Form {
public:
    Form(QPainter &painter, QPointF topLeft)
        : m_painter(painter)
        , m_origin(topLeft)
        , m_dotsX(painter.device()->logicalDpiX() / 25.4)
        , m_dotsY(painter.device()->logicalDpiY() / 25.4)
    {}

    QRectF rect(double x, double y, double width, double height) const
    {
        return QRectF(m_origin.x() + x * m_dotsX, m_origin.y() + y * m_dotsY, width * m_dotsX, height * m_dotsY);
    }

    // A text in its place, wrapped at word boundaries, at `font`'s size or,
    // when it does not fit there, the largest smaller size at which it does.
    // Nothing is clipped: at the smallest size a text still too long runs over.
    void text(const QRectF &mm, const QString &text, const QFont &font, int alignment)
    {
        if (text.isEmpty())
            return;
        const QRectF place = rect(mm.x(), mm.y(), mm.width(), mm.height());
        const int flags = alignment | Qt::TextWordWrap;
        QFont fitted = font;
        for (;;) {
            m_painter.setFont(fitted);
            const QRectF needed = m_painter.boundingRect(place, flags, text);
            const bool fits = needed.width() <= place.width() && needed.height() <= place.height();
            if (fits || fitted.pointSizeF() - ShrinkStepPt < SmallestPt)
                break;
            fitted.setPointSizeF(fitted.pointSizeF() - ShrinkStepPt);
        }
        m_painter.drawText(place, flags | Qt::TextDontClip, text);
    }

    // A value inside a box, with room on either side.
    void inBox(const QRectF &mm, const QString &value, const QFont &font, int alignment = Qt::AlignCenter)
    {
        box(mm);
        text(mm.adjusted(PaddingMm, 0.6, -PaddingMm, -0.6), value, font, alignment);
    }

    void caption(const QRectF &mm, const QString &text, int alignment = Qt::AlignLeft | Qt::AlignVCenter)
    {
        this->text(mm, text, sans(CaptionPt), alignment);
    }

    void box(const QRectF &mm)
    {
        m_painter.setPen(pen(BoxLineMm));
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawRect(rect(mm.x(), mm.y(), mm.width(), mm.height()));
    }

    void rule(double x, double y, double width, Qt::PenStyle style = Qt::SolidLine)
    {
        QPen line = pen(RuleMm);
        line.setStyle(style);
        m_painter.setPen(line);
        const QRectF r = rect(x, y, width, 0);
        m_painter.drawLine(r.topLeft(), r.topRight());
    }

private:
    QPen pen(double widthMm) const
    {
        QPen p(Qt::black);
        p.setWidthF(widthMm * m_dotsX);
        p.setCapStyle(Qt::FlatCap);
        p.setJoinStyle(Qt::MiterJoin);
        return p;
    }

    QPainter &m_painter;
    QPointF m_origin;
    double m_dotsX;
    double m_dotsY;
};

// Labels of one party's block.
struct PartyLabels {
    QString party;
    QString code;
    QString account;
    QString bank;
};

const PartyLabels PayerLabels{QStringLiteral("Платник"), QStringLiteral("Код платника"),
                              QStringLiteral("Рахунок платника (IBAN)"),
                              QStringLiteral("Надавач платіжних послуг платника")};
const PartyLabels PayeeLabels{QStringLiteral("Отримувач"), QStringLiteral("Код отримувача"),
                              QStringLiteral("Рахунок отримувача (IBAN)"),
                              QStringLiteral("Надавач платіжних послуг отримувача")};

// Heights of a party's rows, in millimetres.
constexpr double NameHeight = 8.5;
constexpr double BoxHeight = 6.5;
constexpr double RowGap = 1.5;
constexpr double BankHeight = 7.5;
constexpr double PartyHeight = NameHeight + RowGap + BoxHeight + RowGap + BoxHeight + RowGap + BankHeight;

// Rows of the whole form, from the top, in millimetres.
constexpr double TitleHeight = 12;
constexpr double PayerTop = TitleHeight + 2;
constexpr double PartyGap = 3;
constexpr double PayeeTop = PayerTop + PartyHeight + PartyGap;
constexpr double WordsTop = PayeeTop + PartyHeight + 2;
constexpr double WordsHeight = 8;
constexpr double PurposeTop = WordsTop + WordsHeight + 2;
constexpr double PurposeHeight = 17;
constexpr double SignHeight = 20;
constexpr double SignTop = FormHeightMm - SignHeight;
constexpr double MarksX = 131;
static_assert(PurposeTop + PurposeHeight + 2 <= SignTop, "the form's rows overlap");

// The account as the form shows it: an IBAN in groups of four, as banks print
// it; anything else (an account from before IBAN) as it is stored.
QString accountForPrint(const QString &account)
{
    return checks::ibanBankCode(account).isEmpty() ? account : checks::ibanDisplay(account);
}

// Name, code, account, bank and its code, PartyHeight from `top` down.
void paintParty(Form &form, double top, const PartyLabels &labels, const PrintedParty &party)
{
    const QFont value = sans(ValuePt);
    double y = top;
    form.text(QRectF(LabelX, y, LabelWidth, NameHeight), labels.party, sans(ValuePt, true),
              Qt::AlignLeft | Qt::AlignTop);
    form.inBox(QRectF(ValueX, y, FormWidthMm - ValueX, NameHeight), party.name, value,
               Qt::AlignLeft | Qt::AlignVCenter);
    y += NameHeight + RowGap;

    form.caption(QRectF(LabelX, y, LabelWidth, BoxHeight), labels.code);
    form.inBox(QRectF(ValueX, y, 40, BoxHeight), party.code, value);
    y += BoxHeight + RowGap;

    form.caption(QRectF(LabelX, y, LabelWidth, BoxHeight), labels.account);
    form.inBox(QRectF(ValueX, y, 90, BoxHeight), accountForPrint(party.account), value);
    y += BoxHeight + RowGap;

    form.caption(QRectF(LabelX, y, LabelWidth, BankHeight), labels.bank, Qt::AlignLeft | Qt::AlignTop);
    form.inBox(QRectF(ValueX, y, 90, BankHeight), party.bank, value, Qt::AlignLeft | Qt::AlignVCenter);
    form.caption(QRectF(ValueX + 92, y, RightX - 2 - (ValueX + 92), BoxHeight), QStringLiteral("Код банку"),
                 Qt::AlignRight | Qt::AlignVCenter);
    form.inBox(QRectF(RightX, y, RightWidth, BoxHeight), party.bankCode, value);
}

} // namespace

void paintOrder(QPainter &painter, QPointF topLeft, const PrintedOrder &order)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    Form form(painter, topLeft);

    // Title, number and date.
    form.text(QRectF(0, 0, 110, 7), QStringLiteral("ПЛАТІЖНА ІНСТРУКЦІЯ № ") + order.number, sans(TitlePt, true),
              Qt::AlignLeft | Qt::AlignBottom);
    form.text(QRectF(0, 7, 110, 4.5), QStringLiteral("кредитовий переказ коштів"), sans(SubtitlePt),
              Qt::AlignLeft | Qt::AlignTop);
    form.caption(QRectF(112, 0.5, RightX - 2 - 112, BoxHeight), QStringLiteral("Дата складання"),
                 Qt::AlignRight | Qt::AlignVCenter);
    form.inBox(QRectF(RightX, 0.5, RightWidth, BoxHeight), order.date, sans(ValuePt));
    form.rule(0, TitleHeight, FormWidthMm);

    // The payer, with the sum in the right-hand column beside the account.
    paintParty(form, PayerTop, PayerLabels, order.payer);
    const double accountTop = PayerTop + NameHeight + RowGap + BoxHeight + RowGap;
    form.caption(QRectF(RightX, accountTop - 4.5, RightWidth, 4.5), QStringLiteral("Сума"),
                 Qt::AlignHCenter | Qt::AlignBottom);
    form.inBox(QRectF(RightX, accountTop, RightWidth, BoxHeight), order.sum, sans(ValuePt + 0.5, true));

    form.rule(0, PayeeTop - PartyGap / 2, FormWidthMm, Qt::DotLine);
    paintParty(form, PayeeTop, PayeeLabels, order.payee);

    // The sum in words and the purpose, across the form.
    form.caption(QRectF(LabelX, WordsTop, LabelWidth, WordsHeight), QStringLiteral("Сума словами"),
                 Qt::AlignLeft | Qt::AlignTop);
    form.inBox(QRectF(ValueX, WordsTop, FormWidthMm - ValueX, WordsHeight), order.sumInWords, sans(ValuePt),
               Qt::AlignLeft | Qt::AlignVCenter);
    form.caption(QRectF(LabelX, PurposeTop, LabelWidth, PurposeHeight), QStringLiteral("Призначення платежу"),
                 Qt::AlignLeft | Qt::AlignTop);
    form.inBox(QRectF(ValueX, PurposeTop, FormWidthMm - ValueX, PurposeHeight), order.purpose, sans(ValuePt - 0.5),
               Qt::AlignLeft | Qt::AlignTop);

    // The payer's signatures and seal; the bank's marks beside them.
    form.text(QRectF(0, SignTop, 110, 4), QStringLiteral("Підписи платника"), sans(CaptionPt, true),
              Qt::AlignLeft | Qt::AlignTop);
    const struct {
        QString role;
        QString name;
    } signers[] = {{QStringLiteral("Керівник"), order.head},
                   {QStringLiteral("Головний бухгалтер"), order.chiefAccountant}};
    double signY = SignTop + 4;
    for (const auto &signer : signers) {
        form.caption(QRectF(12, signY, 27, 5), signer.role, Qt::AlignLeft | Qt::AlignBottom);
        form.rule(40, signY + 5, 28);
        form.text(QRectF(70, signY, 58, 5), signer.name, sans(SmallPt), Qt::AlignLeft | Qt::AlignBottom);
        form.caption(QRectF(40, signY + 5, 28, 2.5), QStringLiteral("(підпис)"), Qt::AlignHCenter | Qt::AlignTop);
        signY += 8;
    }
    form.text(QRectF(0, SignTop + 7, 11, 6), QStringLiteral("М.П."), sans(SmallPt, true),
              Qt::AlignLeft | Qt::AlignVCenter);

    const QRectF marks(MarksX, SignTop, FormWidthMm - MarksX, FormHeightMm - SignTop);
    const double inner = marks.width() - 2 * PaddingMm;
    form.box(marks);
    form.text(QRectF(MarksX + PaddingMm, SignTop + 0.5, inner, 4),
              QStringLiteral("Відмітки надавача платіжних послуг платника"), sans(CaptionPt - 0.5, true),
              Qt::AlignLeft | Qt::AlignTop);
    const QString blankDate = QStringLiteral("«___» ______________ 20___ р.");
    form.caption(QRectF(MarksX + PaddingMm, SignTop + 5, inner, 4), QStringLiteral("Надійшло ") + blankDate);
    form.caption(QRectF(MarksX + PaddingMm, SignTop + 10, inner, 4), QStringLiteral("Проведено ") + blankDate);
    form.caption(QRectF(MarksX + PaddingMm, SignTop + 15, inner, 4), QStringLiteral("Підпис ____________________"));
    painter.restore();
}

} // namespace printform
