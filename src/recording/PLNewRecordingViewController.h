#pragma once

#include "library/PLFolderPickerDelegate.h"
#include "library/TouchDelegate.h"
#include "recording/RecordingButtonLayout.h"
#include "recording/RecordingSaver.h"
#include "ui/AlertViewDelegate.h"
#include "ui/PickerViewDataSource.h"
#include "ui/TextFieldDelegate.h"
#include "ui/Timer.h"
#include "ui/ViewController.h"

#include <QDateTime>
#include <QPointer>
#include <QStringList>

#include <memory>

class PLClockView;
class PLFolderPicker;
class PLLevelNeedle;
class PLMediaHome;
class PLRecordingContext;
class TouchView;

namespace ui {
class AlertView;
class BarButtonItem;
class Button;
class Slider;
class TextField;
} // namespace ui

// The screen on which a recording is made: record, pause and resume, stop, play back with the
// scrubber, a title, and Save into a plain folder chosen on a picker. The recording is always made
// into the temporary file; saving stores its row, files the audio under the row's id and adds the
// record to the recordings store. It drives the shared audio engine and reads its CurrentState.
// The shared objects come from its context.
class PLNewRecordingViewController : public ui::ViewController,
                                     public ui::AlertViewDelegate,
                                     public ui::TextFieldDelegate,
                                     public ui::PickerViewDataSource,
                                     public ui::PickerViewDelegate,
                                     public PLFolderPickerDelegate,
                                     public TouchDelegate
{
    Q_OBJECT
public:
    // initAndRecord: with record YES the recording starts as soon as the screen comes into view.
    PLNewRecordingViewController(PLRecordingContext& context, bool record, QObject* parent = nullptr);
    ~PLNewRecordingViewController() override;

    // Button, scrubber and bar actions
    void recordButtonPressed();
    void record();
    void recordPauseButtonPressed();
    void pauseButtonPressedFromInterrupt();
    void stopButtonPressed();
    void stopPlaying();
    void playButtonPressed();
    void pauseButtonPressed();
    void scrubberTouchDown();
    void scrubberTouchUp();
    void cancel();
    void done();
    void quickRecord();

    // "Yes" to "Unknown Location": stores and files the recording without a position and closes
    // the screen. The row id, or -1 when nothing was stored.
    int retryStoreVoiceToDatabaseInFolder(const QString& folder, double audioLength);

    void appWillTerminate();
    void endOfVoice();

    // Layouts
    void prepareUIForRecord();
    void recordingFadeButtonsAndInsertStop();
    void recordingFadeStopAndInsertButtons();
    void fadeButtonsAndInsertStop();
    void fadeStopAndInsertButtons();
    void fadePauseAndInsertButtons();

    ui::Button* recordButton() const { return m_recordButton; }
    ui::Button* stopButton() const { return m_stopButton; }
    ui::Button* playButton() const { return m_playButton; }
    ui::Button* recordPauseButton() const { return m_recordPauseButton; }
    ui::Button* playPauseButton() const { return m_playPauseButton; }
    ui::TextField* textField() const { return m_textField; }
    ui::BarButtonItem* doneButton() const { return m_doneButton; }
    ui::BarButtonItem* cancelButton() const { return m_cancelButton; }
    PLFolderPicker* folderPicker() const { return m_folderPicker; }
    QStringList pickerFolders() const { return m_pickerFolders; }
    PLClockView* clockView() const { return m_clockView; }
    ui::Slider* scrubber() const { return m_scrubber; }
    PLLevelNeedle* needle() const { return m_needle.get(); }
    bool isPickerShown() const { return m_pickerShown; }
    bool hasUpdateTimer() const { return m_scrubberTimer.isValid(); }

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void didReceiveMemoryWarning() override;

    // AlertViewDelegate
    void clickedButtonAtIndex(ui::AlertView* alertView, int buttonIndex) override;
    // TextFieldDelegate
    bool textFieldShouldReturn(ui::TextField* textField) override;
    // PickerViewDataSource, PickerViewDelegate
    int numberOfComponentsInPickerView(ui::PickerView*) override { return 1; }
    int numberOfRowsInComponent(ui::PickerView*, int component) override;
    QString titleForRow(ui::PickerView*, int row, int component) override;
    double widthForComponent(ui::PickerView*, int) override { return 300; }
    // PLFolderPickerDelegate: the picker's Done button; a null sender files the recording in no folder.
    void pickerDone(ui::BarButtonItem* sender) override;
    // TouchDelegate
    void viewTouched() override;

protected:
    void loadView() override;

private:
    // The folders offered at save: the plain ones of the folder list, by name.
    QStringList plainFolderNames() const;
    PLMediaHome* engine() const;
    void startRecording();
    void applyLayout(RecordingLayout layout, bool animated = true);
    void startUpdates(void (PLNewRecordingViewController::*update)());
    void updateTimer();
    void updateScrubber();
    void showPicker(bool shown);
    void showAlert(const QString& message);
    // Shows a question of this screen (button 0 cancels), after taking away one still open.
    ui::AlertView* ask(const QString& title, const QString& message, const QString& cancelButton,
        const QString& otherButton);
    void askUnknownLocation(const QString& folder, double audioLength);
    // Files the temporary audio under the row stored last and closes; the save-error alert else.
    void fileStoredRecording();
    void closeScreen();

    PLRecordingContext& m_context;
    RecordingSaver m_saver;
    ui::Button* m_recordButton = nullptr;
    ui::Button* m_stopButton = nullptr;
    ui::Button* m_playButton = nullptr;
    ui::Button* m_recordPauseButton = nullptr;
    ui::Button* m_playPauseButton = nullptr;
    ui::TextField* m_textField = nullptr;
    ui::BarButtonItem* m_doneButton = nullptr;
    ui::BarButtonItem* m_cancelButton = nullptr;
    PLFolderPicker* m_folderPicker = nullptr;
    QStringList m_pickerFolders;
    QPointer<ui::AlertView> m_confirmOverwriteAlert;
    QPointer<ui::AlertView> m_cancelRecordingAlert;
    QPointer<ui::AlertView> m_unknownLocationAlert;
    bool m_hasRecorded = false;
    QString m_backupFolder;
    double m_backupFileLength = 0;
    bool m_recordStartedByShake = false;
    PLClockView* m_clockView = nullptr;
    ui::Slider* m_scrubber = nullptr;
    ui::Timer m_scrubberTimer;
    std::unique_ptr<PLLevelNeedle> m_needle;
    bool m_pickerShown = false;
};
