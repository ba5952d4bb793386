#include "recording/PLNewRecordingViewController.h"

#include "app/ParleyAppDelegate.h"
#include "audio/PLClockView.h"
#include "audio/PLLevelNeedle.h"
#include "audio/PLMediaHome.h"
#include "library/BarTint.h"
#include "library/PLFolderPicker.h"
#include "library/TouchView.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/Paths.h"
#include "platform/StringFormat.h"
#include "platform/UserDefaults.h"
#include "recording/RecordingFileMover.h"
#include "recording/RecordingRowWriter.h"
#include "storage/DateRelative.h"
#include "storage/PLRecordingsDataModel.h"
#include "ui/AlertView.h"
#include "ui/Animation.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/PickerView.h"
#include "ui/Slider.h"
#include "ui/TextField.h"
#include "ui/ViewAlpha.h"

#include <QFile>

namespace {

constexpr double kUpdateInterval = 0.1;
constexpr double kFadeSeconds = 0.25;
constexpr int kViewWidth = 320;
constexpr int kViewHeight = 416; // the application frame under the navigation bar
constexpr int kPickerHeight = 260; // toolbar and picker
const QString kSaveError
    = QStringLiteral("An error occured saving the recording. Make sure no special characters are in the title.");

const QString kUnfiledRecordingKey = QStringLiteral("unfiledRecordingRecid");

QString temporaryFile()
{
    return Paths::temporaryRecordingPath();
}

ParleyAppDelegate* appDelegate()
{
    return ParleyAppDelegate::sharedDelegate();
}

} // namespace

PLNewRecordingViewController::PLNewRecordingViewController(bool record, QObject* parent)
    : ui::ViewController(parent)
    , m_recordStartedByShake(record)
{
    setTitle(QStringLiteral("New Recording"));
    m_cancelButton = new ui::BarButtonItem(ui::BarButtonItem::SystemItem::Cancel, [this] { cancel(); }, this);
    m_doneButton = new ui::BarButtonItem(ui::BarButtonItem::SystemItem::Save, [this] { done(); }, this);
    m_doneButton->setEnabled(false);
    navigationItem()->setLeftBarButtonItem(m_cancelButton);
    navigationItem()->setRightBarButtonItem(m_doneButton);
}

PLNewRecordingViewController::~PLNewRecordingViewController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

PLMediaHome* PLNewRecordingViewController::engine() const
{
    return appDelegate()->mediaPlayer();
}

QStringList PLNewRecordingViewController::plainFolderNames()
{
    QStringList names;
    for (const FolderRecord& folder : appDelegate()->folderData()) {
        if (!folder->value(QStringLiteral("type")).toString().contains(QLatin1String("Smart")))
            names.append(folder->value(QStringLiteral("name")).toString());
    }
    return names;
}

void PLNewRecordingViewController::loadView()
{
    auto* view = new TouchView(QRect(0, 0, kViewWidth, kViewHeight), this);
    view->setAutoFillBackground(true);
    view->setPalette(QPalette(Qt::white));
    auto* background = new ui::ImageView(QStringLiteral("Brushed-Background.png"), view);
    background->move(0, 0);

    m_textField = new ui::TextField(view);
    m_textField->setGeometry(20, 14, 280, 31);
    m_textField->setBorderStyle(ui::TextField::BorderStyle::RoundedRect);
    m_textField->setReturnKeyType(ui::TextField::ReturnKeyType::Done);
    m_textField->setPlaceholderText(QStringLiteral("Enter title for recording..."));
    m_textField->setDelegate(this);

    m_clockView = new PLClockView(QRect(85, 52, 150, 44), view);

    m_scrubber = new ui::Slider(view);
    m_scrubber->setGeometry(20, 108, 280, 23);
    m_scrubber->setEnabled(false);
    m_scrubber->addTarget([this] { scrubberTouchDown(); }, ui::Control::TouchDown);
    m_scrubber->addTarget([this] { scrubberTouchUp(); }, ui::Control::TouchUpInside | ui::Control::TouchUpOutside);

    auto makeButton = [view](const QString& image, int x, bool disabledImage, std::function<void()> action) {
        auto* button = new ui::Button(ui::Button::Type::Custom, view);
        button->setGeometry(x, 150, 72, 72);
        button->setImage(image);
        if (disabledImage)
            button->setImage(QStringLiteral("disabled_button.png"), ui::Control::Disabled);
        button->addTarget(std::move(action), ui::Control::TouchUpInside);
        return button;
    };
    m_recordButton = makeButton(QStringLiteral("Record-Button.png"), 30, true, [this] { recordButtonPressed(); });
    m_recordPauseButton
        = makeButton(QStringLiteral("Record-Pause-Button.png"), 30, true, [this] { recordPauseButtonPressed(); });
    m_stopButton = makeButton(QStringLiteral("Stop-Button.png"), 124, false, [this] { stopButtonPressed(); });
    m_playButton = makeButton(QStringLiteral("Play-Button.png"), 218, true, [this] { playButtonPressed(); });
    m_playPauseButton
        = makeButton(QStringLiteral("Play-Pause-Button.png"), 218, true, [this] { pauseButtonPressed(); });
    for (ui::Button* hidden : {m_recordPauseButton, m_playPauseButton}) {
        ui::ViewAlpha::set(hidden, 0);
        hidden->setEnabled(false);
    }
    m_stopButton->setEnabled(false);
    m_playButton->setEnabled(false);

    m_needle = std::make_unique<PLLevelNeedle>(view, engine());

    m_pickerFolders = plainFolderNames();
    m_folderPicker = new PLFolderPicker(QRect(0, kViewHeight, kViewWidth, kPickerHeight), true, this, view);
    m_folderPicker->pickerView()->setDataSource(this);
    m_folderPicker->pickerView()->setDelegate(this);

    setView(view);
}

void PLNewRecordingViewController::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    if (ui::NavigationController* navigation = navigationController())
        navigation->navigationBar()->setTintColor(kBarTint);
    if (fileUnfiledRecording() && QFile::exists(temporaryFile()))
        QFile::remove(temporaryFile());
    m_doneButton->setEnabled(false);
    if (m_recordStartedByShake) {
        quickRecord();
        m_recordStartedByShake = false;
    }
}

void PLNewRecordingViewController::viewDidAppear(bool animated)
{
    ui::ViewController::viewDidAppear(animated);
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(this, QStringLiteral("UITextFieldTextDidEndEditingNotification"),
                       [this](const Notification& n) {
                           if (n.object == m_textField)
                               ui::TextField::endEditing();
                       });
    center.addObserver(this, QStringLiteral("RecordingInterrupted"),
                       [this](const Notification&) { pauseButtonPressedFromInterrupt(); });
    center.addObserver(this, QStringLiteral("RecordingResumed"),
                       [this](const Notification&) { recordButtonPressed(); });
    center.addObserver(this, QStringLiteral("EndOfVoice"), [this](const Notification&) { endOfVoice(); });
    center.addObserver(this, QStringLiteral("UIApplicationWillTerminateNotification"),
                       [this](const Notification&) { appWillTerminate(); });
}

void PLNewRecordingViewController::viewWillDisappear(bool animated)
{
    ui::ViewController::viewWillDisappear(animated);
    const int state = CurrentState.load();
    if (state == kEnginePlaying)
        engine()->stopPlayback();
    else if (state == kEngineRecording || state == kEngineRecordingPaused)
        engine()->stopRecording();
    m_scrubberTimer.invalidate();
    NotificationCenter::defaultCenter().removeObserver(this);
}

void PLNewRecordingViewController::didReceiveMemoryWarning()
{
    ui::ViewController::didReceiveMemoryWarning();
    m_pickerFolders.clear();
}

void PLNewRecordingViewController::quickRecord()
{
    m_doneButton->setEnabled(true);
    prepareUIForRecord();
    record();
    engine()->enableLevelMetering(true);
}

// Layouts

void PLNewRecordingViewController::applyLayout(RecordingLayout layout, bool animated)
{
    const RecordingButtonLayout states = RecordingButtonLayout::forLayout(layout);
    const std::pair<ui::Button*, RecordingButtonState> buttons[] = {
        {m_recordButton, states.record}, {m_recordPauseButton, states.recordPause}, {m_stopButton, states.stop},
        {m_playButton, states.play},     {m_playPauseButton, states.playPause},
    };
    for (const auto& [button, state] : buttons) {
        button->setEnabled(state.enabled);
        if (!state.shown)
            continue;
        const double alpha = *state.shown ? 1.0 : 0.0;
        if (animated)
            ui::ViewAlpha::animate(button, alpha, kFadeSeconds);
        else
            ui::ViewAlpha::set(button, alpha);
    }
}

void PLNewRecordingViewController::prepareUIForRecord()
{
    applyLayout(RecordingLayout::Recording, false);
}

void PLNewRecordingViewController::recordingFadeButtonsAndInsertStop()
{
    applyLayout(RecordingLayout::Recording);
}

void PLNewRecordingViewController::recordingFadeStopAndInsertButtons()
{
    applyLayout(RecordingLayout::RecordingPaused);
}

void PLNewRecordingViewController::fadeButtonsAndInsertStop()
{
    applyLayout(RecordingLayout::Playing);
}

void PLNewRecordingViewController::fadeStopAndInsertButtons()
{
    applyLayout(RecordingLayout::Stopped);
}

void PLNewRecordingViewController::fadePauseAndInsertButtons()
{
    applyLayout(RecordingLayout::PlaybackPaused);
}

// Recording

void PLNewRecordingViewController::recordButtonPressed()
{
    record();
}

void PLNewRecordingViewController::record()
{
    if (m_hasRecorded) {
        m_confirmOverwriteAlert = new ui::AlertView(QStringLiteral("Warning"),
                                                    QStringLiteral("Are you sure you want to overwrite this recording?"),
                                                    this, QStringLiteral("Cancel"), {QStringLiteral("Overwrite")});
        m_confirmOverwriteAlert->show();
        return;
    }
    startRecording();
}

void PLNewRecordingViewController::startRecording()
{
    m_doneButton->setEnabled(true);
    recordingFadeButtonsAndInsertStop();
    m_hasRecorded = true;
    if (CurrentState.load() != kEngineRecordingPaused)
        stopPlaying();
    startUpdates(&PLNewRecordingViewController::updateTimer);
    if (CurrentState.load() != kEngineRecordingPaused) {
        // The user chose to record over the file; a row it belonged to keeps no claim on it.
        UserDefaults& defaults = UserDefaults::standardUserDefaults();
        if (defaults.objectForKey(kUnfiledRecordingKey).isValid()) {
            defaults.removeObjectForKey(kUnfiledRecordingKey);
            defaults.synchronize();
        }
    }
    engine()->startRecording(temporaryFile());
    engine()->enableLevelMetering(true);
}

void PLNewRecordingViewController::recordPauseButtonPressed()
{
    m_scrubberTimer.invalidate();
    recordingFadeStopAndInsertButtons();
    engine()->pauseSystem();
    m_playButton->setEnabled(false);
}

void PLNewRecordingViewController::pauseButtonPressedFromInterrupt()
{
    m_scrubberTimer.invalidate();
    fadeStopAndInsertButtons();
    engine()->pauseSystemFromInterupt();
}

void PLNewRecordingViewController::stopButtonPressed()
{
    fadeStopAndInsertButtons();
    m_needle->animateVUMeterToStart();
    stopPlaying();
}

void PLNewRecordingViewController::stopPlaying()
{
    const int state = CurrentState.load();
    if (state == kEnginePlaying)
        engine()->stopPlayback();
    else if (state == kEngineRecording || state == kEngineRecordingPaused)
        engine()->stopRecording();
    m_scrubberTimer.invalidate();
    m_clockView->resetClock();
    m_scrubber->setValue(0, true);
    m_scrubber->setEnabled(false);
}

// Playback

void PLNewRecordingViewController::playButtonPressed()
{
    if (!QFile::exists(temporaryFile())) {
        showAlert(QStringLiteral("No recording to play."));
        return;
    }
    fadeButtonsAndInsertStop();
    m_scrubber->setEnabled(true);
    if (m_scrubber->value() == 1.0f)
        m_scrubber->setValue(0);
    engine()->movePlaybackToPercentage(m_scrubber->value(), temporaryFile());
    engine()->enableLevelMetering(false);
    startUpdates(&PLNewRecordingViewController::updateScrubber);
}

void PLNewRecordingViewController::pauseButtonPressed()
{
    m_scrubberTimer.invalidate();
    if (m_scrubber->isEnabled()) {
        fadePauseAndInsertButtons();
        engine()->stopPlaybackViaScrubber();
        m_recordButton->setEnabled(false);
    } else {
        fadeStopAndInsertButtons();
        m_playButton->setEnabled(false);
    }
}

void PLNewRecordingViewController::scrubberTouchDown()
{
    if (CurrentState.load() == kEngineRecording) {
        m_scrubber->setEnabled(false);
        return;
    }
    m_scrubberTimer.invalidate();
    engine()->stopPlaybackViaScrubber();
}

void PLNewRecordingViewController::scrubberTouchUp()
{
    if (m_scrubberTimer.isValid())
        return;
    engine()->enableLevelMetering(false);
    if (m_scrubber->value() < 1.0f) {
        engine()->movePlaybackToPercentage(m_scrubber->value(), temporaryFile());
        engine()->enableLevelMetering(false);
        fadeButtonsAndInsertStop();
        startUpdates(&PLNewRecordingViewController::updateScrubber);
    } else {
        m_clockView->updateWithSeconds(float(engine()->totalAudioSeconds()));
        m_scrubber->setValue(1.0f, true);
        m_scrubber->setEnabled(false);
        fadeButtonsAndInsertStop();
    }
}

void PLNewRecordingViewController::startUpdates(void (PLNewRecordingViewController::*update)())
{
    m_scrubberTimer.start(kUpdateInterval, [this, update] { (this->*update)(); });
}

void PLNewRecordingViewController::updateTimer()
{
    m_clockView->updateWithSeconds(float(engine()->getElapsedTimeForRecording()));
    startUpdates(&PLNewRecordingViewController::updateTimer);
    m_needle->updateVUMeter(true);
}

void PLNewRecordingViewController::updateScrubber()
{
    const float position = engine()->getCurrentPercentage();
    m_clockView->updateWithSeconds(float(engine()->elapsedTime()));
    m_scrubber->setValue(position, true);
    startUpdates(&PLNewRecordingViewController::updateScrubber);
    m_needle->updateVUMeter(false);
}

void PLNewRecordingViewController::endOfVoice()
{
    m_scrubberTimer.invalidate();
    m_scrubber->setValue(0, false);
    m_clockView->updateWithSeconds(float(engine()->totalAudioSeconds()));
    engine()->stopPlayback();
    m_scrubber->setEnabled(false);
    fadeStopAndInsertButtons();
}

// Cancel and Save

void PLNewRecordingViewController::cancel()
{
    fadeStopAndInsertButtons();
    m_needle->animateVUMeterToStart();
    stopPlaying();
    m_cancelRecordingAlert = new ui::AlertView(QStringLiteral("Warning"),
                                               QStringLiteral("Are you sure you want to delete this recording?"),
                                               this, QStringLiteral("Cancel"), {QStringLiteral("Delete")});
    m_cancelRecordingAlert->show();
}

void PLNewRecordingViewController::done()
{
    ui::TextField::endEditing();
    if (CurrentState.load() != kEngineIdle)
        stopButtonPressed();
    if (!QFile::exists(temporaryFile())) {
        showAlert(QStringLiteral("No recording to save."));
        closeScreen();
        return;
    }
    if (!m_pickerFolders.isEmpty())
        showPicker(true);
    else
        pickerDone(nullptr);
}

void PLNewRecordingViewController::showPicker(bool shown)
{
    m_pickerShown = shown;
    const int top = shown ? kViewHeight - kPickerHeight : kViewHeight;
    if (shown) {
        m_folderPicker->reloadMyView();
        m_folderPicker->raise();
    }
    ui::Animation::setFrame(m_folderPicker, QRect(0, top, kViewWidth, kPickerHeight), kFadeSeconds);
    m_doneButton->setEnabled(!shown);
    m_textField->setEnabled(!shown);
}

void PLNewRecordingViewController::pickerDone(ui::BarButtonItem* sender)
{
    const int row = sender ? m_folderPicker->pickerView()->selectedRowInComponent(0) : 0;
    const QString folder = row > 0 && row <= m_pickerFolders.size() ? m_pickerFolders.at(row - 1) : QString();
    showPicker(false);

    const double length = engine()->getAudioLengthForFile(temporaryFile());
    Log::write("Filename is length: %f", length);
    const QDateTime date = QDateTime::currentDateTime();
    const int recid = storeVoiceToDatabaseInFolder(folder, length, date);
    if (recid == -1)
        return;
    if (fileRecording(recid, folder, length, date, "Picker Done copy error %@",
                      "Picker Done sourcePath: %@ destPath: %@"))
        closeScreen();
}

bool PLNewRecordingViewController::fileRecording(int recid, const QString& folder, double audioLength,
                                                 const QDateTime& date, const char* errorMessage,
                                                 const char* pathsMessage)
{
    const QString destination = Paths::recordingPath(recid);
    QString error;
    if (!RecordingFileMover::file(temporaryFile(), destination, RecordingFileMover::Mode::Move, &error)) {
        Log::write(errorMessage, error);
        Log::write(pathsMessage, temporaryFile(), destination);
        UserDefaults& defaults = UserDefaults::standardUserDefaults();
        defaults.setObject(QString::number(recid), kUnfiledRecordingKey);
        defaults.synchronize();
        showAlert(kSaveError);
        return false;
    }
    const QString title = m_textField->text().isEmpty() ? defaultRecordingName(date) : m_textField->text();
    const QVariantMap record{
        {QStringLiteral("title"), title},
        {QStringLiteral("recid"), QString::number(recid)},
        {QStringLiteral("folderName"), folder.isNull() ? QStringLiteral("") : folder},
        {QStringLiteral("longitude"), stringWithFormat("%f", m_storedLongitude)},
        {QStringLiteral("latitude"), stringWithFormat("%f", m_storedLatitude)},
        {QStringLiteral("audio_length"), audioLength},
        {QStringLiteral("timestamp"), date},
        {QStringLiteral("createdTimestamp"), date},
    };
    appDelegate()->recordingsDataModel()->addRecording(PLRecording(record));
    return true;
}

bool PLNewRecordingViewController::fileUnfiledRecording()
{
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    const QString recid = defaults.stringForKey(kUnfiledRecordingKey);
    if (recid.isEmpty())
        return true;
    QString error;
    bool filed = !QFile::exists(temporaryFile());
    if (!filed) {
        // Under the row's own name, or else aside under a name no recording uses.
        const QString aside = Paths::recordingsDirectory() + QStringLiteral("/unfiled-") + recid + QStringLiteral(".caf");
        for (const QString& destination : {Paths::recordingPath(recid.toLongLong()), aside}) {
            if (RecordingFileMover::file(temporaryFile(), destination, RecordingFileMover::Mode::Move, &error)) {
                Log::write("Filed the audio of recording %@ as %@", recid, destination);
                filed = true;
                break;
            }
        }
    }
    if (!filed) {
        Log::write("Keeping the audio of recording %@ at %@: %@", recid, temporaryFile(), error);
        return false;
    }
    defaults.removeObjectForKey(kUnfiledRecordingKey);
    defaults.synchronize();
    return true;
}

void PLNewRecordingViewController::closeScreen()
{
    dismissModalViewController(true);
}

int PLNewRecordingViewController::storeVoiceToDatabaseInFolder(const QString& folder, double audioLength,
                                                               const QDateTime& date)
{
    return storeVoiceToDatabaseInFolder(folder, audioLength, m_textField->text(), date, false);
}

int PLNewRecordingViewController::storeVoiceToDatabaseInFolder(const QString& folder, double audioLength,
                                                               const QString& title, const QDateTime& date,
                                                               bool mustSucceed)
{
    ParleyAppDelegate* delegate = appDelegate();
    RecordingRowWriter::Row row;
    row.title = title;
    if (row.title.isEmpty()) {
        m_tempTitle = defaultRecordingName(date);
        row.title = m_tempTitle;
    }
    const QGeoPositionInfo location = delegate->locationManager()->location();
    if (location.isValid() && delegate->locationServicesEnabled()) {
        row.longitude = location.coordinate().longitude();
        row.latitude = location.coordinate().latitude();
    } else if (delegate->locationServicesEnabled() && !mustSucceed) {
        auto* question = new ui::AlertView(
            QStringLiteral("Unknown Location"),
            QStringLiteral("Your location is undetermined at this time. Your recording must be saved with no "
                           "location data. Would you like to continue?"),
            this, QStringLiteral("No"), {QStringLiteral("Yes")});
        question->show();
        m_backupFolder = folder;
        m_backupFileLength = audioLength;
        return -1;
    }
    row.folder = folder.isNull() ? QStringLiteral("") : folder;
    row.date = date;
    row.audioLength = audioLength;

    const int recid = insertRow(row, "SV refreshMessagesListWithUsername: Couldn't prepare statement with code: %d %s");
    if (recid == -1)
        return -1;

    delegate->setRecordingRecid(QString::number(recid));
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    const QString currentFolder = delegate->currentFolder();
    defaults.setObject(currentFolder.isNull() ? QVariant() : QVariant(currentFolder), QStringLiteral("currentFolder"));
    defaults.setObject(delegate->recordingRecid(), QStringLiteral("recordingRecid"));
    defaults.synchronize();
    return recid;
}

int PLNewRecordingViewController::insertRow(const RecordingRowWriter::Row& row, const char* prepareMessage)
{
    const int recid = RecordingRowWriter::insert(row, prepareMessage);
    if (recid != -1) {
        m_storedLongitude = row.longitude;
        m_storedLatitude = row.latitude;
    }
    return recid;
}

int PLNewRecordingViewController::retryStoreVoiceToDatabaseInFolder(const QString& folder, double audioLength)
{
    const QDateTime date = QDateTime::currentDateTime();
    RecordingRowWriter::Row row;
    row.title = m_textField->text().isEmpty() ? defaultRecordingName(date) : m_textField->text();
    row.folder = folder.isNull() ? QStringLiteral("") : folder;
    row.date = date;
    row.audioLength = audioLength;
    const int recid = insertRow(row, "refreshMessagesListWithUsername: Couldn't prepare statement with code: %d %s");
    if (recid == -1)
        return -1;
    if (!fileRecording(recid, folder, audioLength, date, "copy error %@", "sourcePath: %@ destPath: %@"))
        return -1;
    closeScreen();
    return recid;
}

void PLNewRecordingViewController::appWillTerminate()
{
    const int state = CurrentState.load();
    if (state == kEngineRecording || state == kEngineRecordingPaused) {
        engine()->stopRecording();
        m_scrubberTimer.invalidate();
    }
    if (!QFile::exists(temporaryFile()))
        return;
    // Audio whose row is stored already goes under that row, not a second one.
    if (UserDefaults::standardUserDefaults().objectForKey(kUnfiledRecordingKey).isValid()) {
        fileUnfiledRecording();
        return;
    }
    const QDateTime date = QDateTime::currentDateTime();
    const QString title = m_textField->text().isEmpty() ? defaultRecordingName(date) : m_textField->text();
    const double length = engine()->getAudioLengthForFile(temporaryFile());
    const int recid = storeVoiceToDatabaseInFolder(QStringLiteral(""), length, title, date, true);
    if (recid == -1)
        return;
    // The temporary file stays too, until the screen is next shown.
    QString error;
    RecordingFileMover::file(temporaryFile(), Paths::recordingPath(recid), RecordingFileMover::Mode::Copy, &error);
}

// Alerts, title field, picker, touches

void PLNewRecordingViewController::showAlert(const QString& message)
{
    auto* alert = new ui::AlertView(QString(), message, this, QStringLiteral("OK"));
    alert->show();
}

void PLNewRecordingViewController::clickedButtonAtIndex(ui::AlertView* alertView, int buttonIndex)
{
    if (buttonIndex != 1)
        return;
    if (alertView == m_confirmOverwriteAlert)
        startRecording();
    else if (alertView == m_cancelRecordingAlert)
        closeScreen();
    else
        retryStoreVoiceToDatabaseInFolder(m_backupFolder, m_backupFileLength);
}

bool PLNewRecordingViewController::textFieldShouldReturn(ui::TextField* textField)
{
    textField->resignFirstResponder();
    return true;
}

int PLNewRecordingViewController::numberOfRowsInComponent(ui::PickerView*, int)
{
    return int(m_pickerFolders.size()) + 1;
}

QString PLNewRecordingViewController::titleForRow(ui::PickerView*, int row, int)
{
    return row == 0 ? kAllRecordings : m_pickerFolders.value(row - 1);
}

void PLNewRecordingViewController::viewTouched()
{
    ui::TextField::endEditing();
}
