#pragma once
#include <QImage>
#include <QList>
#include <QString>

// A designed report layout: a page and its bands in print order, each band with the objects it draws. Loaded
// from our layout files (resources/layouts, README.md there) and adjusted by the report helpers before it is
// rendered by TLayoutRenderer. Sizes and positions are in millimetres.

enum class TBandKind
{
    Title,        // once, at the top of the first page
    PageHeader,   // at the top of every page
    Master,       // once per row of its dataset
    Detail,       // once per row of its dataset, re-read for each master row
    SubDetail,    // once per row of its dataset, re-read for each detail row, under that row
    MasterFooter, // after each master row's details
    Summary,      // once, after the last master row
    PageFooter,   // at the bottom of every page
};

enum class TObjectType
{
    Text,
    Picture,
    Line,
    Chart,
};

struct TLayoutObject
{
    QString Name;
    TObjectType Type = TObjectType::Text;
    double X = 0, Y = 0, W = 0, H = 0;
    // Literal text with expressions between "[" and "]"; empty: the value of Field.
    QString Text;
    // The data field shown; the decimal helpers choose the objects they format by it.
    QString Field;
    // "%B.Af", "%g" or a date pattern; applies to every value of the text's expressions.
    QString Format;
    Qt::Alignment Align = Qt::AlignLeft | Qt::AlignVCenter;
    double FontSize = 9;
    bool Bold = false;
    bool Italic = false;
    // The sides that get a line: any of "l", "t", "r", "b"; "all" for all four.
    QString Frame;
    bool Visible = true;
    // A text wider than its box goes on at the next line, broken at blanks.
    bool WordWrap = false;
    // Objects sharing a stack name are rows that close up when some of them are hidden.
    QString Stack;
    // Charts: the master rows' field that gives each bar's height, and the one that labels it.
    QString Value;
    QString Category;
    // Set by the program, not by the file:
    bool Literal = false;          // the text is shown as it is, without expressions (texts taken from data)
    bool CurrencySign = false;     // values get the currency sign
    QChar DecimalSeparator = u'.'; // of formatted numbers
    bool WhiteBackground = false;
    bool FixedPitch = false; // texts laid out in characters (the bill's lines) keep their columns
    QImage Picture;
    QList<std::pair<QString, double>> Bars; // charts, as rendered: label and height of each bar
};

struct TLayoutBand
{
    QString Name;
    TBandKind Kind = TBandKind::Master;
    double Height = 0;
    QString DatasetName; // master, detail and sub-detail bands
    QList<TLayoutObject> Objects;
};

struct TLayout
{
    QString Name;
    QString PageSize = QStringLiteral("A4"); // "A4" or "Letter"
    bool Landscape = false;
    double MarginLeft = 10, MarginTop = 10, MarginRight = 10, MarginBottom = 10;
    QList<TLayoutBand> Bands;

    // The object of that name in any band, or null: helpers skip what a layout lacks.
    TLayoutObject *FindObject(const QString &ObjectName);
    const TLayoutBand *FindBand(TBandKind Kind) const;
    // The page in millimetres, turned for landscape.
    double PageWidth() const;
    double PageHeight() const;
};

// The layout in Json, read from File (named in errors). A malformed file raises EConvertError naming the file
// and, for a bad band or object, its name.
TLayout ParseLayout(const QByteArray &Json, const QString &File);
// The built-in layout of that component name ("frReport"); a missing one raises EFileError.
TLayout LoadLayout(const QString &Name);
// The component names of every built-in layout.
QStringList LayoutNames();
