#pragma once

#include <QWidget>

// A panel with two bevels, an outer and an inner one, each raised, lowered or
// absent, one pixel wide; its children sit inside at their own places.
class TPanel : public QWidget {
    Q_OBJECT
public:
    enum class Bevel { None, Lowered, Raised };

    explicit TPanel(QWidget *parent = nullptr);

    void setBevels(Bevel outer, Bevel inner);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Bevel m_outer = Bevel::Raised;
    Bevel m_inner = Bevel::None;
};
