/*
 * Turns mouse, keyboard, accelerator and window-level key events into one click sequence and
 * paints the button from its own state. The input handlers set m_pressed and end in Click, which
 * emits the signal, sets the dialog's result, opens the menu, closes the dialog and triggers the
 * action, in that order. For painting, Face copies the current properties and the pressed, hot and
 * fade state into a TButtonFace, which PaintButtonFace draws into an off-screen image. WatchWindow
 * keeps an event filter on the window while the button is Default or Cancel, and must run again
 * whenever either flag or the window changes.
 */
#include "foundation/controls/KeltroButton.h"
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QTimer>

namespace {

bool IsEnterKey(int Key)
{
    return Key == Qt::Key_Return || Key == Qt::Key_Enter;
}

bool IsPressKey(int Key)
{
    return IsEnterKey(Key) || Key == Qt::Key_Space;
}

} // namespace

TKeltroButton::TKeltroButton(QWidget *parent)
    : QAbstractButton(parent), m_color(QApplication::palette().color(QPalette::Button)),
      m_fontColor(QApplication::palette().color(QPalette::ButtonText)), m_hotTrackFont(font()),
      m_fadeTicker(new QTimer(this))
{
    setFocusPolicy(Qt::StrongFocus);
    resize(100, 23);
    // Entering sets the fade level to 8 and FadeTick lowers it by one, so a full fade takes eight
    // ticks of 30 ms, about a quarter of a second.
    m_fadeTicker->setInterval(30);
    connect(m_fadeTicker, &QTimer::timeout, this, &TKeltroButton::FadeTick);
}

TKeltroButton::~TKeltroButton()
{
    // The guarded pointer is null when the window went first, so the filter is removed just from a
    // window that still exists.
    if (m_watchedWindow) m_watchedWindow->removeEventFilter(this);
}

// Generates the setters that need no more than a repaint. Setting the value already held returns
// early, so applying the same look again does not cause one.
#define KELTRO_SETTER(Name, Member, Type)                                                                    \
    void TKeltroButton::Set##Name(Type Value)                                                                \
    {                                                                                                        \
        if (Member == Value) return;                                                                         \
        Member = Value;                                                                                      \
        update();                                                                                            \
    }

KELTRO_SETTER(Altitude, m_altitude, int)
KELTRO_SETTER(CornerRadious, m_cornerRadious, int)
KELTRO_SETTER(Alignment, m_alignment, TAlignment)
KELTRO_SETTER(Color, m_color, const QColor &)
KELTRO_SETTER(ColorWhenDown, m_colorWhenDown, const QColor &)
KELTRO_SETTER(Flat, m_flat, bool)
KELTRO_SETTER(FontColor, m_fontColor, const QColor &)
KELTRO_SETTER(HotTrackColor, m_hotTrackColor, const QColor &)
KELTRO_SETTER(HotTrackFont, m_hotTrackFont, const QFont &)
KELTRO_SETTER(Layout, m_layout, TKeltroButtonLayout)
KELTRO_SETTER(LightColor, m_lightColor, const QColor &)
KELTRO_SETTER(NumGlyphs, m_numGlyphs, int)
KELTRO_SETTER(ShadowColor, m_shadowColor, const QColor &)
KELTRO_SETTER(Style, m_style, TKeltroButtonStyle)
KELTRO_SETTER(UseHotTrackFont, m_useHotTrackFont, bool)
KELTRO_SETTER(WordWrap, m_wordWrap, bool)
#undef KELTRO_SETTER

void TKeltroButton::SetCancel(bool Value)
{
    m_cancel = Value;
    // Called for false as well: when neither Default nor Cancel is left, WatchWindow takes the
    // filter off the window.
    WatchWindow();
}

void TKeltroButton::SetDefault(bool Value)
{
    m_default = Value;
    WatchWindow();
}

void TKeltroButton::SetColorStyle(TKeltroColorStyle Value)
{
    m_colorStyle = Value;
    const TColorStylePreset preset = GetColorStylePreset(Value);
    // A style without a valid preset is still recorded in m_colorStyle, but the colours, flatness
    // and style set before stay as they are.
    if (!preset.Valid) return;
    m_color = preset.Color;
    m_fontColor = preset.FontColor;
    m_lightColor = preset.LightColor;
    m_shadowColor = preset.ShadowColor;
    m_colorWhenDown = preset.ColorWhenDown;
    m_hotTrackColor = preset.HotTrackColor;
    m_flat = preset.Flat;
    m_style = preset.Style;
    update();
}

void TKeltroButton::SetGlyph(const QImage &Value)
{
    m_glyph = Value;
    // Frames are taken to be square: a strip of 64 by 16 counts as 4 frames. An image without
    // height gives 0, which also avoids the division by zero.
    m_numGlyphs = Value.height() > 0 ? Value.width() / Value.height() : 0;
    m_kind = bkCustom;
    m_glyphFromAction = false;
    update();
}

void TKeltroButton::SetKind(TKeltroButtonKind Value)
{
    if (Value != bkCustom) {
        // The fields are written directly because SetModalResult and SetGlyph would each set the
        // kind back to bkCustom.
        m_modalResult = KindModalResult(Value);
        m_glyph = KindGlyph(Value);
        // Set outright, since width / height would be wrong for the 36 by 19 strip of bkAll: 36 /
        // 19 gives 1, yet it holds two frames.
        m_numGlyphs = 2;
        setText(KindCaption(Value));
        update();
    }
    m_kind = Value;
}

void TKeltroButton::SetModalResult(int Value)
{
    m_modalResult = Value;
    m_kind = bkCustom;
}

void TKeltroButton::SetSlowDecease(bool Value)
{
    m_slowDecease = Value;
    if (!Value) {
        // A fade under way is cut short here; otherwise the ticker would go on dimming the button
        // after the option was turned off.
        m_fadeTicker->stop();
        m_fadeLevel = 0;
        update();
    }
}

QMenu *TKeltroButton::PopupMenu() const
{
    return m_popupMenu;
}

QAction *TKeltroButton::Action() const
{
    return m_action;
}

void TKeltroButton::SetPopupMenu(QMenu *Value)
{
    m_popupMenu = Value;
    update();
}

void TKeltroButton::SetAction(QAction *Value)
{
    // Without this the former action's changed signal would still call UpdateFromAction, which
    // reads from the new action or, after SetAction(nullptr), from a null pointer.
    if (m_action) disconnect(m_action, nullptr, this, nullptr);
    m_action = Value;
    if (m_action) {
        connect(m_action, &QAction::changed, this, &TKeltroButton::UpdateFromAction);
        UpdateFromAction();
    }
}

void TKeltroButton::UpdateFromAction()
{
    setText(m_action->text());
    setToolTip(m_action->toolTip());
    setEnabled(m_action->isEnabled());
    setVisible(m_action->isVisible());
    // The action's icon stands in for an empty glyph, as one frame.
    if ((m_glyph.isNull() || m_glyphFromAction) && !m_action->icon().isNull()) {
        // Takes the first size the icon lists, or 16 by 16 when it lists none.
        const QSize size = m_action->icon().availableSizes().value(0, QSize(16, 16));
        m_glyph = QImage(size, QImage::Format_ARGB32_Premultiplied);
        m_glyph.fill(Qt::transparent);
        QPainter painter(&m_glyph);
        m_action->icon().paint(&painter, QRect(QPoint(0, 0), size));
        m_numGlyphs = 1;
        m_glyphFromAction = true;
    }
    update();
}

TButtonFace TKeltroButton::Face() const
{
    // Keyboard focus counts as highlight just as the mouse does, so a focused flat button shows
    // its edges and the hot-track font too.
    const bool highlighted = m_hot || hasFocus();
    TButtonFace face;
    face.Width = width();
    face.Height = height();
    face.FadeLevel = m_fadeLevel;
    face.NumGlyphs = m_numGlyphs;
    face.Glyph = m_glyph;
    face.Pressed = m_pressed;
    face.Highlighted = highlighted;
    face.Enabled = isEnabled();
    face.Flat = m_flat;
    face.WordWrap = m_wordWrap;
    face.HasDropDown = !m_popupMenu.isNull();
    face.Style = m_style;
    face.Color = m_color;
    face.ColorWhenDown = m_colorWhenDown;
    face.HotTrackColor = m_hotTrackColor;
    face.LightColor = m_lightColor;
    face.ShadowColor = m_shadowColor;
    face.Font = highlighted && m_useHotTrackFont ? m_hotTrackFont : font();
    face.FontColor = m_fontColor;
    face.Layout = m_layout;
    face.Caption = text();
    face.Alignment = m_alignment;
    face.CornerRadius = m_cornerRadious;
    face.Altitude = m_altitude;
    return face;
}

QSize TKeltroButton::sizeHint() const
{
    // A layout gives the caption on one line, beside a glyph on its left or right, its whole width.
    int width = 0;
    if (!m_wordWrap && !text().isEmpty()) {
        // The 24 pixels are room around the text. A caption of 90 pixels beside a 36-pixel strip
        // of two frames gives 90 + 24 + 18 + 4 = 136; results below 100 are raised to 100.
        width = fontMetrics().horizontalAdvance(text()) + 24;
        if (!m_glyph.isNull() && (m_layout == blGlyphLeft || m_layout == blGlyphRight))
            width += m_glyph.width() / qMax(1, m_numGlyphs) + 4;
    }
    return QSize(qMax(100, width), 23);
}

void TKeltroButton::paintEvent(QPaintEvent *)
{
    const int W = width(), H = height();
    // The face is composed off screen because bsShape clears its area to transparent, which done
    // directly on the widget would wipe out the background behind the button.
    QImage buffer(W, H, QImage::Format_ARGB32_Premultiplied);
    buffer.fill(Qt::transparent);
    {
        // The inner block ends this painter before the buffer is drawn onto the widget.
        QPainter canvas(&buffer);
        TButtonFace face = Face();
        if (m_style == bsOld && hasFocus()) {
            // The focused old style: the face one pixel smaller, moved in by one, inside a black outline.
            face.Width = W - 2;
            face.Height = H - 2;
            // With the light colour replaced by the shadow colour, the edges that a press would
            // draw light come out dark inside the black outline.
            if (m_pressed) face.LightColor = m_shadowColor;
            QImage inner(W - 2, H - 2, QImage::Format_ARGB32_Premultiplied);
            inner.fill(Qt::transparent);
            QPainter innerCanvas(&inner);
            PaintButtonFace(innerCanvas, face);
            innerCanvas.end();
            canvas.drawImage(0, 0, inner);
            canvas.drawImage(1, 1, inner);
            canvas.setPen(Qt::black);
            canvas.drawRect(0, 0, W - 1, H - 1);
        } else {
            PaintButtonFace(canvas, face);
        }
    }
    QPainter painter(this);
    painter.drawImage(0, 0, buffer);
    // The dotted focus frame runs four pixels inside the edges: on a button of 100 by 23 it covers
    // x from 4 to 95 and y from 4 to 18.
    if (hasFocus() && isEnabled() && m_style != bsShape) {
        painter.setPen(QPen(m_fontColor, 1, Qt::DotLine));
        painter.drawRect(4, 4, W - 9, H - 9);
    }
}

bool TKeltroButton::ParentShowing() const
{
    return parentWidget() && parentWidget()->isVisible();
}

void TKeltroButton::Click()
{
    // A slot, the menu or the action may delete the button. The guarded pointer turns null then,
    // and it is tested before members are used again.
    QPointer<TKeltroButton> self(this);
    if (!isHidden() && isEnabled()) {
        m_pressed = false;
        Q_EMIT clicked(false);
        if (!self) return;
        // Read after the signal, so a modal result that a slot has just set or cleared decides
        // whether the dialog closes. Zero leaves it open.
        auto *dialog = m_modalResult != 0 ? qobject_cast<QDialog *>(window()) : nullptr;
        // The result is set before the menu opens; the dialog closes only when the menu has returned.
        if (dialog) dialog->setResult(m_modalResult);
        if (m_popupMenu) m_popupMenu->exec(mapToGlobal(QPoint(0, height())));
        if (!self) return;
        if (dialog) dialog->done(m_modalResult);
    }
    m_pressed = false;
    // This stands outside the test above: the action depends on its own enabled state, and it runs
    // after the dialog has been told to close.
    if (m_action && m_action->isEnabled()) m_action->trigger();
    if (self) update();
}

void TKeltroButton::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton && isEnabled()) {
        m_pressed = true;
        setFocus(Qt::MouseFocusReason);
        update();
    }
    // Accepted for the other mouse buttons as well, so a press on the button does not travel on to
    // the parent.
    e->accept();
}

void TKeltroButton::mouseReleaseEvent(QMouseEvent *e)
{
    e->accept();
    if (m_pressed) Click();
}

void TKeltroButton::mouseMoveEvent(QMouseEvent *e)
{
    e->accept();
}

void TKeltroButton::keyPressEvent(QKeyEvent *e)
{
    if (IsPressKey(e->key()) && isEnabled()) {
        // Repeats from a held key are swallowed without effect, so holding Enter or Space leads to
        // one click, on release.
        if (!e->isAutoRepeat()) {
            m_pressed = true;
            update();
        }
        e->accept();
        return;
    }
    // Goes past QAbstractButton, which has its own handling of Space and the arrow keys. QWidget
    // ignores the key, so it climbs to the window, where a watching button's filter can see it.
    QWidget::keyPressEvent(e);
}

void TKeltroButton::keyReleaseEvent(QKeyEvent *e)
{
    if (IsPressKey(e->key())) {
        e->accept();
        // Only a key pressed on this button clicks it: the release of the key that opened its window does
        // not.
        if (m_pressed && !e->isAutoRepeat()) Click();
        return;
    }
    QWidget::keyReleaseEvent(e);
}

void TKeltroButton::enterEvent(QEnterEvent *)
{
    if (!isEnabled() || !isVisible() || !ParentShowing()) return;
    m_hot = true;
    m_fadeLevel = 8;
    update();
    Q_EMIT MouseEnter();
}

void TKeltroButton::leaveEvent(QEvent *)
{
    m_hot = false;
    if (m_slowDecease) {
        if (!m_fadeTicker->isActive()) m_fadeTicker->start();
    } else {
        m_fadeLevel = 0;
        update();
    }
    if (isEnabled() && isVisible() && ParentShowing()) Q_EMIT MouseExit();
}

void TKeltroButton::FadeTick()
{
    // Leaving a button that was never lit starts the ticker at level 0; the first tick makes it -1
    // and it is put back to 0, so the colour mix gets no negative share.
    if (--m_fadeLevel <= 0) {
        m_fadeTicker->stop();
        m_fadeLevel = 0;
    }
    update();
}

void TKeltroButton::focusInEvent(QFocusEvent *e)
{
    QWidget::focusInEvent(e);
    update();
}

void TKeltroButton::focusOutEvent(QFocusEvent *e)
{
    QWidget::focusOutEvent(e);
    update();
}

void TKeltroButton::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::EnabledChange) update();
    QAbstractButton::changeEvent(e);
}

bool TKeltroButton::event(QEvent *e)
{
    switch (e->type()) {
    case QEvent::Shortcut:
        // The accelerator letter of the caption.
        if (!static_cast<QShortcutEvent *>(e)->isAmbiguous() && !isHidden() && isEnabled() &&
            ParentShowing()) {
            m_pressed = true;
            Click();
        }
        // Returned even when nothing was clicked: passing the event on would let QAbstractButton
        // answer the same accelerator with a click of its own.
        return true;
    // A new parent can mean a new window, and a button configured before it was placed finds its
    // final window by the time it is shown.
    case QEvent::ParentChange:
    case QEvent::Show:
        WatchWindow();
        break;
    default:
        break;
    }
    return QAbstractButton::event(e);
}

// Enter and Esc reach the window only when the focused control did not take them; a Default or Cancel button
// watches its window for them.
void TKeltroButton::WatchWindow()
{
    // A button without a parent is its own window and must not filter itself. Without a target,
    // the filter on the former window is removed.
    QWidget *target = (m_default || m_cancel) && window() != this ? window() : nullptr;
    if (m_watchedWindow == target) return;
    if (m_watchedWindow) m_watchedWindow->removeEventFilter(this);
    m_watchedWindow = target;
    if (target) target->installEventFilter(this);
}

bool TKeltroButton::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_watchedWindow && e->type() == QEvent::KeyPress &&
        HandleDialogKey(static_cast<QKeyEvent *>(e)))
        return true;
    return QAbstractButton::eventFilter(watched, e);
}

bool TKeltroButton::HandleDialogKey(QKeyEvent *Key)
{
    const bool enter = IsEnterKey(Key->key()) && m_default;
    // Esc with Shift, Ctrl or Alt held is left to other handlers.
    const bool esc = Key->key() == Qt::Key_Escape && m_cancel &&
                     !(Key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) &&
                     !isHidden() && isEnabled();
    if (!enter && !esc) return false;
    QWidget *focused = m_watchedWindow->focusWidget();
    if (!focused) return false;
    // A focused push button answers the key itself; radio buttons, check boxes and edits leave it to us.
    const QString kind = QString::fromLatin1(focused->metaObject()->className()).toUpper();
    // Compared in upper case: TKELTROBUTTON contains BUTTON and keeps its key, QRADIOBUTTON is let
    // through by the second test, and QCHECKBOX does not contain the word at all.
    if (kind.contains(QLatin1String("BUTTON")) && !kind.contains(QLatin1String("RADIOBUTTON"))) return false;
    m_pressed = true;
    Click();
    // Stops the event here, so QDialog does not also act on the same Enter or Esc.
    return true;
}
