#include "shell/Application.h"
#include <QApplication>
#include <QFile>
#include <QMenuBar>
#include <QStyle>
#include <QStyleFactory>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Whether an image-format plugin is mapped into this process (each test runs in a process of its own).
bool ImagePluginLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return false;
    return maps.readAll().contains("/imageformats/");
}

QImage Pixels(const QIcon &Icon)
{
    return Icon.pixmap(QSize(16, 16)).toImage();
}

} // namespace

// Building a menu bar reads no image; its extension arrow is read when drawn, and looks as the base style's.
TEST(DeferredIconStyle, MenuBarReadsItsArrowWhenDrawn)
{
    ASSERT_FALSE(ImagePluginLoaded());
    const QString before = QApplication::style()->name();
    QApplication::setStyle(NewDeferredIconStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    {
        QMenuBar bar;
        EXPECT_FALSE(ImagePluginLoaded());
        auto *extension = bar.findChild<QToolButton *>(QStringLiteral("qt_menubar_ext_button"));
        ASSERT_NE(extension, nullptr);
        const std::unique_ptr<QStyle> base(QStyleFactory::create(QStringLiteral("Fusion")));
        EXPECT_EQ(Pixels(extension->icon()),
                  Pixels(base->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, nullptr, &bar)));
        EXPECT_TRUE(ImagePluginLoaded());
    }
    QApplication::setStyle(before);
}

// Every kind of standard icon is the base style's, drawn or measured, also from a copy of the icon.
TEST(DeferredIconStyle, IconsAreTheBaseStyles)
{
    const std::unique_ptr<QStyle> style(NewDeferredIconStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    const std::unique_ptr<QStyle> base(QStyleFactory::create(QStringLiteral("Fusion")));
    for (const QStyle::StandardPixmap which :
         {QStyle::SP_ToolBarVerticalExtensionButton, QStyle::SP_MessageBoxWarning, QStyle::SP_DialogOkButton,
          QStyle::SP_DirIcon, QStyle::SP_ArrowBack, QStyle::SP_CustomBase}) {
        SCOPED_TRACE(int(which));
        const QIcon expected = base->standardIcon(which);
        const QIcon deferred = style->standardIcon(which);
        EXPECT_EQ(deferred.isNull(), expected.isNull());
        const QIcon copy = deferred;
        EXPECT_EQ(Pixels(copy), Pixels(expected));
        EXPECT_EQ(deferred.availableSizes(), expected.availableSizes());
        EXPECT_EQ(deferred.actualSize(QSize(64, 64)), expected.actualSize(QSize(64, 64)));
    }
}
