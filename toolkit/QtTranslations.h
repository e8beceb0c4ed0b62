#pragma once

namespace toolkit {

// Qt's own texts (an edit box's context menu, the standard buttons of message
// boxes, the file dialog) in Ukrainian, as every text of the program is,
// whatever language the system speaks. Installs Qt's Ukrainian catalogue from
// Qt's translations folder into the application; call it once the application
// object exists, before any window. Returns false when the catalogue is not
// there (qt6-translations-l10n is missing): Qt's texts then stay English.
bool installQtTranslations();

} // namespace toolkit
