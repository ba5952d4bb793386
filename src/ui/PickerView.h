#pragma once

#include "ui/Delegate.h"
#include "ui/PickerViewDataSource.h"

#include <QList>
#include <QWidget>

namespace ui {

class PickerWheel;

// A picker of one or more columns whose rows come from the data source and whose titles come from
// the delegate. Selecting a row from code does not tell the delegate; the user settling on a new
// row does.
class PickerView : public QWidget {
    Q_OBJECT
public:
    explicit PickerView(QWidget* parent = nullptr);

    // Neither is owned; once one is destroyed the picker asks and tells it nothing.
    void setDataSource(PickerViewDataSource* dataSource);
    void setDelegate(PickerViewDelegate* delegate);
    void setShowsSelectionIndicator(bool shows);
    bool showsSelectionIndicator() const { return m_showsIndicator; }

    void reloadAllComponents();
    void reloadComponent(int component);
    int numberOfComponents() const { return static_cast<int>(m_wheels.size()); }
    int numberOfRowsInComponent(int component) const;
    void selectRow(int row, int component, bool animated);
    // -1 for a component that does not exist.
    int selectedRowInComponent(int component) const;
    // The column of a component, or null.
    PickerWheel* wheel(int component) const { return m_wheels.value(component); }
    // Where a row of a component is drawn now, in the picker's coordinates (for taps in tests).
    QRect rectForRow(int row, int component) const;

    static constexpr int kDefaultHeight = 216;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutWheels();
    int rowHeightFor(int component);

    DelegatePointer<PickerViewDataSource> m_dataSource;
    DelegatePointer<PickerViewDelegate> m_delegate;
    QList<PickerWheel*> m_wheels;
    bool m_showsIndicator = false;
    QWidget* m_indicator;
};

} // namespace ui
