#pragma once
#include <QString>

class Dataset;
class FieldLink;
class DatasetModel;
class QAbstractItemView;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

// Controls bound to a field of a dataset's current row: they show the field and write what the user changes
// back into the row, putting the dataset in edit state. A refused value is shown through the prompt service
// and the control shows the field again. A binding lives as long as its control.

// Shows the field's text; typed text is written when the edit is left or the dataset posts.
void BindEdit(QLineEdit *edit, Dataset *ds, const QString &field);
// A text of many lines; typed text is written before the dataset posts.
void BindMemo(QPlainTextEdit *memo, Dataset *ds, const QString &field);
// A '1'/'0' column: checked exactly when the field is "1".
void BindCheck(QCheckBox *check, Dataset *ds, const QString &field);
// A choice: the items' data are the stored values when the items carry data, else their texts are. The link
// shows the field again (refresh) after the items change.
FieldLink *BindCombo(QComboBox *combo, Dataset *ds, const QString &field);
// Keeps the view's current row and the dataset's current row the same.
void BindView(QAbstractItemView *view, DatasetModel *model);
