#pragma once

// Whether the print is open: 0 when the program starts, 1 from the first
// step of Open print's set-up until Close print ends the spreadsheet
// application. It belongs to the program, not to the payment order window:
// freeing a window leaves it as it is, so a window opened later only fills the
// cells again.
extern int PrintOpen;
