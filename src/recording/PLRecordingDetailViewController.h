#pragma once

#include "recording/RecordingButtonLayout.h"
#include "storage/PLRecording.h"
#include "ui/ActionSheet.h"
#include "ui/Timer.h"
#include "ui/ViewController.h"

#include <QPointer>

#include <memory>

class PLClockView;
class PLLevelNeedle;
class PLMediaHome;
class PLRecordingContext;

namespace ui {
class BarButtonItem;
class Button;
class Slider;
class Toolbar;
} // namespace ui

// One saved recording: plays its file with play, pause and stop, a scrubber, the clock and the
// level needle, and from its toolbar moves it to another folder, e-mails it or deletes it. The
// shared engine, folder list and store, and the screens it opens, come from its context.
class PLRecordingDetailViewController : public ui::ViewController, public ui::ActionSheetDelegate {
    Q_OBJECT
public:
    // initWithRecording:
    PLRecordingDetailViewController(
        PLRecordingContext& context, const PLRecording& recording, QObject* parent = nullptr);
    ~PLRecordingDetailViewController() override;

    // Button, scrubber and toolbar actions
    void playButtonPressed();
    void pauseButtonPressed();
    void stopButtonPressed();
    void stopPlaying();
    void scrubberTouchDown();
    void scrubberTouchUp();
    void endOfVoice();
    void action();
    // The trash button ("delete" is a keyword of the language).
    void deleteRecording();
    void presentEmailController();
    void presentMoveFolderController();

    // Layouts
    void fadeButtonsAndInsertStop();
    void fadeStopAndInsertButtons();
    void enablePlayButtons();

    const PLRecording& recording() const { return m_recording; }
    PLClockView* clockView() const { return m_clockView; }
    ui::Button* playButton() const { return m_playButton; }
    ui::Button* stopButton() const { return m_stopButton; }
    ui::Button* playPauseButton() const { return m_playPauseButton; }
    ui::Slider* scrubber() const { return m_scrubber; }
    ui::Toolbar* toolbar() const { return m_toolbar; }
    ui::BarButtonItem* actionButton() const { return m_actionButton; }
    ui::BarButtonItem* trashButton() const { return m_trashButton; }
    PLLevelNeedle* needle() const { return m_needle.get(); }
    ui::ActionSheet* decisionActionSheet() const { return m_decisionActionSheet; }
    ui::ActionSheet* deleteActionSheet() const { return m_deleteActionSheet; }
    bool hasUpdateTimer() const { return m_scrubberTimer.isValid(); }

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // ActionSheetDelegate: the actions sheet and the delete question.
    void clickedButtonAtIndex(ui::ActionSheet* actionSheet, int buttonIndex) override;

protected:
    void loadView() override;

private:
    PLMediaHome* engine() const;
    // Documents/recordings/<recid>.caf
    QString audioPath() const;
    // Five seconds of the recording, as a part of the scrubber's range: what Left and Right move.
    float scrubberStep() const;
    void applyLayout(RecordingLayout layout, bool animated = true);
    void startPlayingFromScrubber();
    void startUpdates();
    void updateScrubber();
    void showAlert(const QString& message);
    void presentInNavigation(ui::ViewController* screen);

    PLRecordingContext& m_context;
    const PLRecording m_recording;
    PLClockView* m_clockView = nullptr;
    ui::Button* m_playButton = nullptr;
    ui::Button* m_stopButton = nullptr;
    ui::Button* m_playPauseButton = nullptr;
    ui::Toolbar* m_toolbar = nullptr;
    ui::BarButtonItem* m_actionButton = nullptr;
    ui::BarButtonItem* m_trashButton = nullptr;
    ui::Slider* m_scrubber = nullptr;
    ui::Timer m_scrubberTimer;
    std::unique_ptr<PLLevelNeedle> m_needle;
    QPointer<ui::ActionSheet> m_decisionActionSheet;
    QPointer<ui::ActionSheet> m_deleteActionSheet;
};
