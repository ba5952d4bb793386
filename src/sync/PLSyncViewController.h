#pragma once

#include "ui/IndexPath.h"
#include "ui/Label.h"
#include "ui/TableViewDataSource.h"
#include "ui/TableViewDelegate.h"
#include "ui/ViewController.h"

#include <QPointer>
#include <QVariantList>

namespace ui {
class BarButtonItem;
class TableView;
} // namespace ui

// The root of the sync screen: the computers paired with this device, a spinner on the one being
// synced, forgetting computers in edit mode, the row that leads to pairing, and the address a web
// browser reaches the device at. Its Cancel closes the sync screen.
class PLSyncViewController : public ui::ViewController,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate {
    Q_OBJECT
public:
    explicit PLSyncViewController(QObject* parent = nullptr);

    void cancel();
    void edit();
    void done();

    // The computer being synced (its row shows the spinner), a null text for none.
    void setSyncingUUID(const QString& uuid);
    QString syncingUUID() const { return m_syncingUUID; }
    // Reads the computers list from the defaults again and shows it.
    void reloadComputers();
    // The port the HTTP server really listens on, 0 when it does not; told before the view is built.
    void setBrowserPort(quint16 port) { m_browserPort = port; }

    QVariantList associatedComputersData() const { return m_associatedComputersData; }
    ui::TableView* associatedComputers();
    ui::BarButtonItem* editButton() const { return m_editButton; }
    ui::BarButtonItem* doneButton() const { return m_doneButton; }
    ui::Label* explanationLabel() const { return m_explanationLabel; }
    ui::Label* addressLabel() const { return m_addressLabel; }
    // The QR code of the browser address; null while there is no address.
    QWidget* addressCode() const { return m_addressCode; }

    // TableViewDataSource
    int numberOfRowsInSection(ui::TableView*, int section) override;
    ui::TableViewCell* cellForRowAtIndexPath(
        ui::TableView* tableView, const ui::IndexPath& indexPath) override;
    bool canEditRowAtIndexPath(ui::TableView*, const ui::IndexPath& indexPath) override
    {
        return isComputerRow(indexPath);
    }
    bool canMoveRowAtIndexPath(ui::TableView*, const ui::IndexPath&) override { return false; }
    void commitEditingStyle(
        ui::TableView*, ui::TableViewCell::EditingStyle style, const ui::IndexPath& indexPath) override;
    // TableViewDelegate
    void didSelectRowAtIndexPath(ui::TableView* tableView, const ui::IndexPath& indexPath) override;
    ui::TableViewCell::EditingStyle editingStyleForRowAtIndexPath(
        ui::TableView*, const ui::IndexPath& indexPath) override;

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    bool isComputerRow(const ui::IndexPath& indexPath) const
    {
        return indexPath.row < m_associatedComputersData.size();
    }

    QPointer<ui::TableView> m_associatedComputers; // owned by the view
    QVariantList m_associatedComputersData;
    ui::BarButtonItem* m_editButton;
    ui::BarButtonItem* m_doneButton;
    QString m_syncingUUID;
    quint16 m_browserPort = 0;
    QPointer<ui::Label> m_explanationLabel;
    QPointer<ui::Label> m_addressLabel;
    QPointer<QWidget> m_addressCode;
};
