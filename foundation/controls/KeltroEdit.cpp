/*
 * Converts the kit's alignment into Qt flags, adding AlignVCenter because setAlignment replaces
 * the vertical part too.
 */
#include "foundation/controls/KeltroEdit.h"

TKeltroEdit::TKeltroEdit(QWidget *parent) : QLineEdit(parent)
{
    SetAlignment(taLeftJustify);
}

void TKeltroEdit::SetAlignment(TAlignment Value)
{
    m_alignment = Value;
    setAlignment(Qt::Alignment(AlignmentFlag(Value)) | Qt::AlignVCenter);
}
