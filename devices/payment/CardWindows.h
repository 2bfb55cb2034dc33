#pragma once
#include <QString>

class QLabel;
class TfrmPOSDlg;

// What the card windows share: the window's name, and its caption as title and header; gives the header.
QLabel *SetCardWindowCaption(TfrmPOSDlg &Window, const char *Name, const QString &Caption);
