#pragma once
#include "data/services/PosServices.h"
#include "foundation/controls/POSDlg.h"

class TCheckBoxList;
class TKeltroButton;
class QProgressBar;

// "Data Import": the user ticks the columns a delimited file holds, in its field order, and "Import" picks
// the file and writes its records into the table as one unit of work. The dialog closes with OK only when the
// whole file was imported; an error or a cancelled file dialog keeps it open, and an empty file is said to be
// empty. Cancel pressed while an import runs stops it with nothing imported.
class TfrmDataImport : public TfrmPOSDlg
{
    Q_OBJECT
public:
    TfrmDataImport(const QString &TableName, const TCheckBoxListItems &Columns, QWidget *parent = nullptr);
    TCheckBoxList *clbColumns;
    QProgressBar *pbImport;
    TKeltroButton *btnHelp;

    // Imports FileName with Separator; true when it ran to its end.
    bool ImportFile(const QString &FileName, QChar Separator);

private:
    void btnImportClick();

    QString m_tableName;
    bool m_stopRequested = false;
};

// The dialog as the workers' and the catalogue's "Import" commands reach it.
class TDataImportService : public TDataImportDialog
{
public:
    bool ShowDataImport(const QString &TableName, const TCheckBoxListItems &Columns) override;
};
