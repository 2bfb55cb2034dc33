#pragma once
#include <QStringList>
#include <QWidget>
#include <initializer_list>

class Dataset;
class QLineEdit;
class TKeltroButton;
class TKeltroDBGrid;

// What the editors of documents with item lines share (vendor documents, transfer slips): the document is
// loaded on show, a new one made when none is set; it is editable only while open; lines are added by the
// search box and the picker or by a scan when UseBarcodeReader is on; pending edits are posted on hide.
class TItemDocEditor : public QWidget
{
    Q_OBJECT
public:
    explicit TItemDocEditor(QWidget *parent = nullptr);

    // Loads the document set, making a new one when none is.
    virtual void LoadDocument() = 0;
    // Adds a line for the item.
    virtual void AddItem(int ItemId) = 0;

    QLineEdit *edtSearch;

protected:
    // The panel "Search and add an item:" with edtSearch; Enter in it and Add open the picker in ChooseMode.
    QWidget *NewItemSearch(TKeltroButton *Add, int ChooseMode);
    // The state of an open (or closed) document: Close shown only while open, Panels enabled and Columns of
    // Lines editable only while open, Status the word of the state.
    void ApplyOpenState(bool Open, TKeltroButton *Close, std::initializer_list<QWidget *> Panels,
                        Dataset *Lines, const QStringList &Columns, QLineEdit *Status);
    // The grid whose layout is kept under Section, and the datasets posted on hide (lines first).
    void KeepOnHide(TKeltroDBGrid *Grid, const QString &Section, std::initializer_list<Dataset *> Posted);

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

    QWidget *m_searchPanel = nullptr;

private:
    void ScanItem(const QString &Barcode);
    void ChooseAndAdd(int ChooseMode);

    TKeltroDBGrid *m_grid = nullptr;
    QString m_section;
    QList<Dataset *> m_posted;
    bool m_scannerPushed = false;
};
