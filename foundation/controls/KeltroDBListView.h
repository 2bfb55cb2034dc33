#pragma once
#include <QColor>
#include <QImage>
#include <QWidget>

class QListView;
class QStandardItemModel;
class QTreeView;
class TDataSetAccess;
class TKeltroMemIniFile;

enum TViewStyle
{
    vsIcon,
    vsSmallIcon,
    vsList,
    vsReport
};

// What an item remembers of its row.
struct TButtonIcon
{
    int Value = 0; // the row's key
    QString Caption;
};

// Shows the rows of a dataset as large coloured tiles for touch screens, or as report rows with extra
// columns. Each item keeps its row's key and caption, so a window asks for SelectedValue rather than reading
// the dataset. The list is filled on demand (LoadFromDataSet); it does not follow the dataset by itself.
class TKeltroDBListView : public QWidget
{
    Q_OBJECT

public:
    explicit TKeltroDBListView(QWidget *parent = nullptr);

    int IconHeight() const { return m_iconHeight; }
    void SetIconHeight(int Value);
    int IconWidth() const { return m_iconWidth; }
    void SetIconWidth(int Value);
    TDataSetAccess *DataSet() const { return m_dataSet; }
    void SetDataSet(TDataSetAccess *Value) { m_dataSet = Value; }
    QString IconCaptionField;
    QString ValueField;
    QString ReportFields; // comma-separated fields shown as further columns in report view
    QString ColorField;   // integer field with each tile's colour ($00BBGGRR)
    const QColor &IconFaceColor() const { return m_iconFaceColor; }
    void SetIconFaceColor(const QColor &Value) { m_iconFaceColor = Value; }
    TViewStyle ViewStyle() const { return m_viewStyle; }
    void SetViewStyle(TViewStyle Value);
    // The titles of the report view's columns.
    void SetColumns(const QStringList &Captions);

    // 0 when nothing is selected. Setting a value above 0 selects the first item of that value (none: the
    // selection stays); 0 clears the selection; a negative value does nothing.
    int SelectedValue() const;
    void SetSelectedValue(int Value);
    QString SelectedCaption() const;

    // Rebuilds every item from the dataset's rows and selects the first. A missing field throws AppError and
    // leaves the items read so far.
    void LoadFromDataSet();
    void Clear();
    int Count() const;
    TButtonIcon Item(int Index) const;

    // Column widths and view style under the list's name (".ColumnWidth." + column, ".ViewStyle").
    void LoadLayout(const TKeltroMemIniFile &Ini, const QString &Section);
    void SaveLayout(TKeltroMemIniFile &Ini, const QString &Section) const;

    QListView *IconView() const { return m_iconView; }
    QTreeView *ReportView() const { return m_reportView; }

private:
    int SelectedRow() const;
    void SelectRow(int Row);
    void UpdateIconView();

    int m_iconHeight = 65;
    int m_iconWidth = 65;
    TDataSetAccess *m_dataSet = nullptr;
    QColor m_iconFaceColor{0x80, 0x80, 0x80};
    TViewStyle m_viewStyle = vsIcon;
    QStandardItemModel *m_items;
    QListView *m_iconView;
    QTreeView *m_reportView;
};

// A tile: the kit's rounded shape in Color (lightened and darkened by 25 per cent at its edges) with the
// caption in bold, wrapped and centred.
QImage TileImage(int Width, int Height, const QColor &Color, const QString &Caption, QFont Font);
// The top of a tile caption of TextHeight: round((Height - TextHeight) / 2), halves to even.
int TileCaptionTop(int Height, int TextHeight);
