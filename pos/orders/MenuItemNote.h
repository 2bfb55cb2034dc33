#pragma once
#include "foundation/controls/POSDlg.h"

class QPlainTextEdit;

// "Item Note": the note of one order line.
class TfrmMenuItemNote : public TfrmPOSDlg
{
    Q_OBJECT
public:
    explicit TfrmMenuItemNote(QWidget *parent = nullptr);

    QPlainTextEdit *mmoNote;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Shows the line's note; on OK the text is written to it and the result is true.
bool EditLineNote(int MenuItemId);
