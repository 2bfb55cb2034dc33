#pragma once
#include "foundation/controls/KeltroPanel.h"
#include <QComboBox>
#include <QDateTimeEdit>
#include <QPointer>
#include <functional>

class Dataset;
class FieldLink;

// The field a data-aware control shows: its dataset (DataSource) and field name (DataField). Setting either
// binds the control anew; it stays unbound until both are set. The data-aware controls derive from it.
class TFieldDataLink
{
public:
    using Bind = std::function<FieldLink *(Dataset *ds, const QString &field)>;
    explicit TFieldDataLink(Bind bind) : m_bind(std::move(bind)) {}

    Dataset *DataSource() const;
    void SetDataSource(Dataset *Value);
    const QString &DataField() const { return m_field; }
    void SetDataField(const QString &Value);
    FieldLink *Link() const;

private:
    void rebind();

    Bind m_bind;
    QPointer<Dataset> m_ds;
    QString m_field;
    QPointer<FieldLink> m_link;
};

// The date and time of a field. Starts at today; an empty field holds the start of the date epoch
// (30 December 1899), shown as an empty box and written back as empty. The user's change puts the dataset in
// edit state and is written when the picker is left or the dataset posts. A date typed into an empty box is
// taken section by section, as into a box that holds one.
class TDBDateTimePicker : public QDateTimeEdit, public TFieldDataLink
{
    Q_OBJECT
public:
    explicit TDBDateTimePicker(QWidget *parent = nullptr);
    // Shows Format. A time of day alone stays on the epoch's day, the day times of day are stored on (the box
    // would otherwise keep the day it was made on).
    void SetFormat(const QString &Format);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// A colour swatch over an integer field that holds the colour as the stored colour value (ColorToInt).
class TDBColorPanel : public TKeltroPanel, public TFieldDataLink
{
    Q_OBJECT
public:
    explicit TDBColorPanel(QWidget *parent = nullptr);

    // Puts the dataset in edit state, shows the colour and writes it into the field (after a colour dialog).
    void SetColorAndModify(const QColor &Value);
};

// A drop-down list whose chosen position (from 0; -1 for none) is the field's integer value: the window fills
// the items, and their order is part of the stored data. A value outside the list shows no choice.
class TDBDropDownList : public QComboBox, public TFieldDataLink
{
    Q_OBJECT
public:
    explicit TDBDropDownList(QWidget *parent = nullptr);
};

// A colour as the database stores it: one integer with red in the lowest byte, then green, then blue. The
// kit's ColorFromValue reads it back, system colours included.
int ColorToInt(const QColor &Color);
