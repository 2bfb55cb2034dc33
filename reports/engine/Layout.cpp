/*
 * Turns the JSON text of a report layout into a TLayout and answers simple questions about the
 * result. Parsing runs from the top down: LoadLayout fetches a built-in file, ParseLayout checks
 * the page and hands each band to ParseBand, which hands each of its objects to ParseObject. A
 * value the checks refuse ends in Malformed, which throws, so a caller gets a whole layout or
 * none. The file name and the current place travel down as arguments for the error text.
 */
#include "reports/engine/Layout.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace {

// With Where "page" the text reads "is malformed at page: ...", and an empty Where drops the " at"
// part. Because this never returns, callers can use it as their last statement without giving a
// value.
[[noreturn]] void Malformed(const QString &File, const QString &Where, const QString &What)
{
    throw EConvertError(
        TranslateText(13020, QStringLiteral("The layout file %1 is malformed%2: %3."))
            .arg(File,
                 Where.isEmpty() ? QString() : TranslateText(13021, QStringLiteral(" at %1")).arg(Where),
                 What),
        13020);
}

// Compares exactly, case included, so "Left" is refused where "left" is known. Key serves only the
// error text. A missing entry arrives as an empty Text and is refused too, unless the caller put
// in a default.
template <class T>
T FromName(const QString &Text, const std::initializer_list<std::pair<const char *, T>> &Names,
           const QString &File, const QString &Where, const char *Key)
{
    for (const auto &[name, value] : Names)
        if (Text == QLatin1String(name)) return value;
    Malformed(File, Where, QStringLiteral("unknown %1 \"%2\"").arg(QLatin1String(Key), Text));
}

double Number(const QJsonObject &Json, const char *Key, const QString &File, const QString &Where,
              bool Required)
{
    const QJsonValue v = Json.value(QLatin1String(Key));
    // Only a missing optional key counts as 0; a null, a string such as "12" or a negative number
    // is refused even then.
    if (v.isUndefined() && !Required) return 0;
    if (!v.isDouble() || v.toDouble() < 0)
        Malformed(File, Where,
                  QStringLiteral("\"%1\" must be a number of millimetres").arg(QLatin1String(Key)));
    return v.toDouble();
}

Qt::Alignment Alignment(const QString &Text, const QString &File, const QString &Where)
{
    if (Text.isEmpty()) return Qt::AlignLeft | Qt::AlignVCenter;
    return FromName<Qt::Alignment>(Text,
                                   {{"left", Qt::AlignLeft | Qt::AlignVCenter},
                                    {"right", Qt::AlignRight | Qt::AlignVCenter},
                                    {"center", Qt::AlignHCenter | Qt::AlignVCenter}},
                                   File, Where, "align");
}

TLayoutObject ParseObject(const QJsonObject &Json, const QString &File, const QString &BandName)
{
    TLayoutObject o;
    o.Name = Json.value(QLatin1String("name")).toString();
    // Made before the name is checked, so an object without one can still be found through its
    // band.
    const QString where = o.Name.isEmpty()
                              ? QStringLiteral("an object without a name in band %1").arg(BandName)
                              : QStringLiteral("object %1").arg(o.Name);
    if (o.Name.isEmpty()) Malformed(File, where, QStringLiteral("\"name\" is missing"));
    o.Type = FromName<TObjectType>(Json.value(QLatin1String("type")).toString(QStringLiteral("text")),
                                   {{"text", TObjectType::Text},
                                    {"picture", TObjectType::Picture},
                                    {"line", TObjectType::Line},
                                    {"chart", TObjectType::Chart}},
                                   File, where, "type");
    o.X = Number(Json, "x", File, where, true);
    o.Y = Number(Json, "y", File, where, true);
    o.W = Number(Json, "w", File, where, true);
    // A line may leave out its height: 0 makes it horizontal.
    o.H = Number(Json, "h", File, where, o.Type != TObjectType::Line);
    o.Text = Json.value(QLatin1String("text")).toString();
    o.Field = Json.value(QLatin1String("field")).toString();
    o.Format = Json.value(QLatin1String("format")).toString();
    o.Align = Alignment(Json.value(QLatin1String("align")).toString(), File, where);
    // "9", "12 bold", "8 italic"
    const QStringList font = Json.value(QLatin1String("font")).toString().split(u' ', Qt::SkipEmptyParts);
    // The parts may come in any order, and without a size the default of 9 stays. "12 bold" sets
    // 12 and bold; "0" is neither a valid size nor a known word, so it is refused.
    for (const QString &part : font) {
        bool ok = false;
        const double size = part.toDouble(&ok);
        if (ok && size > 0)
            o.FontSize = size;
        else if (part == QLatin1String("bold"))
            o.Bold = true;
        else if (part == QLatin1String("italic"))
            o.Italic = true;
        else
            Malformed(File, where, QStringLiteral("unknown font part \"%1\"").arg(part));
    }
    o.Frame = Json.value(QLatin1String("frame")).toString();
    // Expanded before the check below, which accepts the four side letters only, and because the
    // painting looks for single letters.
    if (o.Frame == QLatin1String("all")) o.Frame = QStringLiteral("ltrb");
    for (QChar side : std::as_const(o.Frame))
        if (!QStringLiteral("ltrb").contains(side))
            Malformed(File, where, QStringLiteral("unknown frame \"%1\"").arg(o.Frame));
    o.Visible = Json.value(QLatin1String("visible")).toBool(true);
    o.WordWrap = Json.value(QLatin1String("wrap")).toBool(false);
    o.Stack = Json.value(QLatin1String("stack")).toString();
    o.Value = Json.value(QLatin1String("value")).toString();
    o.Category = Json.value(QLatin1String("category")).toString();
    // Without both fields there would be no bar height or no label to read from the master rows.
    if (o.Type == TObjectType::Chart && (o.Value.isEmpty() || o.Category.isEmpty()))
        Malformed(File, where, QStringLiteral("a chart needs \"value\" and \"category\""));
    return o;
}

TLayoutBand ParseBand(const QJsonObject &Json, const QString &File, int Index)
{
    TLayoutBand band;
    band.Name = Json.value(QLatin1String("name")).toString(QStringLiteral("band %1").arg(Index + 1));
    const QString where = QStringLiteral("band %1").arg(band.Name);
    band.Kind = FromName<TBandKind>(Json.value(QLatin1String("kind")).toString(),
                                    {{"title", TBandKind::Title},
                                     {"pageHeader", TBandKind::PageHeader},
                                     {"master", TBandKind::Master},
                                     {"detail", TBandKind::Detail},
                                     {"subDetail", TBandKind::SubDetail},
                                     {"masterFooter", TBandKind::MasterFooter},
                                     {"summary", TBandKind::Summary},
                                     {"pageFooter", TBandKind::PageFooter}},
                                    File, where, "kind");
    band.Height = Number(Json, "height", File, where, true);
    band.DatasetName = Json.value(QLatin1String("dataset")).toString();
    // These bands are printed per row, so they have to say whose rows; the other kinds may leave
    // the dataset empty.
    if ((band.Kind == TBandKind::Master || band.Kind == TBandKind::Detail || band.Kind == TBandKind::SubDetail) &&
        band.DatasetName.isEmpty())
        Malformed(File, where, QStringLiteral("a master or detail band needs \"dataset\""));
    // A missing list reads as an empty one: a band may have a height and no objects.
    const QJsonArray objects = Json.value(QLatin1String("objects")).toArray();
    for (const QJsonValue &object : objects) {
        if (!object.isObject()) Malformed(File, where, QStringLiteral("an object must be a JSON object"));
        band.Objects.append(ParseObject(object.toObject(), File, band.Name));
    }
    return band;
}

} // namespace

// Ignores case, as the duplicate check in ParseLayout does, so a parsed layout has one match at
// most. The pointer leads into the band's own list, so the caller can change the object in place,
// but must not keep it once bands or objects are added or removed.
TLayoutObject *TLayout::FindObject(const QString &ObjectName)
{
    for (TLayoutBand &band : Bands)
        for (TLayoutObject &object : band.Objects)
            if (object.Name.compare(ObjectName, Qt::CaseInsensitive) == 0) return &object;
    return nullptr;
}

// With several bands of one kind the first in file order is returned.
const TLayoutBand *TLayout::FindBand(TBandKind Kind) const
{
    for (const TLayoutBand &band : Bands)
        if (band.Kind == Kind) return &band;
    return nullptr;
}

// Sizes are kept upright and swapped for landscape: A4 gives 210 upright and 297 turned, Letter
// 215.9 and 279.4. A size other than "Letter" counts as A4.
double TLayout::PageWidth() const
{
    const double w = PageSize == QLatin1String("Letter") ? 215.9 : 210;
    const double h = PageSize == QLatin1String("Letter") ? 279.4 : 297;
    return Landscape ? h : w;
}

// The counterpart of PageWidth; both must know the same sizes, or the page loses its shape.
double TLayout::PageHeight() const
{
    const double w = PageSize == QLatin1String("Letter") ? 215.9 : 210;
    const double h = PageSize == QLatin1String("Letter") ? 279.4 : 297;
    return Landscape ? w : h;
}

TLayout ParseLayout(const QByteArray &Json, const QString &File)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(Json, &error);
    if (error.error != QJsonParseError::NoError)
        Malformed(File, QStringLiteral("offset %1").arg(error.offset), error.errorString());
    if (!doc.isObject()) Malformed(File, QString(), QStringLiteral("the layout must be a JSON object"));
    const QJsonObject root = doc.object();
    TLayout layout;
    layout.Name = root.value(QLatin1String("name")).toString();
    if (layout.Name.isEmpty()) Malformed(File, QString(), QStringLiteral("\"name\" is missing"));
    const QJsonObject page = root.value(QLatin1String("page")).toObject();
    layout.PageSize = page.value(QLatin1String("size")).toString(QStringLiteral("A4"));
    // Refused here because PageWidth and PageHeight would silently take an unknown size as A4.
    if (layout.PageSize != QLatin1String("A4") && layout.PageSize != QLatin1String("Letter"))
        Malformed(File, QStringLiteral("page"), QStringLiteral("unknown size \"%1\"").arg(layout.PageSize));
    const QString orientation = page.value(QLatin1String("orientation")).toString(QStringLiteral("portrait"));
    layout.Landscape = FromName<bool>(orientation, {{"portrait", false}, {"landscape", true}}, File,
                                      QStringLiteral("page"), "orientation");
    const QJsonObject margins = page.value(QLatin1String("margins")).toObject();
    layout.MarginLeft = Number(margins, "left", File, QStringLiteral("page"), false);
    layout.MarginTop = Number(margins, "top", File, QStringLiteral("page"), false);
    layout.MarginRight = Number(margins, "right", File, QStringLiteral("page"), false);
    layout.MarginBottom = Number(margins, "bottom", File, QStringLiteral("page"), false);
    const QJsonArray bands = root.value(QLatin1String("bands")).toArray();
    QSet<QString> names; // the program finds objects by name
    for (int i = 0; i < bands.size(); ++i) {
        if (!bands[i].isObject()) Malformed(File, QString(), QStringLiteral("a band must be a JSON object"));
        layout.Bands.append(ParseBand(bands[i].toObject(), File, i));
        for (const TLayoutObject &object : std::as_const(layout.Bands.last().Objects)) {
            // Checked across the bands read so far, in lower case to agree with FindObject:
            // "Total" in one band and "total" in another clash.
            if (names.contains(object.Name.toLower()))
                Malformed(File, QStringLiteral("object %1").arg(object.Name),
                          QStringLiteral("the name is used twice"));
            names.insert(object.Name.toLower());
        }
    }
    return layout;
}

TLayout LoadLayout(const QString &Name)
{
    // Registers the compiled-in files; needed when they are linked from a static library, where
    // nothing else would pull them in.
    Q_INIT_RESOURCE(layouts);
    const QString path = QStringLiteral(":/layouts/%1.json").arg(Name);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(TranslateText(13022, QStringLiteral("There is no report layout %1.")).arg(Name),
                         13022);
    return ParseLayout(file.readAll(), path);
}

QStringList LayoutNames()
{
    Q_INIT_RESOURCE(layouts);
    QStringList names;
    // Cutting the five characters of ".json" gives the name LoadLayout takes: "frReport.json"
    // becomes "frReport". It is the file's name, not the "name" inside it.
    for (const QString &file : QDir(QStringLiteral(":/layouts")).entryList({QStringLiteral("*.json")}))
        names.append(file.chopped(5));
    return names;
}
