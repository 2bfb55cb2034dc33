/*
 * Fills a check-box dialog from a query and returns the user's choice as text. The rows are copied
 * into the dialog and the query is closed before the dialog runs, so the dataset is not open while
 * the user decides.
 */
#include "data/controls/ChooseMultiItemsFromSQL.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "foundation/controls/CheckBoxList.h"
#include "foundation/controls/ChooseMultiItems.h"
#include "foundation/controls/ModalResult.h"

QString ChooseMultiItemsFromSQL(const QString &Caption, const QString &SQL, const QString &CaptionField,
                                const QString &ValueField)
{
    TfrmChooseMultiItems dialog;
    dialog.SetCaption(Caption);
    Dataset qryItems(frmDM->co);
    qryItems.SetSQL(SQL);
    qryItems.Open();
    const Field caption = qryItems.FieldByName(CaptionField);
    const Field value = qryItems.FieldByName(ValueField);
    for (qryItems.First(); !qryItems.Eof(); qryItems.Next())
        dialog.lstItems->Items().AddChecked(caption.AsString(), value.AsInteger(), true);
    qryItems.Close();
    // Comes after the loop, when the list holds its items.
    dialog.lstItems->BuildCheckBoxes();
    return dialog.exec() == mrOk ? dialog.ChosenValues() : QString();
}
