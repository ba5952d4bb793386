#pragma once

#include "storage/PLRecording.h"
#include "ui/TableViewDataSource.h"
#include "ui/TableViewDelegate.h"
#include "ui/ViewController.h"

#include <QPointer>
#include <QStringList>

class PLLibraryContext;

namespace ui {
class Label;
class TableView;
} // namespace ui

// Files one recording in another folder: "All Recordings" (in no folder) and every plain folder,
// under the recording's title; the first tap moves it and closes the screen, Cancel closes it
// leaving it where it was. Keyword and location folders select by rule and hold no recordings of
// their own, so they are not offered. Shown modally, in a navigation controller of its own.
class PLMoveFolderViewController : public ui::ViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate {
    Q_OBJECT
public:
    PLMoveFolderViewController(PLLibraryContext& context, const PLRecording& recording,
        QObject* parent = nullptr); // initWithRecording:

    ui::TableView* myTable();
    // The names of the plain folders, in the folder list's order, as read at the last appearance.
    QStringList pickerFolders() const { return m_pickerFolders; }
    PLRecording recording() const { return m_recording; }
    ui::Label* titleLabel() const { return m_titleLabel; }

    void cancel();
    void didReceiveMemoryWarning() override;

    // TableViewDataSource
    int numberOfRowsInSection(ui::TableView*, int) override
    {
        return static_cast<int>(m_pickerFolders.size()) + 1;
    }
    ui::TableViewCell* cellForRowAtIndexPath(
        ui::TableView* tableView, const ui::IndexPath& indexPath) override;
    // TableViewDelegate
    void didSelectRowAtIndexPath(ui::TableView*, const ui::IndexPath& indexPath) override;

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;

private:
    PLLibraryContext& m_context;
    QPointer<ui::TableView> m_myTable; // owned by the view
    ui::Label* m_titleLabel = nullptr;
    QStringList m_pickerFolders;
    PLRecording m_recording;
};
