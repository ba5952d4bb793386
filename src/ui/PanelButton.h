#pragma once

#include <QAbstractButton>

namespace ui {

// A button of an alert or an action sheet; ringed while it has the keyboard focus.
class PanelButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Look { AlertDefault, AlertCancel, SheetDefault, SheetDestructive, SheetCancel };

    PanelButton(const QString& title, Look look, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look m_look;
};

} // namespace ui
