#include "OrderPage.h"

#include <checks/Budget.h>
#include <checks/Checks.h>
#include <record/Amount.h>

#include <QFont>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <vector>

namespace printform {

namespace {

// A sum as people read it ("12 345,67"); a text that is no amount is printed
// as typed, so that the form shows what the order holds.
QString sumForPeople(const QString &sum)
{
    const auto amount = record::Amount::parse(sum);
    return amount ? amount->display() : sum;
}

// Faces with Cyrillic that scripts/install-deps puts on every machine; the PDF
// writer embeds the glyphs it uses, so the file reads the same anywhere.
const QStringList SansFamilies{QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};

// Sizes in points.
constexpr double TitlePt = 12.5;
constexpr double SubtitlePt = 8.0;
constexpr double CaptionPt = 7.5;
constexpr double ValuePt = 10.0;
constexpr double SmallPt = 8.5;
constexpr double ShrinkStepPt = 0.25;

// Texts are measured and set at this resolution whatever the device, and
// drawn scaled to the device's: the lines break in the same places on every
// device, so what is measured before printing is what is printed.
constexpr int LayoutDpi = 1200;
constexpr double LayoutDotsPerMm = LayoutDpi / 25.4;

// Line widths in millimetres.
constexpr double BoxLineMm = 0.25;
constexpr double RuleMm = 0.15;
// Room between a box's edge and its text.
constexpr double PaddingMm = 1.0;
constexpr double PaddingTopMm = 0.6;

// Columns of the form, in millimetres from its left edge.
constexpr double LabelX = 0;
constexpr double LabelWidth = 35;
constexpr double ValueX = 37;
constexpr double RightX = 150;
constexpr double RightWidth = FormWidthMm - RightX;

const QChar Ellipsis(0x2026);

QFont sans(double points, bool bold = false)
{
    QFont font;
    font.setFamilies(SansFamilies);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// Fonts resolved at LayoutDpi: a device that is measured, never painted on.
class LayoutDevice : public QPaintDevice {
public:
    QPaintEngine *paintEngine() const override { return nullptr; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return LayoutDpi;
        case PdmWidth: return qRound(FormWidthMm * LayoutDotsPerMm);
        case PdmHeight: return qRound(FormHeightMm * LayoutDotsPerMm);
        case PdmWidthMM: return qRound(FormWidthMm);
        case PdmHeightMM: return qRound(FormHeightMm);
        case PdmDepth: return 32;
        case PdmNumColors: return 0x7fffffff;
        default: return QPaintDevice::metric(metric);
        }
    }
};

const QPaintDevice *layoutDevice()
{
    static const LayoutDevice device;
    return &device;
}

// A text to set: its place in millimetres from the form's top-left corner,
// its font at its own size, and how it stands in its place.
struct TextSpec {
    std::optional<Field> field;
    QRectF place;
    QString text;
    QFont font;
    Qt::Alignment alignment;
};

struct Rule {
    QLineF line;
    double widthMm;
    Qt::PenStyle style;
};

// The form's content, in millimetres: what is drawn, before any text is set.
struct Sketch {
    QList<TextSpec> texts;
    QList<QRectF> boxes;
    QList<Rule> rules;

    void text(const QRectF &mm, const QString &text, const QFont &font, Qt::Alignment alignment,
              std::optional<Field> field = std::nullopt)
    {
        texts.append(TextSpec{field, mm, text, font, alignment});
    }

    // A value inside a box, with room on every side.
    void inBox(const QRectF &mm, Field field, const QString &value, const QFont &font,
               Qt::Alignment alignment = Qt::AlignCenter)
    {
        boxes.append(mm);
        text(mm.adjusted(PaddingMm, PaddingTopMm, -PaddingMm, -PaddingTopMm), value, font, alignment, field);
    }

    void caption(const QRectF &mm, const QString &text, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
    {
        this->text(mm, text, sans(CaptionPt), alignment);
    }

    void rule(double x, double y, double width, Qt::PenStyle style = Qt::SolidLine)
    {
        rules.append(Rule{QLineF(x, y, x + width, y), RuleMm, style});
    }
};

// Labels and fields of one party's block.
struct PartyBlock {
    QString party;
    QString code;
    QString account;
    QString bank;
    Field name;
    Field codeField;
    Field accountField;
    Field bankField;
    Field bankCodeField;
};

const PartyBlock PayerBlock{QStringLiteral("Платник"),
                            QStringLiteral("Код платника"),
                            QStringLiteral("Рахунок платника (IBAN)"),
                            QStringLiteral("Надавач платіжних послуг платника"),
                            Field::PayerName,
                            Field::PayerCode,
                            Field::PayerAccount,
                            Field::PayerBank,
                            Field::PayerBankCode};
const PartyBlock PayeeBlock{QStringLiteral("Отримувач"),
                            QStringLiteral("Код отримувача"),
                            QStringLiteral("Рахунок отримувача (IBAN)"),
                            QStringLiteral("Надавач платіжних послуг отримувача"),
                            Field::PayeeName,
                            Field::PayeeCode,
                            Field::PayeeAccount,
                            Field::PayeeBank,
                            Field::PayeeBankCode};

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
// A payment to the budget's purpose area: the purpose box, and under it the
// row of its parts' boxes.
constexpr double BudgetPurposeHeight = 9;
constexpr double BudgetRowTop = PurposeTop + BudgetPurposeHeight + 1;
constexpr double BudgetRowHeight = PurposeTop + PurposeHeight - BudgetRowTop;
constexpr double PaymentTypeWidth = 12;
constexpr double InformationCaptionX = ValueX + PaymentTypeWidth + 2;
constexpr double InformationCaptionWidth = 28;
constexpr double InformationX = InformationCaptionX + InformationCaptionWidth + 2;
constexpr double SignHeight = 20;
constexpr double SignTop = FormHeightMm - SignHeight;
constexpr double MarksX = 131;
static_assert(PurposeTop + PurposeHeight + 2 <= SignTop, "the form's rows overlap");
static_assert(BudgetRowHeight >= 6.5, "the budget payment's row is lower than a code's box");

// The account as the form shows it: an IBAN in groups of four, as banks print
// it; anything else (an account from before IBAN) as it is stored.
QString accountForPrint(const QString &account)
{
    return checks::ibanBankCode(account).isEmpty() ? account : checks::ibanDisplay(account);
}

// The parts of a payment to the budget's purpose; nothing for any other payment.
std::optional<checks::BudgetPurpose> budgetParts(const PrintedOrder &order)
{
    const checks::BudgetCheck check = checks::checkBudgetPayment(
        order.payee.bankCode, order.payee.account, order.payee.code, order.purpose.split(u'\n'), QString(), {});
    if (!check.isBudget || check.parts.typeCode.isEmpty())
        return std::nullopt;
    return check.parts;
}

// Name, code, account, bank and its code, PartyHeight from `top` down.
void sketchParty(Sketch &form, double top, const PartyBlock &block, const record::Party &party)
{
    const QFont value = sans(ValuePt);
    double y = top;
    form.text(QRectF(LabelX, y, LabelWidth, NameHeight), block.party, sans(ValuePt, true),
              Qt::AlignLeft | Qt::AlignTop);
    form.inBox(QRectF(ValueX, y, FormWidthMm - ValueX, NameHeight), block.name, party.name, value,
               Qt::AlignLeft | Qt::AlignVCenter);
    y += NameHeight + RowGap;

    form.caption(QRectF(LabelX, y, LabelWidth, BoxHeight), block.code);
    form.inBox(QRectF(ValueX, y, 40, BoxHeight), block.codeField, party.code, value);
    y += BoxHeight + RowGap;

    form.caption(QRectF(LabelX, y, LabelWidth, BoxHeight), block.account);
    form.inBox(QRectF(ValueX, y, 90, BoxHeight), block.accountField, accountForPrint(party.account), value);
    y += BoxHeight + RowGap;

    form.caption(QRectF(LabelX, y, LabelWidth, BankHeight), block.bank, Qt::AlignLeft | Qt::AlignTop);
    form.inBox(QRectF(ValueX, y, 90, BankHeight), block.bankField, party.bank, value, Qt::AlignLeft | Qt::AlignVCenter);
    form.caption(QRectF(ValueX + 92, y, RightX - 2 - (ValueX + 92), BoxHeight), QStringLiteral("Код банку"),
                 Qt::AlignRight | Qt::AlignVCenter);
    form.inBox(QRectF(RightX, y, RightWidth, BoxHeight), block.bankCodeField, party.bankCode, value);
}

Sketch sketch(const PrintedOrder &order)
{
    Sketch form;

    // Title, number and date.
    form.text(QRectF(0, 0, 110, 7), QStringLiteral("ПЛАТІЖНА ІНСТРУКЦІЯ № ") + order.number, sans(TitlePt, true),
              Qt::AlignLeft | Qt::AlignBottom, Field::Number);
    form.text(QRectF(0, 7, 110, 4.5), QStringLiteral("кредитовий переказ коштів"), sans(SubtitlePt),
              Qt::AlignLeft | Qt::AlignTop);
    form.caption(QRectF(112, 0.5, RightX - 2 - 112, BoxHeight), QStringLiteral("Дата складання"),
                 Qt::AlignRight | Qt::AlignVCenter);
    form.inBox(QRectF(RightX, 0.5, RightWidth, BoxHeight), Field::Date, order.date, sans(ValuePt));
    form.rule(0, TitleHeight, FormWidthMm);

    // The payer, with the sum in the right-hand column beside the account.
    sketchParty(form, PayerTop, PayerBlock, order.payer);
    const double accountTop = PayerTop + NameHeight + RowGap + BoxHeight + RowGap;
    form.caption(QRectF(RightX, accountTop - 4.5, RightWidth, 4.5), QStringLiteral("Сума"),
                 Qt::AlignHCenter | Qt::AlignBottom);
    form.inBox(QRectF(RightX, accountTop, RightWidth, BoxHeight), Field::Sum, sumForPeople(order.sum),
               sans(ValuePt + 0.5, true));

    form.rule(0, PayeeTop - PartyGap / 2, FormWidthMm, Qt::DotLine);
    sketchParty(form, PayeeTop, PayeeBlock, order.payee);

    // The sum in words and the purpose, across the form.
    form.caption(QRectF(LabelX, WordsTop, LabelWidth, WordsHeight), QStringLiteral("Сума словами"),
                 Qt::AlignLeft | Qt::AlignTop);
    form.inBox(QRectF(ValueX, WordsTop, FormWidthMm - ValueX, WordsHeight), Field::SumInWords, order.sumInWords,
               sans(ValuePt), Qt::AlignLeft | Qt::AlignVCenter);
    const std::optional<checks::BudgetPurpose> budget = budgetParts(order);
    const double purposeHeight = budget ? BudgetPurposeHeight : PurposeHeight;
    form.caption(QRectF(LabelX, PurposeTop, LabelWidth, purposeHeight), QStringLiteral("Призначення платежу"),
                 Qt::AlignLeft | Qt::AlignTop);
    form.inBox(QRectF(ValueX, PurposeTop, FormWidthMm - ValueX, purposeHeight), Field::Purpose, order.purpose,
               sans(ValuePt - 0.5), Qt::AlignLeft | Qt::AlignTop);
    if (budget) {
        form.caption(QRectF(LabelX, BudgetRowTop, LabelWidth, BudgetRowHeight), QStringLiteral("Код виду сплати"));
        form.inBox(QRectF(ValueX, BudgetRowTop, PaymentTypeWidth, BudgetRowHeight), Field::PaymentType,
                   budget->typeCode, sans(ValuePt, true));
        form.caption(QRectF(InformationCaptionX, BudgetRowTop, InformationCaptionWidth, BudgetRowHeight),
                     QStringLiteral("Додаткова інформація запису"));
        form.inBox(QRectF(InformationX, BudgetRowTop, FormWidthMm - InformationX, BudgetRowHeight),
                   Field::PaymentInformation, budget->information, sans(ValuePt - 0.5),
                   Qt::AlignLeft | Qt::AlignVCenter);
    }

    // The payer's signatures and seal; the bank's marks beside them.
    form.text(QRectF(0, SignTop, 110, 4), QStringLiteral("Підписи платника"), sans(CaptionPt, true),
              Qt::AlignLeft | Qt::AlignTop);
    const struct {
        QString role;
        Field field;
        QString name;
    } signers[] = {{QStringLiteral("Керівник"), Field::Head, order.head},
                   {QStringLiteral("Головний бухгалтер"), Field::ChiefAccountant, order.chiefAccountant}};
    double signY = SignTop + 4;
    for (const auto &signer : signers) {
        form.caption(QRectF(12, signY, 27, 5), signer.role, Qt::AlignLeft | Qt::AlignBottom);
        form.rule(40, signY + 5, 28);
        form.text(QRectF(70, signY, 58, 5), signer.name, sans(SmallPt), Qt::AlignLeft | Qt::AlignBottom, signer.field);
        form.caption(QRectF(40, signY + 5, 28, 2.5), QStringLiteral("(підпис)"), Qt::AlignHCenter | Qt::AlignTop);
        signY += 8;
    }
    form.text(QRectF(0, SignTop + 7, 11, 6), QStringLiteral("М.П."), sans(SmallPt, true),
              Qt::AlignLeft | Qt::AlignVCenter);

    const QRectF marks(MarksX, SignTop, FormWidthMm - MarksX, FormHeightMm - SignTop);
    const double inner = marks.width() - 2 * PaddingMm;
    form.boxes.append(marks);
    form.text(QRectF(MarksX + PaddingMm, SignTop + 0.5, inner, 4),
              QStringLiteral("Відмітки надавача платіжних послуг платника"), sans(CaptionPt - 0.5, true),
              Qt::AlignLeft | Qt::AlignTop);
    const QString blankDate = QStringLiteral("«___» ______________ 20___ р.");
    form.caption(QRectF(MarksX + PaddingMm, SignTop + 5, inner, 4), QStringLiteral("Надійшло ") + blankDate);
    form.caption(QRectF(MarksX + PaddingMm, SignTop + 10, inner, 4), QStringLiteral("Проведено ") + blankDate);
    form.caption(QRectF(MarksX + PaddingMm, SignTop + 15, inner, 4), QStringLiteral("Підпис ____________________"));
    return form;
}

// A text set in its place: the layout in LayoutDpi pixels from the place's
// top-left corner.
struct Setting {
    std::unique_ptr<QTextLayout> layout;
    QString drawn;
    double points = 0;
    bool cut = false;
};

std::unique_ptr<QTextLayout> newLayout(const QString &text, const TextSpec &spec, double points)
{
    QFont font = spec.font;
    font.setPointSizeF(points);
    auto layout = std::make_unique<QTextLayout>(text, font, layoutDevice());
    // A word longer than a line (a long number, an account) is broken where
    // the line ends rather than running out of its box.
    QTextOption option(spec.alignment & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    return layout;
}

// Breaks the layout's text into lines of `width` one under the other, and
// sets them in place vertically by `alignment`; true when every line is
// within `width` and all of them within `height`.
bool setLines(QTextLayout &layout, const QSizeF &size, Qt::Alignment alignment)
{
    layout.beginLayout();
    double y = 0;
    bool fits = true;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(size.width());
        line.setPosition(QPointF(0, y));
        y += line.height();
        if (y > size.height() || line.naturalTextWidth() > size.width()) {
            fits = false;
            break;
        }
    }
    layout.endLayout();
    if (!fits)
        return false;
    double top = 0;
    if (alignment & Qt::AlignBottom)
        top = size.height() - y;
    else if (alignment & Qt::AlignVCenter)
        top = (size.height() - y) / 2;
    layout.setPosition(QPointF(0, top));
    return true;
}

// The largest size from the text's own down to LeastPt at which it fits its
// place; at LeastPt, the longest beginning of it that fits with "…" after it,
// cut between two characters as the reader sees them (never inside a
// surrogate pair, nor before a combining mark).
Setting fit(const TextSpec &spec)
{
    const QSizeF size = spec.place.size() * LayoutDotsPerMm;
    QString text = spec.text;
    // What QPainter::drawText does too: a paragraph break inside one text.
    text.replace(u'\n', QChar::LineSeparator);

    Setting set;
    for (double points = spec.font.pointSizeF();; points = qMax(LeastPt, points - ShrinkStepPt)) {
        set.layout = newLayout(text, spec, points);
        set.points = points;
        if (setLines(*set.layout, size, spec.alignment)) {
            set.drawn = spec.text;
            return set;
        }
        if (points <= LeastPt)
            break;
    }

    // No more of the text can fit than what the lines held before the one
    // that did not fit.
    const QTextLine last = set.layout->lineAt(set.layout->lineCount() - 1);
    const qsizetype bound = last.isValid() ? last.textStart() + last.textLength() : text.size();
    std::vector<qsizetype> ends{0};
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = graphemes.toNextBoundary(); at > 0 && at <= bound; at = graphemes.toNextBoundary())
        ends.push_back(at);
    const auto beginning = [&text](qsizetype end) {
        QString shown = text.left(end);
        while (!shown.isEmpty() && shown.back().isSpace())
            shown.chop(1);
        return shown + Ellipsis;
    };
    std::size_t lo = 0;
    std::size_t hi = ends.size() - 1;
    while (lo < hi) {
        const std::size_t mid = (lo + hi + 1) / 2;
        const auto tried = newLayout(beginning(ends[mid]), spec, LeastPt);
        if (setLines(*tried, size, spec.alignment))
            lo = mid;
        else
            hi = mid - 1;
    }
    QString shown = beginning(ends[lo]);
    set.layout = newLayout(shown, spec, LeastPt);
    setLines(*set.layout, size, spec.alignment);
    shown.replace(QChar::LineSeparator, u'\n');
    set.drawn = shown;
    set.cut = true;
    return set;
}

// Where the layout's lines stand, in LayoutDpi pixels from the place's top-left corner.
QRectF extentOf(const QTextLayout &layout)
{
    QRectF extent;
    for (int i = 0; i < layout.lineCount(); ++i)
        extent |= layout.lineAt(i).naturalTextRect().translated(layout.position());
    return extent;
}

QPen pen(double widthMm, Qt::PenStyle style = Qt::SolidLine)
{
    QPen p(Qt::black);
    p.setWidthF(widthMm);
    p.setStyle(style);
    p.setCapStyle(Qt::FlatCap);
    p.setJoinStyle(Qt::MiterJoin);
    return p;
}

} // namespace

QList<Field> allFields()
{
    return {Field::Number,          Field::Date,        Field::PayerName,         Field::PayerCode,
            Field::PayerAccount,    Field::PayerBank,   Field::PayerBankCode,     Field::Sum,
            Field::PayeeName,       Field::PayeeCode,   Field::PayeeAccount,      Field::PayeeBank,
            Field::PayeeBankCode,   Field::SumInWords,  Field::Purpose,           Field::Head,
            Field::ChiefAccountant, Field::PaymentType, Field::PaymentInformation};
}

QString fieldName(Field field)
{
    switch (field) {
    case Field::Number: return QStringLiteral("номер");
    case Field::Date: return QStringLiteral("дата складання");
    case Field::PayerName: return QStringLiteral("назва платника");
    case Field::PayerCode: return QStringLiteral("код платника");
    case Field::PayerAccount: return QStringLiteral("рахунок платника");
    case Field::PayerBank: return QStringLiteral("банк платника");
    case Field::PayerBankCode: return QStringLiteral("код банку платника");
    case Field::Sum: return QStringLiteral("сума");
    case Field::PayeeName: return QStringLiteral("назва отримувача");
    case Field::PayeeCode: return QStringLiteral("код отримувача");
    case Field::PayeeAccount: return QStringLiteral("рахунок отримувача");
    case Field::PayeeBank: return QStringLiteral("банк отримувача");
    case Field::PayeeBankCode: return QStringLiteral("код банку отримувача");
    case Field::SumInWords: return QStringLiteral("сума словами");
    case Field::Purpose: return QStringLiteral("призначення платежу");
    case Field::Head: return QStringLiteral("керівник");
    case Field::ChiefAccountant: return QStringLiteral("головний бухгалтер");
    case Field::PaymentType: return QStringLiteral("код виду сплати");
    case Field::PaymentInformation: return QStringLiteral("додаткова інформація запису");
    }
    return QString();
}

bool isBudgetPayment(const PrintedOrder &order) { return budgetParts(order).has_value(); }

QRectF fieldBox(Field field, bool budgetPayment)
{
    PrintedOrder order;
    if (budgetPayment) {
        order.payee.bankCode = QStringView(checks::treasuryBankCode).toString();
        order.purpose = QStringLiteral("101 -");
    }
    for (const TextSpec &spec : sketch(order).texts) {
        if (spec.field == field)
            return spec.place;
    }
    return QRectF();
}

struct OrderLayout::Drawing {
    std::vector<std::unique_ptr<QTextLayout>> layouts; // one for each text, in LayoutDpi pixels
    QList<QRectF> boxes;
    QList<Rule> rules;
};

OrderLayout::OrderLayout(const PrintedOrder &order)
    : m_drawing(std::make_unique<Drawing>())
{
    Sketch form = sketch(order);
    m_drawing->boxes = form.boxes;
    m_drawing->rules = form.rules;
    for (const TextSpec &spec : form.texts) {
        SetText text;
        text.field = spec.field;
        text.box = spec.place;
        if (spec.text.isEmpty()) {
            m_texts.append(text);
            m_drawing->layouts.emplace_back();
            continue;
        }
        Setting set = fit(spec);
        text.drawn = set.drawn;
        text.points = set.points;
        text.cut = set.cut;
        const QRectF extent = extentOf(*set.layout);
        text.extent =
            QRectF(spec.place.topLeft() + extent.topLeft() / LayoutDotsPerMm, extent.size() / LayoutDotsPerMm);
        m_texts.append(text);
        m_drawing->layouts.push_back(std::move(set.layout));
    }
}

OrderLayout::~OrderLayout() = default;
OrderLayout::OrderLayout(OrderLayout &&) noexcept = default;
OrderLayout &OrderLayout::operator=(OrderLayout &&) noexcept = default;

QList<Field> OrderLayout::cutFields() const
{
    QList<Field> cut;
    for (const Field field : allFields()) {
        for (const SetText &text : m_texts) {
            if (text.cut && text.field == field)
                cut.append(field);
        }
    }
    return cut;
}

void OrderLayout::paint(QPainter &painter, QPointF topLeft) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Millimetres from the form's top-left corner, at the device's own resolution.
    painter.translate(topLeft);
    painter.scale(painter.device()->logicalDpiX() / 25.4, painter.device()->logicalDpiY() / 25.4);

    painter.setBrush(Qt::NoBrush);
    painter.setPen(pen(BoxLineMm));
    for (const QRectF &box : m_drawing->boxes)
        painter.drawRect(box);
    for (const Rule &rule : m_drawing->rules) {
        painter.setPen(pen(rule.widthMm, rule.style));
        painter.drawLine(rule.line);
    }

    painter.setPen(Qt::black);
    for (qsizetype i = 0; i < m_texts.size(); ++i) {
        const QTextLayout *layout = m_drawing->layouts.at(std::size_t(i)).get();
        if (!layout)
            continue;
        painter.save();
        painter.translate(m_texts.at(i).box.topLeft());
        painter.scale(1 / LayoutDotsPerMm, 1 / LayoutDotsPerMm);
        layout->draw(&painter, QPointF(0, 0));
        painter.restore();
    }
    painter.restore();
}

} // namespace printform
