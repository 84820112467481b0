// The chooser of a picture's file, PNG or SVG, shared by the circle and the staff.
#pragma once

#include <QFileDialog>
#include <QString>
#include <optional>

#include "ui/widgets/Named.h"

namespace dodeko {

inline QFileDialog* PictureDialog(QWidget* parent, const char* name, const QString& title) {
    auto* dialog = Named(new QFileDialog(parent), name, title);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setNameFilters(
        {QFileDialog::tr("PNG image (*.png)"), QFileDialog::tr("SVG image (*.svg)")});
    dialog->setDefaultSuffix(QStringLiteral("png"));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    return dialog;
}

// Asks for the file; the SVG filter chosen gives a bare name its ending. Nullopt on Cancel.
inline std::optional<QString> AskPicturePath(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    QString path = dialog.selectedFiles().first();
    if (dialog.selectedNameFilter().contains(QStringLiteral("svg")) &&
        !path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive) &&
        !path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
        path += QStringLiteral(".svg");
    return path;
}

// Which of the two a path asks for, by its ending.
inline bool IsSvgPath(const QString& path) {
    return path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive);
}

}  // namespace dodeko
