#pragma once

#include <QIcon>

// The pictures of the reference windows, drawn in code so that nothing has to
// be found on disk at run time. The payer and payee windows carry the same
// three button pictures (save, clear, remove); the institution window reuses
// the save and clear ones beside its own for loading, and the three windows
// share one window icon.
namespace directories::pictures {

QIcon save();
QIcon clear();
QIcon remove();
QIcon open();
QIcon window();

} // namespace directories::pictures
