// The bar of the row shown: its name, kept for each row while the browser is open, and its
// sheet, printed or saved as PDF.
#pragma once

#include <QHash>
#include <QString>
#include <QWidget>
#include <functional>

#include "ui/views/RowSheet.h"

class QComboBox;
class QFileDialog;
class QLineEdit;
class QPushButton;

namespace dodeko {

class RowNameBar : public QWidget {
    Q_OBJECT

public:
    explicit RowNameBar(QWidget* parent = nullptr);

    // A row shown, by the text of its notes, and the form it is without a name ("P0"): the
    // name it was given, if any, comes back.
    void ShowRow(const QString& rowKey, const QString& formName);
    void Clear();
    // The name given, empty for none.
    QString Given() const;
    // The name given, or the form.
    QString Name() const;
    void SetName(const QString& name);
    SheetMatrix Matrix() const;
    // The sheet of the row shown, built by the pane.
    void SetSheetSource(std::function<RowSheet()> sheet) { sheet_ = std::move(sheet); }
    bool SaveSheet(const QString& path) const;

signals:
    void NameChanged(const QString& given);
    // What printing or saving the sheet did, for the pane's heading.
    void Said(const QString& text);

private:
    void NameEdited();
    void PrintSheet();
    void SaveSheetAs();

    QString rowKey_, formName_;
    bool shown_ = false;
    QHash<QString, QString> names_;  // by the row's notes
    std::function<RowSheet()> sheet_;
    QLineEdit* EdtRowName_ = nullptr;
    QComboBox* CBSheetMatrix_ = nullptr;
    QPushButton* ButPrint_ = nullptr;
    QPushButton* ButSavePdf_ = nullptr;
    QFileDialog* SaveSheetDialog_ = nullptr;
};

}  // namespace dodeko
