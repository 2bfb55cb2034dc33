#pragma once
#include "foundation/controls/POSDlg.h"

class QLabel;

// The shared yes/no question window: the caption is its title and header, the question its text; "Yes" is the
// default answer.
class TfrmDlgYesNo : public TfrmPOSDlg
{
    Q_OBJECT
public:
    TfrmDlgYesNo(const QString &Caption, const QString &Question, QWidget *parent = nullptr);

    QLabel *lblHeader;
    QLabel *lblQuestion;
};

