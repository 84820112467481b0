// The field of a row typed in, to look at without a file or a run.
#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace dodeko {

class LookAtBar : public QWidget {
    Q_OBJECT

public:
    explicit LookAtBar(QWidget* parent = nullptr);

    // Puts a row in the field and the cursor there, for the user to look at or change.
    void Ask(const QString& text);

signals:
    void LookPressed(const QString& text);

private:
    QLineEdit* EdtLookAt_ = nullptr;
    QPushButton* ButLookAt_ = nullptr;
};

}  // namespace dodeko
