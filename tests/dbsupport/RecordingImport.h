#pragma once
#include "data/services/PosServices.h"
#include "foundation/controls/CheckBoxList.h"
#include <QStringList>

// The import window as a page sees it: it records the columns offered ("caption|descriptor", "|ticked" when
// ticked) and reports success.
struct RecordingImport : TDataImportDialog
{
    bool ShowDataImport(const QString &TableName, const TCheckBoxListItems &Columns) override
    {
        Table = TableName;
        for (int i = 0; i < Columns.Count(); ++i) {
            const TCheckListItem &c = Columns.GetItem(i);
            Offered.append(c.Caption + QLatin1Char('|') + c.Value.toString() + (c.Checked ? "|ticked" : ""));
        }
        return true;
    }
    QString Table;
    QStringList Offered;
};
