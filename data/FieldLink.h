#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class Dataset;
class Field;
class QWidget;

// The link of one control to one field of a dataset's current row; a child of the control, so it lives as
// long as the control or until it is deleted. It shows the field whenever the row, the field or the state
// changes (with the control's signals blocked), and writes the user's changes back, putting the dataset in
// edit state. A refused value is shown through the prompt service and the control shows the field again.
//
// A control that is changed step by step (typing) writes later: its first change puts the dataset in edit
// state, and the change is written when the control is left (finish) or before the dataset posts; until then
// the control keeps what the user typed.
class FieldLink : public QObject
{
public:
    using Show = std::function<void(const Field *field)>; // nullptr: no row or no such field

    FieldLink(QWidget *control, Dataset *ds, const QString &field, Show show);
    ~FieldLink() override;

    // How a change that waits is written.
    void SetWriter(std::function<void(const Field &)> apply);
    void changed();
    void finish();
    void refresh();
    // Writes a change of the user's; a refused one is shown and the control shows the field again.
    bool write(const std::function<void(const Field &)> &apply);
    void writeOrRaise(const std::function<void(const Field &)> &apply);
    // The user began to change the control: the dataset goes into edit state.
    void beginEdit();

private:
    QWidget *m_control;
    QPointer<Dataset> m_ds;
    QString m_field;
    Show m_show;
    bool m_writing = false;
    std::function<void(const Field &)> m_apply;
    bool m_pending = false;
    int m_writer = 0;
};
