#pragma once

#include <array>

namespace payorder {

// Where a printed text comes from: a control of the payment order window, by
// its name, and for the memo the line (from 1) as the memo holds it, wrapped
// lines counted as lines of their own.
struct PrintSource {
    const char *control;
    int memoLine = 0;
};

// One cell that Open print fills. Row and column count from 1, as
// Cells.Item(row, column) does.
struct PrintCell {
    int order;
    int row;
    int column;
    PrintSource source;
};

// The cells of the template's sheet that Open print fills, in the order it
// writes them, each exactly once. D2 (the order number) is also the cell that
// the first Open print reads back into the status line.
inline constexpr std::array<PrintCell, 17> PrintCellMap{{
    {1, 2, 4, {"ComboBox1"}},   // D2   order number
    {2, 4, 2, {"Edit1"}},       // B4   date
    {3, 7, 2, {"Edit2"}},       // B7   payer name
    {4, 9, 2, {"ComboBox2"}},   // B9   payer code
    {5, 11, 1, {"Edit3"}},      // A11  payer's bank
    {6, 11, 5, {"Edit4"}},      // E11  payer's bank code
    {7, 11, 7, {"ComboBox3"}},  // G11  debit account
    {8, 11, 8, {"Edit6"}},      // H11  sum
    {9, 13, 2, {"Edit7"}},      // B13  payee name
    {10, 15, 2, {"ComboBox4"}}, // B15  payee code
    {11, 17, 1, {"Edit10"}},    // A17  payee's bank
    {12, 17, 5, {"Edit8"}},     // E17  payee's bank code
    {13, 17, 7, {"ComboBox5"}}, // G17  credit account
    {14, 19, 3, {"Edit11"}},    // C19  sum in words
    {15, 21, 2, {"Memo1", 1}},  // B21  purpose, line 1
    {16, 22, 2, {"Memo1", 2}},  // B22  purpose, line 2
    {17, 23, 2, {"Memo1", 3}},  // B23  purpose, line 3
}};

// The cell that the first Open print reads into the status line.
inline constexpr int NumberCellRow = 2;
inline constexpr int NumberCellColumn = 4;

} // namespace payorder
