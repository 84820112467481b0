// Asking before a run too large to have been meant.
#include "ui/window/LargeRunQuestion.h"

#include <QCheckBox>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>

namespace dodeko {
namespace {

// Below 9e15, under 2^53, a double holds whole numbers exactly, so the cast loses nothing:
// 479001600 shows every digit, while 1.5e20 takes the short form with three significant digits.
QString RowsText(double rows) {
    const QLocale locale;
    // Exactly as counted while it fits a 64-bit count, then as a power of ten.
    return rows < 9e15 ? locale.toString(static_cast<qlonglong>(rows))
                       : locale.toString(rows, 'g', 3);
}

}  // namespace

QString LargeRunText(const RunSize& size, const QString& file) {
    const QString rows = RowsText(size.Rows);
    // Capped before the cast, since a double beyond the qint64 range (about 9.22e18) has no
    // defined conversion. SI units count in thousands: 12900000000 bytes read as 12.9 GB.
    const QString bytes = QLocale().formattedDataSize(
        static_cast<qint64>(std::min(size.Bytes, 9e18)), 1, QLocale::DataSizeSIFormat);
    switch (size.Is) {
        case RunSize::Bound::AtMost:
            // One call fills all three places in a single pass, so a file name containing "%1"
            // stays as it is.
            return QObject::tr("This run writes up to %1 rows, up to %2, into %3.")
                .arg(rows, bytes, file);
        case RunSize::Bound::AtLeast:
            return QObject::tr("This run writes more than %1 rows, more than %2, into %3.")
                .arg(rows, bytes, file);
        case RunSize::Bound::Exact:
            break;
    }
    return QObject::tr("This run writes %1 rows, about %2, into %3.").arg(rows, bytes, file);
}

bool AskLargeRun(QWidget* parent, const RunSize& size, const QString& file, bool* askAgain) {
    QMessageBox box(QMessageBox::Question, QObject::tr("A large run"),
                    LargeRunText(size, file) + QStringLiteral("\n\n") +
                        QObject::tr("Fixing more notes of the beginning makes it smaller."),
                    QMessageBox::Cancel, parent);
    box.setObjectName(QStringLiteral("LargeRunQuestion"));
    QPushButton* run = box.addButton(QObject::tr("&Run"), QMessageBox::AcceptRole);
    run->setObjectName(QStringLiteral("ButRunLarge"));
    box.setDefaultButton(QMessageBox::Cancel);
    auto* again = new QCheckBox(QObject::tr("&Do not ask again"), &box);
    again->setObjectName(QStringLiteral("ChBDoNotAskAgain"));
    box.setCheckBox(again);
    box.exec();
    // Compared by pointer because exec() returns an opaque value for a custom button. Escape or
    // closing the box counts as Cancel, giving false.
    const bool yes = box.clickedButton() == run;
    // A tick followed by Cancel is dropped, leaving the caller's flag unchanged.
    if (yes && again->isChecked()) *askAgain = false;
    return yes;
}

}  // namespace dodeko
