#pragma once

#include "library/TouchDelegate.h"
#include "ui/TableView.h"

// A table view that reports each touch that begins or moves on its rows or background to its
// touch delegate (not owned), then handles it as a table does (selection, swipes, scrolling).
class TouchTableView : public ui::TableView {
    Q_OBJECT
public:
    TouchTableView(const QRect& frame, Style style, TouchDelegate* delegate,
        QWidget* parent = nullptr); // initWithFrame:style:andDelegate:

    TouchDelegate* touchDelegate() const { return m_touchDelegate; }
    void setTouchDelegate(TouchDelegate* delegate) { m_touchDelegate = delegate; }

protected:
    void touchesBegan(const QPoint& position) override;
    void touchesMoved(const QPoint& position) override;

private:
    ui::DelegatePointer<TouchDelegate> m_touchDelegate;
};
