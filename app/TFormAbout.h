#pragma once

#include <toolkit/TForm.h>

#include <QPointer>

class QLabel;
class TPanel;

// About: a note with the program's title, its picture and a turning globe.
class TFormAbout : public toolkit::TForm {
    Q_OBJECT
public:
    // Runs FormCreate: a missing picture shows the error box and leaves the
    // rest of the creation undone; the window is still usable.
    explicit TFormAbout(QWidget *parent = nullptr);
    ~TFormAbout() override;

    TPanel *Panel2;
    QLabel *Label1;   // on Panel2
    QLabel *Image2;   // on Panel2: "Cache1.bmp"
    QLabel *ImageGIF; // the animated "Earthani.GIF"

    void FormCreate();
};

extern QPointer<TFormAbout> FormAbout;
