#pragma once
#include "foundation/controls/KeltroButtonFace.h"
#include <QLineEdit>

// The one-line edit of the kit whose text stands left, right or centred by its Alignment (left when made).
class TKeltroEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TKeltroEdit(QWidget *parent = nullptr);

    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment Value);

private:
    TAlignment m_alignment = taLeftJustify;
};
