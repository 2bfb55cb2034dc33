#include "shell/Application.h"
#include "data/services/Prompt.h"
#include "foundation/system/Errors.h"
#include <QIconEngine>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <cstdio>

namespace {

// A standard icon read from its image only when it is first drawn or measured. Reading one makes Qt load every
// image-format plugin to ask which reads it, and the main window's menu bar asks for its extension arrow (shown
// only when the menu overflows) while the window is built, before the login.
class TDeferredIconEngine : public QIconEngine
{
public:
    TDeferredIconEngine(QProxyStyle *Style, QStyle::StandardPixmap Which, const QWidget *Widget)
        : m_style(Style), m_which(Which), m_widget(Widget)
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    bool isNull() override { return icon().isNull(); }
    QString key() const override { return QStringLiteral("TDeferredIconEngine"); }
    QIconEngine *clone() const override { return new TDeferredIconEngine(*this); }

private:
    const QIcon &icon()
    {
        if (!m_read) {
            m_read = true;
            if (m_style) m_icon = m_style->QProxyStyle::standardIcon(m_which, nullptr, m_widget);
        }
        return m_icon;
    }

    QPointer<QProxyStyle> m_style;
    QStyle::StandardPixmap m_which;
    QPointer<const QWidget> m_widget;
    bool m_read = false;
    QIcon m_icon;
};

// The platform's style, with its standard icons read when first needed.
class TDeferredIconStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap Which, const QStyleOption *Option, const QWidget *Widget) const override
    {
        // An option is the caller's for this call only, so its icon is read at once.
        if (Option) return QProxyStyle::standardIcon(Which, Option, Widget);
        return QIcon(new TDeferredIconEngine(const_cast<TDeferredIconStyle *>(this), Which, Widget));
    }
};

} // namespace

QStyle *NewDeferredIconStyle(QStyle *Base)
{
    return new TDeferredIconStyle(Base);
}

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    setStyle(NewDeferredIconStyle(style()));
}

bool TApplication::notify(QObject *receiver, QEvent *e)
{
    try {
        return QApplication::notify(receiver, e);
    } catch (const AppError &error) {
        ShowError(error);
    } catch (const std::exception &error) {
        ShowError(AppError(QString::fromLocal8Bit(error.what())));
    }
    return false;
}

void ShowFatalError(const QString &Text)
{
    std::fprintf(stderr, "%s\n", qUtf8Printable(Text));
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), Text, QMessageBox::Ok);
    box.setObjectName(QStringLiteral("msgFatalError"));
    box.exec();
}
