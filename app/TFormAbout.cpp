#include "TFormAbout.h"

#include "Pictures.h"
#include "TPanel.h"

#include <toolkit/FormControls.h>
#include <toolkit/Handler.h>

#include <QDir>
#include <QLabel>
#include <QMovie>

#include <stdexcept>

QPointer<TFormAbout> FormAbout;

namespace {

const QColor InactiveBorder(0xD4, 0xD0, 0xC8);
const QColor Blue(0x00, 0x00, 0xFF);
const QColor Navy(0x00, 0x00, 0x80);

// The word wrap breaks the note into its three lines at the long runs of blanks.
QString note()
{
    const QString gap(24, u' ');
    return QStringLiteral("Програмка") + gap + QStringLiteral("\"Платіжне доручення\"") + gap
           + QStringLiteral("Друк в Excel.");
}

} // namespace

TFormAbout::TFormAbout(QWidget *parent)
    : toolkit::TForm(parent)
{
    setObjectName(QStringLiteral("FormAbout"));
    setWindowTitle(QStringLiteral("Написано в Полтаві на C++ з Qt для бази даних SQLite"));
    setFixedClientSize(474, 162);
    centreOnScreen();

    Panel2 = new TPanel(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setGeometry(0, 8, 217, 153);
    Panel2->setBevels(TPanel::Bevel::Lowered, TPanel::Bevel::Raised);
    QPalette panel = Panel2->palette();
    panel.setColor(QPalette::Window, InactiveBorder);
    Panel2->setPalette(panel);
    toolkit::setTextColour(Panel2, Blue);

    const toolkit::Placement onPanel(Panel2);
    Label1 = onPanel.label(QStringLiteral("Label1"), note(), 16, 8, 195, 52);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    toolkit::setTextColour(Label1, Navy);

    Image2 = onPanel.label(QStringLiteral("Image2"), QString(), 8, 72, 201, 73);
    Image2->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    ImageGIF = toolkit::Placement(this).label(QStringLiteral("ImageGIF"), QString(), 224, 8, 249, 153);
    ImageGIF->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    toolkit::runHandler(this, [this]() { FormCreate(); });
}

TFormAbout::~TFormAbout() = default;

void TFormAbout::FormCreate()
{
    // 1.
    Image2->setPixmap(app::loadPicture(QStringLiteral("Cache1.bmp")));
    // 2. Direct drawing of GIF frames: a label showing a movie paints each frame
    //    straight onto the window as it comes, keeping no bitmap of its own
    //    (QMovie::CacheNone, the default), so there is no option to switch on.
    // 3.
    ImageGIF->clear();
    // 4. It plays while the window is open; the movie goes with the label.
    const QString path = app::picturePath(QStringLiteral("Earthani.GIF"));
    auto *movie = new QMovie(path, QByteArray(), ImageGIF);
    if (!movie->isValid()) {
        const QString reason = movie->lastErrorString();
        delete movie;
        throw std::runtime_error(QStringLiteral("Не вдалося прочитати малюнок «%1»: %2")
                                     .arg(QDir::toNativeSeparators(path), reason)
                                     .toStdString());
    }
    ImageGIF->setMovie(movie);
    movie->start();
}
