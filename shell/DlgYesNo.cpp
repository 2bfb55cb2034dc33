/*
 * Fills the header and detail panels of the shared dialog frame with a caption and a wrapped
 * question, and relabels the frame's two buttons as the answers.
 */
#include "shell/DlgYesNo.h"
#include "data/controls/PageCommands.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/text/Translator.h"
#include <QLabel>
#include <QVBoxLayout>

TfrmDlgYesNo::TfrmDlgYesNo(const QString &Caption, const QString &Question, QWidget *parent) : TfrmPOSDlg(parent)
{
    setObjectName(QStringLiteral("frmDlgYesNo"));
    setWindowTitle(Caption);
    lblHeader = NewLabel(pnlHeader, "lblHeader", Caption);
    auto *header = new QVBoxLayout(pnlHeader);
    header->addWidget(lblHeader);
    lblQuestion = NewLabel(pnlDetails, "lblQuestion", Question);
    lblQuestion->setWordWrap(true);
    auto *details = new QVBoxLayout(pnlDetails);
    details->addWidget(lblQuestion);
    // The answers reuse the frame's own buttons: Yes is btnOK and No is btnCancel, under
    // translated captions.
    btnOK->SetCaption(TranslateText(137, QStringLiteral("Yes")));
    btnCancel->SetCaption(TranslateText(138, QStringLiteral("No")));
    resize(380, 180);
}
