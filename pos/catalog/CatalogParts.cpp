/*
 * Shared pieces for catalogue pages: a button that edits a colour panel, and the path of an item
 * icon from picture file to bitmap bytes, to a label bound to the dataset's largeicon field, or
 * back out to a file. The bytes are the common form between these steps.
 */
#include "pos/catalog/CatalogParts.h"
#include "data/Dataset.h"
#include "data/FieldLink.h"
#include "data/SettingsGlobals.h"
#include "data/controls/DBControls.h"
#include "data/controls/PageCommands.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"
#include "pos/catalog/ResizePicture.h"
#include <QBuffer>
#include <QColorDialog>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QSaveFile>

void ConnectColorButton(TKeltroButton *Button, TDBColorPanel *Panel)
{
    // Panel is the connection's context object, so Qt drops the connection when the panel is
    // destroyed and the captured pointer is not used after that.
    QObject::connect(Button, &QAbstractButton::clicked, Panel, [Panel] {
        const QColor color = QColorDialog::getColor(Panel->Color(), Panel->window());
        if (color.isValid()) RunPageCommand([Panel, color] { Panel->SetColorAndModify(color); });
    });
}

QByteArray IconBitmapFromFile(const QString &FileName)
{
    const QImage icon = LoadResizedPicture(FileName, ItemIconWidth, ItemIconHeight, true);
    QByteArray bitmap;
    QBuffer buffer(&bitmap);
    buffer.open(QIODevice::WriteOnly);
    if (!icon.save(&buffer, "BMP"))
        throw AppError(TranslateText(3604, QStringLiteral("The icon cannot be stored as a bitmap.")), 3604);
    return bitmap;
}

void WriteIconFile(const QString &FileName, const QByteArray &Bitmap)
{
    QSaveFile file(FileName);
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failure at
    // any of the three steps leaves an existing file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(Bitmap) < 0 || !file.commit())
        throw EFileError(
            TranslateText(3602, QStringLiteral("The icon cannot be written to \"%1\".")).arg(FileName), 3602,
            file.errorString());
}

QLabel *NewIconImage(QWidget *Parent, Dataset *DataSet)
{
    auto *image = new QLabel(Parent);
    image->setObjectName(QStringLiteral("imgIcon"));
    image->setFrameShape(QFrame::Box);
    // The 2 extra pixels hold the one-pixel box frame on both sides: an icon width of 32 gives 34,
    // and one of 10 is raised to 16 and gives 18.
    image->setFixedSize(qMax(ItemIconWidth, 16) + 2, qMax(ItemIconHeight, 16) + 2);
    // The same picture shown again (the row read again, the state changed) is not decoded again.
    new FieldLink(image, DataSet, QStringLiteral("largeicon"),
                  [image, shown = QByteArray()](const Field *f) mutable {
                      const QByteArray bitmap = f && !f->IsNull() ? f->Value().toByteArray() : QByteArray();
                      if (bitmap == shown) return;
                      shown = bitmap;
                      QPixmap icon;
                      // Empty or undecodable bytes leave the pixmap null, which clears the picture
                      // of the previous row.
                      if (!bitmap.isEmpty()) icon.loadFromData(bitmap);
                      image->setPixmap(icon);
                  });
    return image;
}
