#pragma once
#include <QDialog>
#include <QList>
#include <QPointer>

class QStackedWidget;
class TKeltroButton;

// The on-screen keyboard of touch-screen workstations: a numeric pad and a typewriter page whose keys write
// into the control that was tapped (the Target). It opens only when both switches are on; start-up and the
// login set them from the settings.
extern bool UseTouchScreen;
extern bool UseTouchPanel;

enum TTouchPage
{
    tpDigits,
    tpChars
};

class TfrmTouchPanel : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmTouchPanel(QWidget *parent = nullptr);

    // A line edit, an editable combo box or a plain or rich text memo; other controls are left unchanged.
    QWidget *Target() const { return m_target; }
    void SetTarget(QWidget *Value) { m_target = Value; }
    bool Shift() const { return m_shift; }
    TTouchPage Page() const { return m_page; }
    // Switches the page, then sizes and places the window beside the Target.
    void SetPage(TTouchPage Value);

    QStackedWidget *pgcKeys;
    QWidget *shtDigits;
    QWidget *shtChars;
    TKeltroButton *btnClear;
    TKeltroButton *btnEnter;
    TKeltroButton *btnBackspace;
    TKeltroButton *btnEnter2;
    TKeltroButton *btnShift;
    TKeltroButton *btnSpace;

private:
    TKeltroButton *AddKey(QWidget *Page, const QString &Caption, const QRect &Geometry, const char *Name = "",
                          int TextNo = 0);
    TKeltroButton *AddCharKey(QWidget *Page, const QString &Caption, const QRect &Geometry,
                              const char *Name = "");
    void BuildDigits();
    void BuildChars();
    void TypeKey(const QString &Caption);
    void ClearTarget();
    void EnterKey();
    void SetShift(bool Value);
    void PlaceWindow();

    QPointer<QWidget> m_target;
    bool m_shift = false;
    TTouchPage m_page = tpDigits;
    QList<TKeltroButton *> m_letterKeys;
};

// The one keyboard window, made on first use and kept for the run; the main window deletes it at the end.
extern TfrmTouchPanel *frmTouchPanel;

// With both switches on: shows the keyboard for Control on its numeric page and returns when it closes.
void ShowTouchPanel(QWidget *Control);
// The screen position of the control's top-left corner.
QPoint GetControlScreenPos(const QWidget *Control);
// Where the keyboard window goes: the numeric pad beside the control (right of it, or left when it does not
// fit; moved up when it would pass the bottom), the typewriter page centred at the top of the screen for a
// control in the lower half, else at the bottom. Pos is the control's screen position, WorkArea the screen's
// work area in screen coordinates (it need not start at 0, 0: a panel at the top or left, a second screen).
QPoint TouchPanelPos(TTouchPage Page, const QPoint &Pos, int ControlWidth, const QSize &Keyboard,
                     const QRect &WorkArea);
