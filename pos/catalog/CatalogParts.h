#pragma once
#include <QByteArray>
#include <QString>

class Dataset;
class QLabel;
class QWidget;
class TDBColorPanel;
class TKeltroButton;

// What the catalogue's pages share beyond the page commands: colours and item icons.

// The "..." button beside a colour panel: the colour dialog on the panel's colour, whose choice marks the row
// as modified.
void ConnectColorButton(TKeltroButton *Button, TDBColorPanel *Panel);
// The picture of FileName, letterboxed to ItemIconWidth x ItemIconHeight, as the bytes of a 24-bit bitmap.
// A file that cannot be read as a picture raises EFileError.
QByteArray IconBitmapFromFile(const QString &FileName);
// Writes an icon's bytes to FileName; failing raises EFileError.
void WriteIconFile(const QString &FileName, const QByteArray &Bitmap);
// The picture "imgIcon" of DataSet's field largeicon, framed at the item icon size.
QLabel *NewIconImage(QWidget *Parent, Dataset *DataSet);
