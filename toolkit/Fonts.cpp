#include "Fonts.h"

#include <QStringList>

namespace toolkit {

void installFontSubstitutions()
{
    // QFont adds a substitute only once, so a second call leaves the list as it is.
    QFont::insertSubstitutions(
        QStringLiteral("MS Sans Serif"),
        {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("Nimbus Sans")});
}

QFont windowFont(int pixelSize)
{
    static const bool installed = (installFontSubstitutions(), true);
    Q_UNUSED(installed);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace toolkit
