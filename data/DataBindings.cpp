#include "data/DataBindings.h"
#include "data/Dataset.h"
#include "data/DatasetModel.h"
#include "data/services/Prompt.h"
#include "foundation/system/Errors.h"
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>

namespace {

// The link of one control to one field; a child of the control.
class FieldLink : public QObject
{
public:
    using Show = std::function<void(const Field *field)>; // nullptr: no row to show

    FieldLink(QWidget *control, Dataset *ds, const QString &field, Show show)
        : QObject(control), m_control(control), m_ds(ds), m_field(field), m_show(std::move(show))
    {
        connect(ds, &Dataset::reset, this, &FieldLink::refresh);
        connect(ds, &Dataset::currentRowChanged, this, &FieldLink::refresh);
        connect(ds, &Dataset::stateChanged, this, &FieldLink::refresh);
        connect(ds, &Dataset::rowChanged, this, [this](int row) {
            if (m_ds && row == m_ds->CurrentRow()) refresh();
        });
        refresh();
    }
    ~FieldLink() override
    {
        if (m_ds && m_writer) m_ds->RemoveRecordWriter(m_writer);
    }

    // Text typed but not yet written is written before the dataset posts.
    void WriteOnPost(std::function<void()> writer) { m_writer = m_ds->AddRecordWriter(std::move(writer)); }

    void refresh()
    {
        if (m_writing) return;
        const QSignalBlocker block(m_control);
        if (!m_ds || !m_ds->Active() || m_ds->IsEmpty() || m_ds->FieldIndex(m_field) < 0) {
            m_show(nullptr);
            return;
        }
        const Field f = m_ds->FieldByName(m_field);
        m_show(&f);
    }

    // Writes a change of the user's; a refused one is shown and the control shows the field again.
    bool write(const std::function<void(const Field &)> &apply)
    {
        try {
            writeOrRaise(apply);
            return true;
        } catch (const AppError &e) {
            ShowError(e);
            refresh();
            return false;
        }
    }

    void writeOrRaise(const std::function<void(const Field &)> &apply)
    {
        if (!m_ds) return;
        struct Writing
        {
            bool &flag;
            ~Writing() { flag = false; }
        } writing{m_writing};
        m_writing = true;
        if (m_ds->State() == DatasetState::Browse) m_ds->Edit();
        apply(m_ds->FieldByName(m_field));
        m_writing = false;
        refresh();
    }

    // The user began to change the control: the dataset goes into edit state.
    void beginEdit()
    {
        try {
            if (m_ds && m_ds->Active() && m_ds->State() == DatasetState::Browse) m_ds->Edit();
        } catch (const AppError &e) {
            ShowError(e);
        }
    }

private:
    QWidget *m_control;
    QPointer<Dataset> m_ds;
    QString m_field;
    Show m_show;
    bool m_writing = false;
    int m_writer = 0;
};

} // namespace

void BindEdit(QLineEdit *edit, Dataset *ds, const QString &field)
{
    auto dirty = std::make_shared<bool>(false); // typed text not yet written
    auto *link = new FieldLink(edit, ds, field, [edit, dirty](const Field *f) {
        if (*dirty && f) return; // the typed text waits to be written
        *dirty = false;
        edit->setText(f ? f->DisplayText() : QString());
        edit->setReadOnly(f && f->ReadOnly());
    });
    QObject::connect(edit, &QLineEdit::textEdited, link, [link, dirty] {
        if (!*dirty) {
            *dirty = true;
            link->beginEdit();
        }
    });
    auto apply = [edit](const Field &f) { f.SetDisplayText(edit->text()); };
    QObject::connect(edit, &QLineEdit::editingFinished, link, [link, dirty, apply] {
        if (*dirty) {
            *dirty = false;
            link->write(apply);
        }
    });
    link->WriteOnPost([link, dirty, apply] {
        if (*dirty) {
            *dirty = false;
            link->writeOrRaise(apply);
        }
    });
}

void BindCheck(QCheckBox *check, Dataset *ds, const QString &field)
{
    auto *link = new FieldLink(check, ds, field, [check](const Field *f) {
        check->setChecked(f && f->AsString() == QLatin1String("1"));
    });
    QObject::connect(check, &QCheckBox::clicked, link, [link](bool checked) {
        link->write(
            [&](const Field &f) { f.SetAsString(checked ? QStringLiteral("1") : QStringLiteral("0")); });
    });
}

void BindCombo(QComboBox *combo, Dataset *ds, const QString &field)
{
    auto usesData = [combo] { return combo->count() > 0 && combo->itemData(0).isValid(); };
    auto *link = new FieldLink(combo, ds, field, [combo, usesData](const Field *f) {
        if (!f) {
            combo->setCurrentIndex(-1);
            return;
        }
        const int i = usesData() ? combo->findData(f->AsString()) : combo->findText(f->DisplayText());
        combo->setCurrentIndex(i);
        if (i < 0 && combo->isEditable()) combo->setEditText(f->DisplayText());
    });
    QObject::connect(combo, &QComboBox::activated, link, [link, combo, usesData](int i) {
        link->write([&](const Field &f) {
            if (usesData())
                f.SetValue(combo->itemData(i));
            else
                f.SetDisplayText(combo->itemText(i));
        });
    });
}

void BindView(QAbstractItemView *view, DatasetModel *model)
{
    Dataset *ds = model->dataset();
    auto follow = [view, model, ds] {
        const int row = ds->CurrentRow();
        const QModelIndex current = view->currentIndex();
        if (row < 0 || current.row() == row) return;
        view->setCurrentIndex(model->index(row, qMax(current.column(), 0)));
    };
    QObject::connect(ds, &Dataset::currentRowChanged, view, follow);
    QObject::connect(ds, &Dataset::reset, view, follow);
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, view,
                     [ds, follow](const QModelIndex &current) {
                         if (!current.isValid() || current.row() == ds->CurrentRow()) return;
                         try {
                             ds->SetCurrentRow(current.row());
                         } catch (const AppError &e) {
                             ShowError(e);
                             follow(); // back to the row that could not be left
                         }
                     });
    follow();
}
