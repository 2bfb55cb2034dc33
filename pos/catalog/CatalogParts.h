#pragma once
#include <QByteArray>
#include <QString>

class Dataset;
class QLabel;
class QWidget;
class TDBColorPanel;
class TKeltroButton;
class TRVComboBox;

// What the catalogue's pages share beyond the page commands: colours, item icons and the search bar.

// The "..." button beside a colour panel: the colour dialog on the panel's colour, whose choice marks the row
// as modified.
void ConnectColorButton(TKeltroButton *Button, TDBColorPanel *Panel);
// The picture of FileName, letterboxed to ItemIconWidth x ItemIconHeight, as the bytes of a 24-bit bitmap.
// A file that cannot be read as a picture raises EFileError.
QByteArray IconBitmapFromFile(const QString &FileName);
// Writes an icon's bytes to FileName; failing raises EFileError.
void WriteIconFile(const QString &FileName, const QByteArray &Bitmap);
// The search box "cbxSearch" with its history and the buttons "Find Now" and "Clear" in a row on Parent.
void NewSearchBar(QWidget *Parent, TRVComboBox *&Search, TKeltroButton *&FindNow, TKeltroButton *&Clear);
// The picture "imgIcon" of DataSet's field largeicon, framed at the item icon size.
QLabel *NewIconImage(QWidget *Parent, Dataset *DataSet);
