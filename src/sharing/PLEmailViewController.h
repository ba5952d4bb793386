#pragma once

#include "sharing/KTWEmailTextTableCellController.h"
#include "sharing/ZKChooseContactTable.h"
#include "sharing/ZKChooseContactTableController.h"
#include "storage/PLRecording.h"
#include "ui/ActivityIndicator.h"
#include "ui/AlertViewDelegate.h"
#include "ui/TableView.h"
#include "ui/TableViewDataSource.h"
#include "ui/TableViewDelegate.h"
#include "ui/ViewController.h"

#include <QPointer>
#include <QRect>

#include <memory>

class BackendModel;
class PLSharingContext;
struct Notification;

namespace ui {
class BarButtonItem;
} // namespace ui

// The e-mail screen, shown modally in its own navigation stack: To:, From: and Subject: rows, with
// address completion from the address book under the To: row. Send checks the addresses,
// remembers the sender, hands the recording to the web service and blocks the form with a spinner
// until the outcome; success closes the screen, failure leaves everything typed to be sent again.
class PLEmailViewController : public ui::ViewController,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public ui::AlertViewDelegate,
                              public KTWEmailTextTableCellController,
                              public ZKChooseContactTableController {
    Q_OBJECT
public:
    PLEmailViewController(const PLRecording& recording, PLSharingContext& context,
        QObject* parent = nullptr); // initWithRecording:
    ~PLEmailViewController() override;

    void send();
    void cancel();
    void enableUserInteraction(bool enabled);
    void sendRecordingResponse(const Notification& notification);

    // KTWEmailTextTableCellController: the To: cell's text has been typed in.
    void textChangedOnToField(const QString& text) override;
    // ZKChooseContactTableController
    void hideChooseContactTable(bool hide) override;
    void toFieldContactSelectedFromChooseContactTable(const QString& address) override;
    KTWEmailTextTableCell* addressCell() const override { return m_addressCell; }

    KTWEmailTextTableCell* fromAddressCell() const { return m_fromAddressCell; }
    KTWEmailTextTableCell* subjectCell() const { return m_subjectCell; }
    QString fileName() const { return m_fileName; }
    QString recordingTitle() const { return m_title; }
    ui::BarButtonItem* sendButton() const { return m_sendButton; }
    ui::BarButtonItem* cancelButton() const { return m_cancelButton; }
    ui::ActivityIndicator* spinner() const { return m_spinner; }
    ui::TableView* formTable() const { return m_table; }
    ZKChooseContactTable* chooseContactTable() const { return m_chooseContactTable; }
    // Under the To: row, down to the top of the keyboard, full width.
    static QRect searchFrame();

    // TableViewDataSource
    int numberOfRowsInSection(ui::TableView*, int section) override;
    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView*, const ui::IndexPath& indexPath) override;
    bool canEditRowAtIndexPath(ui::TableView*, const ui::IndexPath&) override { return false; }
    bool canMoveRowAtIndexPath(ui::TableView*, const ui::IndexPath&) override { return false; }
    // TableViewDelegate
    void didSelectRowAtIndexPath(ui::TableView*, const ui::IndexPath& indexPath) override;
    ui::TableViewCell::EditingStyle editingStyleForRowAtIndexPath(
        ui::TableView*, const ui::IndexPath&) override
    {
        return ui::TableViewCell::EditingStyle::None;
    }
    bool shouldIndentWhileEditingRowAtIndexPath(ui::TableView*, const ui::IndexPath&) override
    {
        return false;
    }
    // AlertViewDelegate: dismissing an alert does nothing further.
    void clickedButtonAtIndex(ui::AlertView*, int) override { }

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void showAlert(const QString& message);

    PLSharingContext& m_context;
    std::unique_ptr<BackendModel> m_backendModel;
    QString m_fileName;
    QString m_title;
    ui::BarButtonItem* m_sendButton;
    ui::BarButtonItem* m_cancelButton;
    // The view owns these; it goes with the screen.
    KTWEmailTextTableCell* m_addressCell = nullptr;
    KTWEmailTextTableCell* m_fromAddressCell = nullptr;
    KTWEmailTextTableCell* m_subjectCell = nullptr;
    QPointer<ui::TableView> m_table;
    QPointer<ui::ActivityIndicator> m_spinner;
    QPointer<QWidget> m_spinnerBox;
    QPointer<ZKChooseContactTable> m_chooseContactTable;
};
