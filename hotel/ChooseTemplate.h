#pragma once
#include "foundation/controls/POSDlg.h"
#include <memory>

class Dataset;
class DatasetModelAccess;
class TKeltroDBListView;

// The chooser of a document template: the templates of one type as tiles. "Choose", a double click on a tile
// or, with UseTouchScreen, a single click closes it with OK.
class TfrmChooseTemplate : public TfrmPOSDlg
{
    Q_OBJECT
public:
    TfrmChooseTemplate(const QString &Caption, Dataset &Templates, QWidget *parent = nullptr);
    ~TfrmChooseTemplate() override;

    TKeltroDBListView *lstTemplates;

private:
    void ChooseTile();

    std::unique_ptr<DatasetModelAccess> m_access;
};

// The one way a document picks its template. The templates of TemplateType: none gives false (with message 905
// when ShowMessageIfNone); exactly one is taken without a window; several are offered in the chooser with
// TemplateId preselected. True sets TemplateId and Body to the chosen row; false leaves both as they were.
bool ChooseTemplate(int TemplateType, const QString &Caption, int &TemplateId, bool ShowMessageIfNone,
                    QString &Body);
