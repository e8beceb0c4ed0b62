#pragma once

#include <QString>

namespace server {

// The four parameters of a server line. Routines receive them by reference:
// whatever a routine leaves in P0..P3 is what the caller reads back.
struct Registers {
    QString P0;
    QString P1;
    QString P2;
    QString P3;
};

} // namespace server
