#pragma once
#include <QLineEdit>

// An amount box of the cash-count windows: only digits and one decimal separator of the user are typed (a
// second separator is refused), and a click opens the on-screen keyboard when the touch panel is in use.
class TMoneyEdit : public QLineEdit
{
    Q_OBJECT
public:
    TMoneyEdit(QWidget *parent, const char *Name);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
};
