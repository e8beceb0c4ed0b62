#pragma once

#include <QColor>
#include <QList>
#include <QSize>
#include <QString>

#include <optional>

// Everything in which the payer and the payee directory windows differ. The
// rest (controls, handlers, record format) they share.
struct CounterpartyDirectoryTraits {
    // The controls that take part in the tab order.
    enum class Control {
        Edit1,
        Edit2,
        Edit3,
        Edit4,
        Edit5,
        Edit6,
        Edit7,
        ComboBox1,
        ComboBox2,
        BitBtn1,
        BitBtn2,
        BitBtn3,
        BitBtn4
    };

    // How the code list is read at opening.
    enum class CodeListWalk {
        ServerAdvanced, // P0 set once; the routine leaves the returned code in P0
        WholeResult,    // each result is sent back as the next P0
    };

    enum class Frame {
        ResizableOuter, // size is the outer size; the border can be dragged, the controls stay put
        FixedClient,    // size is the client area; the border is fixed
    };

    QString caption;
    Frame frame;
    QSize size;

    QString codeLabel;    // Kod
    QString nameLabel;    // Oder
    QString accountLabel; // Kred

    int comboBoxLeft; // ComboBox1 and ComboBox2
    int saveLeft;
    int saveWidth;
    int deleteLeft;
    // BitBtn3's text colour; none: the system's window text colour.
    std::optional<QColor> clearTextColour;

    QList<Control> tabOrder; // the first has the focus at opening

    CodeListWalk codeListWalk;
    QString codeListLine;      // next code after P0
    QString lookUpLine;        // the record stored under a code
    QString accountsLine;      // the next account of a code
    QString saveLine;          // stores a record, "1" when stored
    QString deleteLine;        // removes a code
    QString removeAccountLine; // removes one account of a code, "1" when removed
    QString useLine;           // the stored orders that name a code, year by year
    QString whom;              // the question before deleting a used code begins with it
    // The payer's own signers of its orders, in the boxes Edit6 and Edit7:
    // the line that reads them and the one that stores them; both empty where
    // the window has no such boxes.
    QString signersLine;
    QString storeSignersLine;

    bool hasSigners() const { return !signersLine.isEmpty(); }

    static const CounterpartyDirectoryTraits &payers();
    static const CounterpartyDirectoryTraits &payees();
};
