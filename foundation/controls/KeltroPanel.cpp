/*
 * Paints the panel's gradient or plain face and keeps its children packed in a row or column. The
 * panel filters the events of its child widgets, so a child added, removed, shown, hidden or
 * resized leads to ArrangeControls, as does a resize of the panel. ArrangeControls copies the
 * children into plain records, lets ArrangeSizedControls work out positions without touching
 * widgets, then moves the widgets. Painting takes its limits from SlopeParts, which works the same
 * way for both gradient directions.
 */
#include "foundation/controls/KeltroPanel.h"
#include "foundation/controls/KeltroButtonUtils.h"
#include <QApplication>
#include <QChildEvent>
#include <QPainter>
#include <cmath>

void ArrangeSizedControls(QList<TSizedControl> &Controls, const TControlsSizing &Sizing, int PanelWidth)
{
    const int H = Sizing.HorizontalSpacing, V = Sizing.VeriticalSpacing;
    switch (Sizing.Layout) {
    case cslLeftToRight: {
        int x = 0;
        for (TSizedControl &c : Controls)
            if (c.Visible) {
                // With spacing 5 and widths 50 and 30 the controls stand at x 5 and 60. A hidden
                // control takes neither width nor spacing.
                x += H;
                c.Pos = QPoint(x, V);
                x += c.Size.width();
            }
        break;
    }
    case cslRightToLeft: {
        // The rightmost control ends twice the spacing from the right edge.
        int x = PanelWidth - H;
        // Walking backwards puts the last control rightmost, so the list order still reads from
        // left to right. Panel width 200, spacing 5, widths 50 and 30: the last stands at 195 - 35
        // = 160, the first at 160 - 55 = 105.
        for (auto c = Controls.rbegin(); c != Controls.rend(); ++c)
            if (c->Visible) {
                x -= c->Size.width() + H;
                c->Pos = QPoint(x, V);
            }
        break;
    }
    case cslTopToBottom: {
        int y = V;
        for (TSizedControl &c : Controls)
            if (c.Visible) {
                c.Pos = QPoint(H, y);
                y += c.Size.height() + H;
            }
        break;
    }
    case cslNone:
    case cslBottomToTop:
        break;
    }
}

TSlopeParts SlopeParts(int Start, int End, int SlopePosition, int SlopeSize)
{
    // A case of its own, since the formulas below would put the first part's end at End + 1 - h
    // instead of End.
    if (SlopePosition == 100) return {Start, End, End, End, End, End};
    const int p = static_cast<int>(std::nearbyint((End - Start) * SlopePosition / 100.0)) + Start;
    const int h = SlopeSize / 2;
    const int bandTo = SlopeSize > 1 ? p + h + 1 : p - h + 1;
    // For 0..100, position 30 and size 10, p is 30 and h is 5: the first gradient is 0..26, the
    // band 26..36, the second 36..100. With size 0 or 1 the band is the empty 31..31.
    return {Start, p - h + 1, p - h + 1, bandTo, p + h + 1, End};
}

TKeltroPanel::TKeltroPanel(QWidget *parent)
    : QFrame(parent), m_color(QApplication::palette().color(QPalette::Window)),
      m_startColor(QApplication::palette().color(QPalette::Light)), m_endColor(m_startColor)
{
}

// An unchanged value returns early and causes no repaint.
#define KELTRO_SETTER(Name, Member, Type)                                                                    \
    void TKeltroPanel::Set##Name(Type Value)                                                                 \
    {                                                                                                        \
        if (Member == Value) return;                                                                         \
        Member = Value;                                                                                      \
        update();                                                                                            \
    }

KELTRO_SETTER(Color, m_color, const QColor &)
KELTRO_SETTER(GradientStyle, m_gradientStyle, TGradientStyle)
KELTRO_SETTER(StartColor, m_startColor, const QColor &)
KELTRO_SETTER(EndColor, m_endColor, const QColor &)
KELTRO_SETTER(Caption, m_caption, const QString &)
KELTRO_SETTER(Alignment, m_alignment, Qt::Alignment)
#undef KELTRO_SETTER

void TKeltroPanel::SetSlopePosition(int Value)
{
    if (Value >= 0 && Value <= 100) {
        m_slopePosition = Value;
        update();
    }
}

void TKeltroPanel::SetSlopeSize(int Value)
{
    // The initial 0 cannot be set again after a change, but 1 draws the same: no band.
    if (Value > 0) {
        m_slopeSize = Value;
        update();
    }
}

void TKeltroPanel::SetControlsSizing(const TControlsSizing &Value)
{
    m_controlsSizing = Value;
    ArrangeControls();
}

void TKeltroPanel::ArrangeControls()
{
    // Switching to a layout that places nothing leaves the children where they last stood.
    if (m_controlsSizing.Layout == cslNone || m_controlsSizing.Layout == cslBottomToTop) return;
    QList<QWidget *> widgets;
    QList<TSizedControl> controls;
    for (QObject *child : children())
        if (auto *w = qobject_cast<QWidget *>(child); w && !w->isWindow()) {
            widgets.append(w);
            // isHidden() rather than isVisible(): before the panel itself is shown no child is
            // visible, yet they must be placed. The order is that of children(), which raise() and
            // lower() change.
            controls.append({w->size(), !w->isHidden(), w->pos()});
        }
    ArrangeSizedControls(controls, m_controlsSizing, width());
    // While this is set, eventFilter does not start a nested arrangement from events the moves
    // cause.
    m_arranging = true;
    for (qsizetype i = 0; i < widgets.size(); ++i)
        widgets[i]->move(controls[i].Pos);
    m_arranging = false;
}

void TKeltroPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect r = rect();
    if (m_gradientStyle == gsTopBottom) {
        // The end is top plus height because SlopeParts takes an exclusive end; QRect::bottom()
        // would be one pixel short. At the default slope position of 100 the second part is empty
        // and the end colour does not show.
        const TSlopeParts p = SlopeParts(r.top(), r.top() + r.height(), m_slopePosition, m_slopeSize);
        const int right = r.left() + r.width();
        FillVerticalGradient(painter, m_startColor, m_color, r.left(), p.FirstFrom, right, p.FirstTo);
        painter.fillRect(QRect(r.left(), p.BandFrom, r.width(), p.BandTo - p.BandFrom), m_color);
        FillVerticalGradient(painter, m_color, m_endColor, r.left(), p.SecondFrom, right, p.SecondTo);
    } else if (m_gradientStyle == gsLeftRight) {
        const TSlopeParts p = SlopeParts(r.left(), r.left() + r.width(), m_slopePosition, m_slopeSize);
        const int bottom = r.top() + r.height();
        FillHorizontalGradient(painter, m_startColor, m_color, p.FirstFrom, r.top(), p.FirstTo, bottom);
        painter.fillRect(QRect(p.BandFrom, r.top(), p.BandTo - p.BandFrom, r.height()), m_color);
        FillHorizontalGradient(painter, m_color, m_endColor, p.SecondFrom, r.top(), p.SecondTo, bottom);
    } else {
        painter.fillRect(r, m_color);
        drawFrame(&painter);
    }
    if (!m_caption.isEmpty()) {
        painter.setPen(palette().color(QPalette::WindowText));
        // The frame is drawn only without a gradient, so only then does the caption keep inside
        // it.
        painter.drawText(m_gradientStyle == gsNone ? contentsRect() : r,
                         int(m_alignment) | Qt::TextSingleLine | Qt::TextExpandTabs, m_caption);
    }
}

void TKeltroPanel::resizeEvent(QResizeEvent *e)
{
    QFrame::resizeEvent(e);
    ArrangeControls();
}

bool TKeltroPanel::event(QEvent *e)
{
    if (e->type() == QEvent::ChildAdded || e->type() == QEvent::ChildRemoved) {
        auto *child = static_cast<QChildEvent *>(e)->child();
        if (child->isWidgetType()) {
            // The filter is not taken off a child that leaves; the parent test in eventFilter
            // ignores it from then on.
            if (e->type() == QEvent::ChildAdded) child->installEventFilter(this);
            ArrangeControls();
        }
    }
    return QFrame::event(e);
}

bool TKeltroPanel::eventFilter(QObject *watched, QEvent *e)
{
    const auto type = e->type();
    // ShowToParent and HideToParent tell that the child itself was shown or hidden, even while the
    // panel is not on screen.
    if (!m_arranging && watched->parent() == this &&
        (type == QEvent::ShowToParent || type == QEvent::HideToParent || type == QEvent::Resize))
        ArrangeControls();
    return QFrame::eventFilter(watched, e);
}
