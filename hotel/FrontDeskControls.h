#pragma once

class Dataset;
class QLineEdit;
class QString;
class QWidget;
class TDBDateTimePicker;
class TKeltroButton;
class THotelServices;

// The controls the stay and reservation windows build alike, named for the language files.

TKeltroButton *NewFrontDeskButton(QWidget *Parent, const char *Name, const QString &Caption);
QLineEdit *NewReadOnlyEdit(QWidget *Parent, const char *Name);
// A date picker with its calendar, bound to DataSet's Field.
TDBDateTimePicker *NewDatePicker(QWidget *Parent, const char *Name, Dataset *DataSet, const char *Field);
// The front desk's services as registered; null before.
THotelServices *FrontDesk();
