#pragma once
#include "foundation/controls/KeltroButtonFace.h"
#include "foundation/controls/KeltroPanel.h"
#include <QColor>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

class TKeltroButton;

// The blocks of a theme file, one per "class=" line, each aimed at the controls of one role. A value is set
// only when the file gave it.
class TCustomThemeClass
{
public:
    virtual ~TCustomThemeClass() = default;
    QString Role;

    // Takes one name=value pair of the block (name in lower case); unknown names are ignored.
    // A value that does not convert throws EConvertError.
    virtual void ReadValue(const QString &Name, const QString &Value);
};

class TColoredThemeClass : public TCustomThemeClass
{
public:
    std::optional<QColor> Color;
    std::optional<int> FontSize;
    void ReadValue(const QString &Name, const QString &Value) override;
};

class TButtonClass : public TColoredThemeClass
{
public:
    std::optional<int> CornerRadius, Altitude;
    std::optional<TAlignment> Alignment;
    std::optional<QColor> ShadowColor, ColorWhenDown, HotTrackColor, LightColor;
    std::optional<bool> Flat, UseHotTrackFont;
    std::optional<TKeltroButtonStyle> Style;
    void ReadValue(const QString &Name, const QString &Value) override;
    void ApplyTo(TKeltroButton &Button) const;
};

class TPanelClass : public TColoredThemeClass
{
public:
    std::optional<QColor> StartColor, EndColor;
    std::optional<TGradientStyle> GradientStyle;
    std::optional<int> SlopePosition, SlopeSize;
    void ReadValue(const QString &Name, const QString &Value) override;
    void ApplyTo(TKeltroPanel &Panel) const;
};

// Read and kept, applied to nothing.
class TLabelClass : public TColoredThemeClass
{
};

using TThemeBlocks = QList<std::shared_ptr<TCustomThemeClass>>;

// The blocks of a theme's plain text in file order. A class other than "button", "panel" and "label" gives no
// block; a malformed value throws EConvertError.
TThemeBlocks ParseThemeBlocks(const QString &Text);
