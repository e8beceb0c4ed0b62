#pragma once

#include <QFont>

namespace toolkit {

// The windows are laid out for "MS Sans Serif", which Linux does not have; its
// usual stand-in there (DejaVu Sans) is wider and clips captions. This makes
// faces of about its width stand in for it: "Liberation Sans", "Arial",
// "Nimbus Sans", the first installed. Call it right after the application
// object is made and before any window is: a font already matched keeps the
// face it got. Calling it again changes nothing.
void installFontSubstitutions();

// "MS Sans Serif" at this size in pixels (the windows' sizes are in pixels).
// It installs the substitutions itself, so windows built without the
// program's main (in the tests) get the same face.
QFont windowFont(int pixelSize);

} // namespace toolkit
