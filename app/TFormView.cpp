/*
 * Builds a window with two tabs over one read-only grid and writes the grid's column titles when
 * the current tab changes. The constructor creates the tab bar, then the grid as its child, fills
 * the grid with blank items, and binds the tab signal last. Until TabControl1Change first runs,
 * the top row stays blank.
 */
#include "TFormView.h"

#include <dblink/Fields.h>
#include <toolkit/Handler.h>

#include <QHeaderView>
#include <QTabBar>
#include <QTableWidget>

QPointer<TFormView> FormView;

namespace {

constexpr int Columns = 5;
constexpr int Rows = 5;
constexpr int FixedColumns = 1;
constexpr int FixedRows = 1;

} // namespace

TFormView::TFormView(QWidget *parent)
    : toolkit::TForm(parent)
{
    setObjectName(QStringLiteral("FormView"));
    setWindowTitle(QStringLiteral("Продивитись Платіжні Доручення"));
    // Ordinary resizable border. 536 x 348 is the client area of a 544 x 375
    // window with a 4-pixel frame and a 19-pixel title bar.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    resize(536, 348);

    // Larger than the window, as it was laid out: the window shows its top left.
    TabControl1 = new QTabBar(this);
    TabControl1->setObjectName(QStringLiteral("TabControl1"));
    TabControl1->setGeometry(8, 0, 777, 537);
    TabControl1->setExpanding(false);
    TabControl1->addTab(QStringLiteral("Платники"));
    TabControl1->addTab(QStringLiteral("Одержувачі"));
    TabControl1->setCurrentIndex(0);

    // As a child of the tab bar, the grid is placed relative to the bar's corner, not the
    // window's.
    StringGrid1 = new QTableWidget(Rows, Columns, TabControl1);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setGeometry(16, 24, 761, 505);
    StringGrid1->setFrameShape(QFrame::NoFrame);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    // The style's minimum section size could otherwise override the 20-pixel rows set below.
    StringGrid1->horizontalHeader()->setMinimumSectionSize(0);
    StringGrid1->verticalHeader()->setMinimumSectionSize(0);
    StringGrid1->horizontalHeader()->setDefaultSectionSize(150);
    StringGrid1->verticalHeader()->setDefaultSectionSize(20);
    const QBrush fixedBrush = palette().button();
    for (int r = 0; r < Rows; ++r) {
        for (int c = 0; c < Columns; ++c) {
            auto *cell = new QTableWidgetItem;
            if (r < FixedRows || c < FixedColumns) {
                // Leaving out ItemIsSelectable keeps the fixed cells from being selected, while
                // ItemIsEnabled keeps them from looking greyed out.
                cell->setFlags(Qt::ItemIsEnabled);
                cell->setBackground(fixedBrush);
            }
            // The table takes ownership of the item. Each cell needs one, because item() returns
            // null for an unset cell and TabControl1Change uses its result unchecked.
            StringGrid1->setItem(r, c, cell);
        }
    }

    // Bound only now: adding the tabs above raises currentChanged itself.
    toolkit::bindHandler(TabControl1, &QTabBar::currentChanged, this, &TFormView::TabControl1Change);
}

TFormView::~TFormView() = default;

void TFormView::TabControl1Change()
{
    // With five columns the loop asks for fields 1 to 5: column 0 takes field 1, column 4 takes
    // field 5.
    const QString titles = QStringLiteral(" %Платник%Код платника%Назва банку%Код%Дебет");
    for (int c = 0; c < StringGrid1->columnCount(); ++c)
        StringGrid1->item(0, c)->setText(dblink::TakeField(c + 1, titles, QStringLiteral("%")));
}
