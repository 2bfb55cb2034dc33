/*
 * Ties widgets to dataset fields through a FieldLink, or to the dataset's row position directly.
 * Each field binding hands the link a function that shows the field, and the user's changes go
 * back through a writer given to the link or through its write call. A view is bound by signals
 * running both ways between its current index and the dataset's current row, with row comparisons
 * to stop the echo. The view must already show the model when it is bound, because the selection
 * model it has at that moment is the one connected.
 */
#include "data/DataBindings.h"
#include "data/Dataset.h"
#include "data/DatasetModel.h"
#include "data/FieldLink.h"
#include "data/services/Prompt.h"
#include "foundation/system/Errors.h"
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

void BindEdit(QLineEdit *edit, Dataset *ds, const QString &field)
{
    auto *link = new FieldLink(edit, ds, field, [edit](const Field *f) {
        edit->setText(f ? f->DisplayText() : QString());
        edit->setReadOnly(f && f->ReadOnly());
    });
    link->SetWriter([edit](const Field &f) { f.SetDisplayText(edit->text()); });
    // textEdited comes from typing only, so the setText above does not count as a change by the
    // user.
    QObject::connect(edit, &QLineEdit::textEdited, link, &FieldLink::changed);
    QObject::connect(edit, &QLineEdit::editingFinished, link, &FieldLink::finish);
}

void BindMemo(QPlainTextEdit *memo, Dataset *ds, const QString &field)
{
    auto *link = new FieldLink(memo, ds, field, [memo](const Field *f) {
        memo->setPlainText(f ? f->AsString() : QString());
        memo->setReadOnly(f && f->ReadOnly());
    });
    link->SetWriter([memo](const Field &f) { f.SetValue(memo->toPlainText()); });
    QObject::connect(memo, &QPlainTextEdit::textChanged, link, &FieldLink::changed);
}

void BindCheck(QCheckBox *check, Dataset *ds, const QString &field)
{
    auto *link = new FieldLink(check, ds, field, [check](const Field *f) {
        check->setChecked(f && f->AsString() == QLatin1String("1"));
    });
    // clicked is not sent by setChecked, so showing the field never writes it back.
    QObject::connect(check, &QCheckBox::clicked, link, [link](bool checked) {
        link->write(
            [&](const Field &f) { f.SetAsString(checked ? QStringLiteral("1") : QStringLiteral("0")); });
    });
}

FieldLink *BindCombo(QComboBox *combo, Dataset *ds, const QString &field)
{
    // Asked again at each use, so items may be filled in after the binding is made. The first item
    // decides for the whole list.
    auto usesData = [combo] { return combo->count() > 0 && combo->itemData(0).isValid(); };
    auto *link = new FieldLink(combo, ds, field, [combo, usesData](const Field *f) {
        if (!f) {
            combo->setCurrentIndex(-1);
            return;
        }
        // With item data "1" and "2", a field holding "2" selects index 1. A value that is not in
        // the list gives -1, which clears the choice.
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
    return link;
}

void BindView(QAbstractItemView *view, DatasetModel *model)
{
    Dataset *ds = model->dataset();
    auto follow = [view, model, ds] {
        const int row = ds->CurrentRow();
        const QModelIndex current = view->currentIndex();
        // The equal-row test ends the exchange of signals. Without a current row in the dataset
        // the view is left as it is.
        if (row < 0 || current.row() == row) return;
        // The column is kept: from row 3, column 2, a move to row 5 selects (5, 2). An invalid
        // index has column -1, which becomes 0.
        view->setCurrentIndex(model->index(row, qMax(current.column(), 0)));
    };
    QObject::connect(ds, &Dataset::currentRowChanged, view, follow);
    QObject::connect(ds, &Dataset::reset, view, follow);
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, view,
                     [view, ds, follow](const QModelIndex &) {
                         // The view's row now: an earlier receiver may have sent it back already.
                         const QModelIndex current = view->currentIndex();
                         if (!current.isValid() || current.row() == ds->CurrentRow()) return;
                         // An exception must not leave a slot through Qt's signal delivery, so a
                         // refused move is shown here.
                         try {
                             ds->SetCurrentRow(current.row());
                         } catch (const AppError &e) {
                             ShowError(e);
                             follow(); // back to the row that could not be left
                         }
                     });
    follow();
}
