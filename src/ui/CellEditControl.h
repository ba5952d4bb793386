#pragma once

#include "ui/TableViewCell.h"

#include <QAbstractButton>

namespace ui {

// The round control at the left of a row in edit mode: red with a minus for delete (upright while
// the row's delete button shows), green with a plus for insert.
class CellEditControl : public QAbstractButton {
    Q_OBJECT
public:
    explicit CellEditControl(QWidget* parent);

    void setEditingStyle(TableViewCell::EditingStyle style);
    void setConfirming(bool confirming);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TableViewCell::EditingStyle m_style = TableViewCell::EditingStyle::Delete;
    bool m_confirming = false;
};

} // namespace ui
