#pragma once

#include <QWidget>

class PLFolderPickerDelegate;

namespace ui {
class BarButtonItem;
class Label;
class PickerView;
class Toolbar;
} // namespace ui

// A picker view, with the selection indicator shown, optionally under a 44-point toolbar that
// holds the caption "Please choose a folder" and a Done button aimed at the delegate given at
// creation. The screen that owns the picker sets the picker view's data source and delegate.
class PLFolderPicker : public QWidget {
    Q_OBJECT
public:
    PLFolderPicker(const QRect& frame, bool withToolbar, PLFolderPickerDelegate* delegate,
        QWidget* parent = nullptr); // initWithFrame:andToolbar:andDelegate:

    ui::PickerView* pickerView() const { return m_pickerView; }
    // Null when made without a toolbar.
    ui::Toolbar* toolbar() const { return m_toolbar; }
    ui::BarButtonItem* doneButton() const { return m_doneButton; }
    ui::Label* caption() const { return m_caption; }

    void reloadMyView();

private:
    ui::PickerView* m_pickerView;
    ui::Toolbar* m_toolbar = nullptr;
    ui::BarButtonItem* m_doneButton = nullptr;
    ui::Label* m_caption = nullptr;
};
