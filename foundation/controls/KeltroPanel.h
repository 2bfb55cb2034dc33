#pragma once
#include <QColor>
#include <QFrame>
#include <QList>
#include <QPoint>
#include <QSize>

enum TGradientStyle
{
    gsNone,
    gsTopBottom,
    gsLeftRight
};
enum TControlsSizingLayout
{
    cslNone,
    cslLeftToRight,
    cslRightToLeft,
    cslTopToBottom,
    cslBottomToTop
};

// How a panel places its visible children in a row or a column.
struct TControlsSizing
{
    TControlsSizingLayout Layout = cslNone;
    int HorizontalSpacing = 5;
    int VeriticalSpacing = 5;
    bool operator==(const TControlsSizing &) const = default;
};

// One child as the placing sees it: its size, whether it is shown, and where it stands.
struct TSizedControl
{
    QSize Size;
    bool Visible = true;
    QPoint Pos;
};

// Places the visible controls, in order, by the sizing: hidden ones and the layouts that place nothing keep
// their positions; sizes never change.
void ArrangeSizedControls(QList<TSizedControl> &Controls, const TControlsSizing &Sizing, int PanelWidth);

// The parts of a gradient with a slope across Start..End (each from, to with "to" outside): the gradient from
// the start colour to the middle one, the solid band (empty unless SlopeSize > 1), the gradient on to the end
// colour. SlopePosition 100 gives one gradient over the whole span and two empty parts.
struct TSlopeParts
{
    int FirstFrom, FirstTo, BandFrom, BandTo, SecondFrom, SecondTo;
    bool operator==(const TSlopeParts &) const = default;
};
TSlopeParts SlopeParts(int Start, int End, int SlopePosition, int SlopeSize);

// The panel of the windows: a two-part colour gradient with an optional solid band at the slope, a caption, a
// Role for the themes manager, and a row or column layout of its children that keeps a bar of buttons packed
// to one side whatever buttons are hidden.
class TKeltroPanel : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QString Role READ Role WRITE SetRole)

public:
    explicit TKeltroPanel(QWidget *parent = nullptr);

    const QString &Role() const { return m_role; }
    void SetRole(const QString &Value) { m_role = Value; }
    // The middle colour of the gradient, and the panel's colour without one.
    const QColor &Color() const { return m_color; }
    void SetColor(const QColor &Value);
    TGradientStyle GradientStyle() const { return m_gradientStyle; }
    void SetGradientStyle(TGradientStyle Value);
    const QColor &StartColor() const { return m_startColor; }
    void SetStartColor(const QColor &Value);
    const QColor &EndColor() const { return m_endColor; }
    void SetEndColor(const QColor &Value);
    int SlopePosition() const { return m_slopePosition; }
    void SetSlopePosition(int Value); // 0..100, other values are ignored
    int SlopeSize() const { return m_slopeSize; }
    void SetSlopeSize(int Value); // above 0, other values are ignored
    const TControlsSizing &ControlsSizing() const { return m_controlsSizing; }
    void SetControlsSizing(const TControlsSizing &Value);
    const QString &Caption() const { return m_caption; }
    void SetCaption(const QString &Value);
    Qt::Alignment Alignment() const { return m_alignment; }
    void SetAlignment(Qt::Alignment Value);

    // Places the children by ControlsSizing; runs whenever the panel or a child changes size or visibility.
    void ArrangeControls();

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    QString m_role;
    QColor m_color;
    TGradientStyle m_gradientStyle = gsNone;
    QColor m_startColor;
    QColor m_endColor;
    int m_slopePosition = 100;
    int m_slopeSize = 0;
    TControlsSizing m_controlsSizing;
    QString m_caption;
    Qt::Alignment m_alignment = Qt::AlignCenter;
    bool m_arranging = false;
};
