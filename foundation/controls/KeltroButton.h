#pragma once
#include "foundation/controls/KeltroButtonFace.h"
#include <QAbstractButton>
#include <QPointer>

class QAction;
class QMenu;
class QTimer;

// The push button of every window: paints itself in one of seven styles, offers colour presets and kinds with
// their own glyphs, fades its highlight after the mouse leaves, answers Enter and Esc as the window's Default
// and Cancel button, and carries a Role through which the themes manager gives groups of buttons their look.
class TKeltroButton : public QAbstractButton
{
    Q_OBJECT
    Q_PROPERTY(QString Role READ Role WRITE SetRole)

public:
    explicit TKeltroButton(QWidget *parent = nullptr);
    ~TKeltroButton() override;

    const QString &Role() const { return m_role; }
    void SetRole(const QString &Value) { m_role = Value; }
    int Altitude() const { return m_altitude; }
    void SetAltitude(int Value);
    int CornerRadious() const { return m_cornerRadious; }
    void SetCornerRadious(int Value);
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment Value);
    bool Cancel() const { return m_cancel; }
    void SetCancel(bool Value);
    bool Default() const { return m_default; }
    void SetDefault(bool Value);
    QString Caption() const { return text(); }
    void SetCaption(const QString &Value) { setText(Value); }
    const QColor &Color() const { return m_color; }
    void SetColor(const QColor &Value);
    TKeltroColorStyle ColorStyle() const { return m_colorStyle; }
    void SetColorStyle(TKeltroColorStyle Value);
    const QColor &ColorWhenDown() const { return m_colorWhenDown; }
    void SetColorWhenDown(const QColor &Value);
    bool Flat() const { return m_flat; }
    void SetFlat(bool Value);
    const QColor &FontColor() const { return m_fontColor; }
    void SetFontColor(const QColor &Value);
    const QImage &Glyph() const { return m_glyph; }
    void SetGlyph(const QImage &Value); // NumGlyphs becomes width / height
    const QColor &HotTrackColor() const { return m_hotTrackColor; }
    void SetHotTrackColor(const QColor &Value);
    const QFont &HotTrackFont() const { return m_hotTrackFont; }
    void SetHotTrackFont(const QFont &Value);
    TKeltroButtonKind Kind() const { return m_kind; }
    void SetKind(TKeltroButtonKind Value);
    TKeltroButtonLayout Layout() const { return m_layout; }
    void SetLayout(TKeltroButtonLayout Value);
    const QColor &LightColor() const { return m_lightColor; }
    void SetLightColor(const QColor &Value);
    int ModalResult() const { return m_modalResult; }
    void SetModalResult(int Value);
    int NumGlyphs() const { return m_numGlyphs; }
    void SetNumGlyphs(int Value);
    const QColor &ShadowColor() const { return m_shadowColor; }
    void SetShadowColor(const QColor &Value);
    bool SlowDecease() const { return m_slowDecease; }
    void SetSlowDecease(bool Value);
    TKeltroButtonStyle Style() const { return m_style; }
    void SetStyle(TKeltroButtonStyle Value);
    bool UseHotTrackFont() const { return m_useHotTrackFont; }
    void SetUseHotTrackFont(bool Value);
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool Value);
    // The drop-down menu, opened below the button on a click; the button does not own it.
    QMenu *PopupMenu() const;
    void SetPopupMenu(QMenu *Value);
    // The command the button runs on a click; its text, state and icon follow the action.
    QAction *Action() const;
    void SetAction(QAction *Value);

    bool Pressed() const { return m_pressed; }
    bool Hot() const { return m_hot; }
    int FadeLevel() const { return m_fadeLevel; }

    // Clicks the button as the user would: OnClick, the modal result, the drop-down menu, then the action.
    void Click();
    // The face as it would be painted now.
    TButtonFace Face() const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void MouseEnter();
    void MouseExit();

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void FadeTick();
    bool ParentShowing() const;
    bool HandleDialogKey(QKeyEvent *Key);
    void WatchWindow();
    void UpdateFromAction();

    QString m_role;
    int m_altitude = 10;
    int m_cornerRadious = 7;
    TAlignment m_alignment = taCenter;
    bool m_cancel = false;
    bool m_default = false;
    QColor m_color;
    TKeltroColorStyle m_colorStyle = lcsCustom;
    QColor m_colorWhenDown;
    bool m_flat = false;
    QColor m_fontColor;
    QImage m_glyph;
    QColor m_hotTrackColor;
    QFont m_hotTrackFont;
    TKeltroButtonKind m_kind = bkCustom;
    TKeltroButtonLayout m_layout = blGlyphLeft;
    QColor m_lightColor{Qt::white};
    int m_modalResult = 0;
    int m_numGlyphs = 0;
    QColor m_shadowColor{0x80, 0x80, 0x80};
    bool m_slowDecease = false;
    TKeltroButtonStyle m_style = bsNormal;
    bool m_useHotTrackFont = false;
    bool m_wordWrap = false;
    QPointer<QMenu> m_popupMenu;
    QPointer<QAction> m_action;
    bool m_glyphFromAction = false;

    bool m_pressed = false;
    bool m_hot = false;
    int m_fadeLevel = 0;
    QTimer *m_fadeTicker;
    QPointer<QWidget> m_watchedWindow;
};
